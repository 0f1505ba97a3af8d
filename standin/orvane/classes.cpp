// The class registry and the delivery of messages.
#include "common/guards.h"
#include "host/alerts.h"
#include "standin/orvane/objects.h"

#include <cstdint>
#include <deque>
#include <unordered_map>

namespace standin {
namespace {

struct ObjectClass {
    std::string name;
    ClassProc procedure = nullptr;
    ClassId parent = 0;
    std::vector<ClassId> lineage; // from the root down to the class itself, for class tests in constant time
};

struct Registry {
    std::deque<ObjectClass> classes{1}; // by id; a deque keeps the names in place
    // The same by id, for the lookup that every message takes, which a deque's indexing would cost several
    // times over.
    std::vector<const ObjectClass*> byId{&classes.front()};
    std::unordered_map<std::string_view, ClassId> idsByName;
};

Registry registry;

const ObjectClass& classOf(ClassId id) {
    const std::vector<const ObjectClass*>& byId = registry.byId;
    return *byId[id < byId.size() ? id : 0];
}

} // namespace

std::vector<std::string> classNames() {
    std::vector<std::string> names;
    for (std::size_t id = 1; id < registry.classes.size(); ++id) names.push_back(registry.classes[id].name);
    return names;
}

const char* className(ClassId classId) { return classOf(classId).name.c_str(); }

bool isKindOf(ClassId classId, ClassId ancestor) {
    const std::vector<ClassId>& lineage = classOf(classId).lineage;
    const std::size_t depth = classOf(ancestor).lineage.size();
    return depth > 0 && depth <= lineage.size() && lineage[depth - 1] == ancestor;
}

} // namespace standin

using namespace standin;

ClassId hostRegisterClass(const char* name, ClassId parent, ClassProc procedure, int) {
    // An id is 16 bits, and 0 is no class: a class past the last id would take the place of the first ones.
    if (registry.classes.size() > UINT16_MAX) {
        hostReportInternalError("The class %s cannot be registered: every class id is taken", name);
        return 0;
    }
    if (hostClassIdByName(name)) hostReportInternalError("The class %s is registered twice", name);
    // All or nothing: whatever may run out of memory comes before the registry changes, or is taken back.
    return guarded(ClassId{0}, [&] {
        const auto id = static_cast<ClassId>(registry.classes.size());
        ObjectClass made{name, procedure, parent, classOf(parent).lineage};
        made.lineage.push_back(id);
        std::vector<const ObjectClass*>& byId = registry.byId;
        if (byId.size() == byId.capacity()) byId.reserve(2 * byId.size());
        ObjectClass& added = registry.classes.emplace_back(std::move(made));
        try {
            registry.idsByName.insert_or_assign(added.name, id);
        } catch (...) {
            registry.classes.pop_back();
            throw;
        }
        byId.push_back(&added); // within its room
        return id;
    });
}

ClassId hostClassIdByName(const char* name) {
    const auto found = registry.idsByName.find(name);
    return found == registry.idsByName.end() ? 0 : found->second;
}

ClassId hostParentClassId(ClassId classId) { return classOf(classId).parent; }

int hostSendClassMessage(ClassId classId, int message, ObjectHeader* object, MessageArg a, MessageArg b,
                         MessageArg c) {
    const ClassProc procedure = classOf(classId).procedure;
    return procedure ? procedure(object, message, a, b, c) : 0;
}

int hostIsObjectOfClass(const ObjectHeader* object, const char* name) {
    return object && isKindOf(object->classId, hostClassIdByName(name));
}
