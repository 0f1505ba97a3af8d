// The export of Pordel: the host's open, save and export dialogs, as script operators.
#pragma once

extern "C" {

// Registers the operators, if the host can use them. Answers 0.
int pdelInit();
}
