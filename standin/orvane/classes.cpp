// The class registry and the delivery of messages.
#include "host/alerts.h"
#include "standin/orvane/objects.h"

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
    if (hostClassIdByName(name)) hostReportInternalError("The class %s is registered twice", name);
    const auto id = static_cast<ClassId>(registry.classes.size());
    ObjectClass& added =
        registry.classes.emplace_back(ObjectClass{name, procedure, parent, classOf(parent).lineage});
    added.lineage.push_back(id);
    registry.byId.push_back(&added);
    registry.idsByName[added.name] = id;
    return id;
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
