// What the program asks of the system.
#pragma once

// Makes the standard streams carry bytes unchanged, and a crash end the program at once.
void prepareProcess();

bool isErrorStreamATerminal();
