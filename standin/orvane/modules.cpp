// Loading and initialising modules.
#include "standin/orvane/modules.h"

#include "common/files.h"
#include "host/script.h"
#include "standin/orvane/script/native_call.h"
#include "standin/orvane/session.h"
#include "standin/orvane/solids/solids.h"
#include "standin/orvane/system.h"

#include <algorithm>
#include <array>

namespace standin {
namespace {

// Unused import places stay empty strings, which the loops over `imports` skip. A module with more
// than six imports needs a larger array.
struct KnownModule {
    std::string_view name;
    std::array<std::string_view, 6> imports = {};
    bool initialisedByHost = true;
    void (*addCommands)() = nullptr; // what the host offers only while the module is there
};

// Imports must not form a cycle: loadModule records a module only after its imports are loaded, so
// a cycle would recurse without end. Each import stands above its importer here, so loadAllModules
// meets it first.
constexpr KnownModule kModules[] = {
    {"style", {}, false},
    {"Glent", {}, false},
    {"Quiv", {}, false},
    {"Fennick", {}, false},
    {"ellipse", {}, false},
    {"fill", {}, false},
    {"spline"},
    {"Skelda", {"spline"}},
    {"volume", {"Skelda"}},
    {"text", {"style", "Glent"}},
    {"Meztor", {"text"}},
    {"Cazmer", {"Meztor"}},
    {"Brelith", {"spline", "Skelda", "volume"}},
    {"Quorlin", {"spline", "Skelda", "Fennick"}, false, registerFacetExports},
    {"Nebrix"},
    {"Pavro", {"text"}},
    {"Trevik", {"spline"}},
    {"Wentrix", {"spline", "text", "Meztor", "ellipse", "fill", "Skelda"}},
    {"Kolvet", {"spline", "text", "Glent"}},
    {"Kolvex", {"style"}},
    {"launch"},
    {"Pordel", {"Pavro", "Quiv"}},
};

std::vector<std::string> loaded;

// A name outside the table is still loadable: it counts as a module without known imports, whose
// first export the host calls.
KnownModule describe(std::string_view name) {
    const KnownModule* const known = std::ranges::find(kModules, name, &KnownModule::name);
    return known != std::end(kModules) ? *known : KnownModule{name};
}

// Tests whether the file can be opened for reading, so one that exists but cannot be read counts
// as missing.
bool isPresent(std::string_view name) {
    return File(std::fopen(modulePath(std::string(name)).c_str(), "rb")) != nullptr;
}

Outcome refuse(const KnownModule& module, const std::string& reason) {
    return {ERR_FAILED, "cannot load " + std::string(module.name) + ": " + reason};
}

// The system does not say which import it missed.
Outcome explainFailure(const KnownModule& module, const std::string& systemReason) {
    // Names the first import whose file is absent. If all are present, the system's own reason is
    // passed on.
    for (const std::string_view import : module.imports)
        if (!import.empty() && !isPresent(import))
            return refuse(module, "it imports " + std::string(import) + ", which is missing");
    return refuse(module, systemReason);
}

// The dimensions' entry takes the class to derive from. The others take nothing, and never see the argument.
void initialise(void (*entry)()) {
    NativeCall call;
    call.addInt(hostClassIdByName("gobject"));
    call.invoke(entry);
}

} // namespace

Outcome loadModule(const std::string& name) {
    start();
    if (std::ranges::find(loaded, name) != loaded.end()) return {};
    const KnownModule module = describe(name);
    if (!isPresent(name)) return refuse(module, modulePath(name) + " is missing");
    for (const std::string_view import : module.imports) {
        // An absent import is no error yet. The library is tried regardless, and explainFailure
        // names the import if that fails.
        if (import.empty() || !isPresent(import)) continue;
        if (Outcome outcome = loadModule(std::string(import)); !outcome) return outcome;
    }
    const LoadedLibrary library = loadLibrary(modulePath(name));
    if (!library.error.empty()) return explainFailure(module, library.error);
    // Recorded before its entry runs, so that a request for the same module made during
    // initialisation returns at once.
    loaded.push_back(name);
    if (module.initialisedByHost && library.firstExport) initialise(library.firstExport);
    // Comes after the entry has run, so the commands are added to a module that is already
    // initialised.
    if (module.addCommands) module.addCommands();
    return {};
}

Outcome loadAllModules() {
    for (const KnownModule& module : kModules) {
        // Checked here because loadModule refuses an absent file, which would end the whole loop.
        if (!isPresent(module.name)) continue;
        if (Outcome outcome = loadModule(std::string(module.name)); !outcome) return outcome;
    }
    return {};
}

std::vector<std::string> loadedModules() { return loaded; }

} // namespace standin
