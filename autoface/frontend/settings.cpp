// The module's one set of settings.
#include "autoface/frontend/settings.h"

namespace autoface {

Settings settings;

} // namespace autoface
