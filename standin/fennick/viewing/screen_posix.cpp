// The Linux builds have no screen.
#include "standin/fennick/viewing/graphics.h"

fennick::GraphicsOutput* fennick::screenOutput() { return nullptr; }
