// The export of Illustrator files.
#pragma once

extern "C" {

// Registers the translator. Answers 0.
int KolvexInit();
}
