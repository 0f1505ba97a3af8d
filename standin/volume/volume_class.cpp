// The class "volume": a container of faces and curves that act as one.
#include "common/script_values.h"
#include "common/streams.h"
#include "common/vec3.h"
#include "host/attributes.h"
#include "host/document.h"
#include "host/volume.h"
#include "standin/orvane/shapes/members.h"
#include "standin/orvane/streams.h"

namespace {

using namespace standin;

constexpr int kFailed = -1;
constexpr int kStreamVersion = 1;

ClassId volumeClassId = 0;

bool isFace(const ObjectHeader* object) { return hostIsObjectOfClass(object, "skelda") != 0; }
bool isCurve(const ObjectHeader* object) { return hostIsObjectOfClass(object, "curve") != 0; }
bool isMember(const ObjectHeader* object) { return isFace(object) || isCurve(object); }

// The one test of a sound volume. It has no numbers of its own: it is sound when each member is a face or a
// curve whose box is finite, and so is the box of them all. Each member's class keeps its own record sound,
// so a transform that each member takes leaves the volume sound. A face's own test holds its box finite, and
// is asked wherever a face is made, read, moved or trimmed, so its box, which is worked out by drawing it,
// is not asked again here; a curve's test need not hold its box finite, so a curve's box is asked.
bool isSound(const VolumeObject& volume) {
    for (ObjectHeader* member = volume.firstMember; member; member = member->next)
        if (!isFace(member) && (!isCurve(member) || !hasFiniteBox(member))) return false;
    return volume.firstMember != nullptr;
}

int destroyVolume(VolumeObject* volume) {
    releaseMembers(volume->firstMember);
    return sendToParent(volumeClassId, CM_DESTROY, volume);
}

int copyVolume(VolumeObject& source, VolumeObject** slot) {
    if (sendToParent(volumeClassId, CM_COPY, &source, slot) != 0) return kFailed;
    return setMembers(**slot, (*slot)->firstMember, childrenOf(&source), true) ? 0 : kFailed;
}

int streamVolume(VolumeObject& volume, ObjectStream* stream, MessageArg slot) {
    constexpr const char* kUnsound =
        "a volume of objects that are no faces or curves, or reach beyond the doubles";
    return streamSoundly(
        stream, [&] { return isSound(volume); }, kUnsound,
        [&] {
            StreamTotal total;
            total += sendToParent(volumeClassId, CM_STREAM, &volume, stream, slot);
            if (hostStreamClassVersion(stream, volumeClassId, kStreamVersion) != kStreamVersion)
                return failStream(stream, "a volume of an unknown version");
            total += streamMembers(volume, volume.firstMember, stream);
            return total.result();
        });
}

int volumeProc(VolumeObject* volume, int message, MessageArg a, MessageArg b, MessageArg c) {
    switch (message) {
    case CM_CREATE:        return createRecord(volumeClassId, a.as<VolumeObject*>()) ? 0 : kFailed;
    case CM_DESTROY:       return destroyVolume(volume);
    case CM_COPY:          return copyVolume(*volume, a.as<VolumeObject*>());
    case CM_STREAM:        return streamVolume(*volume, a.as<ObjectStream>(), b);
    case CM_TRANSFORM:     return transformMembers(volume->firstMember, *a.as<const Matrix4>());
    case CM_ENUM_CHILDREN: return visitMembers(volume->firstMember, a, b);
    case CM_SET_ATTR:
        return setWithMembers(volumeClassId, volume, *a.as<const ScriptValue>(), *b.as<const ScriptValue>());
    default: return answerFromMembers(volumeClassId, volume, message, a, b, c);
    }
}

int addVolume(ObjectList* curves, ObjectList* surfaces, const ScriptValue* attributes, ObjectHeader*& added) {
    std::vector<ObjectHeader*> members;
    std::ranges::copy_if(membersOf(surfaces), std::back_inserter(members), isMember);
    if (members.empty()) return OP_NOTHING;
    std::ranges::copy_if(membersOf(curves), std::back_inserter(members), isMember);

    volumeInit();
    const Held volume(static_cast<VolumeObject*>(hostNewObject(volumeClassId)));
    if (!volume || !setMembers(*volume, volume->firstMember, members, true)) return ERR_FAILED;
    if (!isSound(*volume)) return ERR_RANGE;
    const int status =
        attributes && attributes->isArray() ? hostApplyAttrArray(volume.get(), *attributes) : OP_OK;
    hostAddObjectToDrawing(volume.get(), 1);
    added = volume.get();
    return status;
}

} // namespace

int volumeInit() {
    if (!volumeClassId) volumeClassId = registerClass<volumeProc>("volume", hostClassIdByName("gobject"));
    return 0;
}

int volumeMake(ObjectList* curves, ObjectList* surfaces, const ScriptValue* attributes) {
    ObjectHeader* volume = nullptr;
    const int status =
        guarded(int{ERR_FAILED}, [&] { return addVolume(curves, surfaces, attributes, volume); });
    pushObjects(volume);
    return status;
}
