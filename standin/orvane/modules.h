// The loader of plug-ins and companion modules, which lie beside the program.
#pragma once

#include "standin/orvane/api.h"
#include "standin/orvane/script/run.h"

#include <string>
#include <vector>

namespace standin {

// Loads the module after those that it imports, and calls export ordinal 1 of each, once.
STANDIN_API Outcome loadModule(const std::string& name);
// The same for every known module that is there. It stops at the first that fails.
STANDIN_API Outcome loadAllModules();
// In the order of loading.
STANDIN_API std::vector<std::string> loadedModules();

} // namespace standin
