// What the classes under "meztor" do alike with their records and handles.
//
// A record lists the addresses of its point handles in points(), and the points that the user can drag, by
// their numbers, in handles().
#pragma once

#include "common/matrix4.h"
#include "common/objects.h"
#include "dimensions/record.h"
#include "host/attributes.h"
#include "host/points.h"

#include <optional>
#include <span>
#include <vector>

namespace dimensions {

using Handles = std::vector<Vec3*>;

constexpr unsigned kAllHandles = ~0u;

// Makes the record if the slot is empty, and the point handles that it lacks. False when there is no memory.
template <class Record>
[[nodiscard]] bool provideRecord(Record** slot, ClassId classId, BlockCounter& counter) {
    if (!*slot) {
        if (*slot = allocateBlock<Record>(); !*slot) return false;
        (*slot)->classId = classId;
        counter.add();
    }
    for (PointHandle* point : (*slot)->points())
        if (!*point && !(*point = hostNewPoint({}))) return false;
    return true;
}

// The first half of CM_CREATE for the class `owner`; the record gets the class of the receiver.
template <class Record>
[[nodiscard]] bool createSubclass(ObjectHeader* receiver, Record** slot, ClassId owner,
                                  BlockCounter& counter) {
    return provideRecord(slot, receiver->classId, counter) &&
           sendToParent(owner, CM_CREATE, *slot, slot) == 0;
}

// CM_COPY for the class `owner`. The copy gets every field of the class, and keeps its own point handles.
template <class Record>
int copySubclass(Record& source, Record** slot, ClassId owner, BlockCounter& counter) {
    if (!provideRecord(slot, source.classId, counter) || sendToParent(owner, CM_COPY, &source, slot) != 0)
        return -1;
    Record& copy = **slot;
    Record own = copy;
    copy = source;
    static_cast<MeztorRec&>(copy) = own;

    const auto from = source.points(), to = copy.points(), kept = own.points();
    for (std::size_t i = 0; i < to.size(); ++i) {
        hostSetPoint(*kept[i], **from[i]);
        *to[i] = *kept[i];
    }
    return 0;
}

template <class Record>
void freePoints(Record& dimension) {
    for (PointHandle* point : dimension.points()) hostFreePoint(point);
}

template <class Record>
bool hasFinitePoints(Record& dimension) {
    return std::ranges::all_of(dimension.points(), [](PointHandle* point) { return isFinite(**point); });
}

// CM_ENUM_HANDLES and CM_ENUM_SELECTED_HANDLES, for the handles whose bits are in `mask`.
int enumerateHandles(const Handles& handles, unsigned mask, MessageArg visit, MessageArg context,
                     MessageArg first);

// CM_SELECT_HANDLE; only the first `selectable` handles can be selected.
void selectHandle(MeztorRec& dimension, int selectable, MessageArg point, MessageArg mode, MessageArg index);

// What CM_MOVE_HANDLES or CM_TRANSFORM_HANDLES does to a handle.
Matrix4 handleMotion(int message, MessageArg argument);
void transformHandles(const Handles& handles, unsigned mask, const Matrix4& matrix);

// Brings linked handles up to date, and answers the bits of those that have changed.
unsigned refreshHandles(const Handles& handles);

// Where the handles stand, as a follow finds them before it refreshes them.
std::vector<Vec3> placesOf(const Handles& handles);

// The transform that takes the dimension along as one body in the follow under way: the source of each linked
// handle that moves is being transformed by it as one body (hostGetLinkMotion), and it takes every linked
// handle, and every handle whose bit is in `defining`, from where it stood before the follow (`before`) to
// where it is, so that a defining handle of the dimension's own, which stays, must lie where it keeps it.
// None where a source changes otherwise or by another transform, where no source moves, or where a handle
// lies elsewhere; then the follow has only the handles' places to go by.
std::optional<Matrix4> motionOfFollow(const Handles& handles, std::span<const Vec3> before,
                                      unsigned defining);

// The transform by which the source of the linked handle is being moved as one body, where the follow under
// way has taken the handle by it from where it stood before the follow (`before`) to where it is, as it takes
// a handle on a point that the transform keeps. None where it lies elsewhere.
std::optional<Matrix4> motionCarrying(PointHandle handle, const Vec3& before);

// Takes the handles whose bits are in `mask` and that are not linked through the matrix, as a transform of
// the dimension does; the linked ones stand where their sources put them.
void transformUnlinked(const Handles& handles, unsigned mask, const Matrix4& matrix);

// Answers CM_MEZTOR_INFO.
void giveInfo(const MeztorRec& dimension, MeztorInfoRequest& request, MeztorKind kind,
              std::initializer_list<Vec3> points);

// A new dimension. Throws when there is no memory.
template <class Record>
Owned<Record> newDimension(ClassId classId) {
    Owned<Record> dimension(static_cast<Record*>(hostNewObject(classId)));
    if (!dimension) throw std::bad_alloc();
    return dimension;
}

} // namespace dimensions
