// Objects that are made of other objects. A chain of members starts at a pointer in its container, runs
// through the members' headers, holds a reference on each, and makes the container their owner.
#pragma once

#include "common/objects.h"
#include "common/vec3.h"
#include "host/objects.h"
#include "host/script.h"
#include "host/streams.h"
#include "standin/orvane/api.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace standin {

// The object's answer to CM_ENUM_CHILDREN. Without memory, those listed before it ran out.
STANDIN_API std::vector<ObjectHeader*> childrenOf(ObjectHeader* object);
// The same, whole, or a throw of std::bad_alloc.
std::vector<ObjectHeader*> everyChildOf(ObjectHeader* object);
// The first of the object's children, by its answer to CM_ENUM_CHILDREN, that has the id and that `takes`
// accepts, where one is given; null where none has. Wants no memory.
ObjectHeader* childWithId(ObjectHeader* object, std::uint32_t id,
                          bool (*takes)(const ObjectHeader*) = nullptr);

// Gathers what a walk hands to its callback, all of it or none: should memory run out for one item, the rest
// are passed over and `take` throws std::bad_alloc, since a list with one left out would pass for the whole.
template <class Item>
class WholeListing {
public:
    void add(Item item) {
        if (!isWhole_) return;
        try {
            items_.push_back(std::move(item));
        } catch (const std::bad_alloc&) {
            isWhole_ = false;
        }
    }
    std::vector<Item> take() && {
        if (!isWhole_) throw std::bad_alloc();
        return std::move(items_);
    }

private:
    std::vector<Item> items_;
    bool isWhole_ = true;
};

// Replaces the chain by the objects. One that is in the drawing or has an owner is copied, and with `copyAll`
// every one. False, with the chain as it was, when there is no memory.
STANDIN_API bool setMembers(ObjectHeader& container, ObjectHeader*& first,
                            std::span<ObjectHeader* const> objects, bool copyAll = false);
STANDIN_API void releaseMembers(ObjectHeader*& first);

// The members of a chain, first to last.
STANDIN_API std::vector<ObjectHeader*> chainFrom(ObjectHeader* first);

struct ShapeClasses;
// The chain of a container that moves its members in their places: a clump's or a wall's. Null for any other.
ObjectHeader** movedChainOf(ObjectHeader* object, const ShapeClasses& classes);
// Puts the record, which no container holds, in the member's place in its holder's chain. Nothing changes
// where the holder keeps no chain that holds the member.
void replaceInChain(ObjectHeader& member, ObjectHeader& record);
// The same wherever the holder keeps the member: in a chain of its own, as a clump, a wall or a symbol's
// master does, or in a list, as a fill its boundary. Allocates nothing.
void replaceInHolder(ObjectHeader& member, ObjectHeader& record);

// What decides whether shapes of the host's own curves (and containers and instances made of them) stay sound
// under a map: the box within which all their numbers lie, and the least of the sizes that they must keep
// apart from rounding, such as a radius (none for lines, whose soundness needs no size).
struct SoundReach {
    Bounds box;
    double leastSize = std::numeric_limits<double>::infinity();

    // Takes in the reach of more shapes.
    void extendBy(const SoundReach& more) {
        extend(box, more.box);
        leastSize = std::min(leastSize, more.leastSize);
    }
};

// Whether every number of the objects surely stays sound under the transform, without trying it: each is such
// a shape, their box stays far within the range of doubles, and each of their sizes stays far above rounding
// where it lies and far above the smallest numbers. False says only that the objects must be tried.
STANDIN_API bool surelyTakeTransform(std::span<ObjectHeader* const> objects, const Matrix4& matrix);

// What one walk of the objects finds before they are transformed: whether they surely take the transform
// (surelyTakeTransform), and whether each of them then also moves where it is, needing no memory (no arc
// becomes an ellipse), so that transformAllOrNone need not walk them again.
struct TransformOutlook {
    bool isSure = false;
    bool movesInPlace = false;
    // Which walk of one object found it (outlookOf), so that what it found may be kept for the next move.
    std::uint64_t walk = 0;
};
STANDIN_API TransformOutlook outlookOf(std::span<ObjectHeader* const> objects, const Matrix4& matrix);

// The same for the object that an outermost transform moves, walked through every member at every depth.
TransformOutlook outlookOf(ObjectHeader* object, const Matrix4& matrix);

// After an outermost transform that looked at the object, whether or not it `moved` as found: what the walk
// found of a move stands for the next move of the same object, until anything changes.
void keepWhatTheWalkFound(const ObjectHeader* object, const TransformOutlook& outlook, bool moved,
                          const Matrix4& matrix);

// The same for shapes of that reach, which are sound where they are.
bool surelyKeepsSound(const Matrix4& map, const SoundReach& reach);

// Whether the map only moves: the identity but for its translation.
bool isMove(const Matrix4& map);

// How far shapes of that reach may be moved along each axis and surely stay sound: a move whose shift lies
// within these on every axis keeps them so, as surelyKeepsSound finds. Worth keeping with a reach that many
// moves are asked of.
Vec3 soundShiftOf(const SoundReach& reach);
bool isShiftWithin(const Matrix4& move, const Vec3& soundShift);

// Whether the map's last row is that of an affine map. Another row leaves points as they are, but reaches
// them through any map composed with it, and so is never taken as surely keeping a shape sound.
bool isAffine(const Matrix4& map);

// Where shapes of that reach lie under the map, and the least size that they keep there at least.
SoundReach reachUnder(const Matrix4& map, const SoundReach& reach);

// The object's reach when it is such a shape; none for any other object, and for a container without
// members.
std::optional<SoundReach> soundReachOf(ObjectHeader* object);

// Whether each of the objects takes the transform: surely, or tried on a copy of each. A symbol is asked too
// whether each of its instances could show its members moved.
STANDIN_API bool allTakeTransform(std::span<ObjectHeader* const> objects, const Matrix4& matrix);
STANDIN_API bool allTakeTransform(const ObjectList* objects, const Matrix4& matrix);

// Transforms every object of the list, or none, and answers whether all of them moved. In the outermost
// transform (decidesTransformWhole) it decides for every object at every depth of the containers that it
// moves, without trying their members on copies: what may refuse the transform or need memory moves first,
// with a record of it kept where a later one could still fail, to be put back then; an object of the drawing
// is put back there too. The objects of the list are tried on copies when more than one may refuse, so that
// they are put back only when memory fails. What surely takes the transform moves last. Where the net puts
// back what moved (PutBack, below), an object of the drawing keeps no record and is not tried on a copy.
STANDIN_API bool transformAllOrNone(ObjectList* objects, const Matrix4& matrix);
// What puts back an object that moved first, should another refuse the transform after it: the record that
// the transform keeps of it, or, for one of the drawing that undo has kept, the net under the operation,
// which then undoes the operation whole. The net's undo puts a record of the same id in the object's place,
// so it suits a caller whose names of the objects follow them there (a script's: inPlaceOf).
enum class PutBack : bool { byRecords, byNet };

// The same for a list whose outlook under the matrix the caller has found, and which has not changed since.
STANDIN_API bool transformAllOrNone(ObjectList* objects, const Matrix4& matrix,
                                    const TransformOutlook& outlook, PutBack putBack = PutBack::byRecords);

// Answers to CM_ENUM_CHILDREN, CM_TRANSFORM and CM_STREAM. A transform that a member refuses changes none,
// decided as transformAllOrNone decides.
STANDIN_API int visitMembers(ObjectHeader* first, MessageArg visit, MessageArg context);
STANDIN_API int transformMembers(ObjectHeader*& first, const Matrix4& matrix);
STANDIN_API int streamMembers(ObjectHeader& container, ObjectHeader*& first, ObjectStream* stream);

// Answers CM_SET_ATTR: the set reaches the parent of `classId` and every member, and succeeds when any takes
// it.
STANDIN_API int setWithMembers(ClassId classId, ObjectHeader* container, const ScriptValue& key,
                               const ScriptValue& value);

// Answers the messages that follow from hostGetMemberList (box, drawing, hit tests, flattening, key points,
// exploding), and passes the others to the parent of `classId`.
STANDIN_API int answerFromMembers(ClassId classId, ObjectHeader* object, int message, MessageArg a,
                                  MessageArg b, MessageArg c);

} // namespace standin
