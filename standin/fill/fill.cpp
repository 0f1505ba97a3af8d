// The module `fill`. Its class lives in the host, since importers also make fills by the class's name alone.
#include "host/fill.h"

#include "standin/orvane/shapes/fill.h"

ObjectHeader* fillMake(ObjectList* boundary) { return standin::makeFill(boundary); }
