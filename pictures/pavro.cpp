// The start-up of the module.
#include "pictures/pavro.h"

#include "pictures/attributes.h"
#include "pictures/classes.h"
#include "pictures/commands.h"

using namespace pictures;

// Registers the module's classes, attributes and commands; the frame class goes first, because
// registerMetaClass asks for its id as parent.
int pavroInit() {
    registerFrameClass();
    registerMetaClass();
    registerFrameAttributes();
    registerCommands();
    registerBitmapClass();
    return 0;
}
