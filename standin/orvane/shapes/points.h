// Links from point handles to the key points of other objects. They last while both objects do, and are not
// saved.
#pragma once

#include "common/guards.h"
#include "host/objects.h"
#include "host/points.h"
#include "standin/orvane/api.h"

#include <optional>
#include <span>
#include <vector>

namespace standin {

// What linkPoints answers, making no link, when one of its links would close a ring of followers.
inline constexpr int kClosesARing = -1;
// What it answers, making no link, when memory ran out, of which the host has told.
inline constexpr int kNoMemoryToLink = -2;
// What it answers, making no link, when the dependant has no handle that lies on the source and is or holds
// an instance: an instance shows its symbol's members, which every instance of it shares, and has no handles
// of its own to follow with.
inline constexpr int kInstanceCannotFollow = -3;

// Links each point handle among the key points of `dependant` to the key point of `source` that it lies on.
// Answers the number of links made: all of them, or none. A container's key points are its members', and each
// member that holds a linked handle follows it, and then the container. Followers never form a ring, since a
// ring would move each of its objects by its own move and leave them off each other: when a change of what
// holds one of the handles already reaches `source` (it follows the dependant at any remove, holds it, or is
// the dependant), no link is made, and the answer is kClosesARing.
STANDIN_API int linkPoints(ObjectHeader* dependant, ObjectHeader* source);

// Moves every link of `from` to `to`, a copy of it that takes its place: the links of its point handles to
// those of the copy, key point for key point, and the links to its key points, and to those of its members at
// any depth, to the same key points of the copy. All of them or none: without memory the host is told, the
// operation under way fails, and the answer is false.
bool passLinks(ObjectHeader* from, ObjectHeader* to);

// Links each point handle of the copies, and of their members at any depth, as the same handle of what each
// copies is linked: to the same key point of the same source or, where that source is one of the objects
// copied or lies in one, of its copy. What follows the objects does not follow the copies. All of them or
// none: without memory the host is told, and the answer is false. `copies[i]` is a copy of `objects[i]`.
bool copyLinks(std::span<ObjectHeader* const> objects, std::span<ObjectHeader* const> copies);

// Settles the follows that an object taken out of the drawing owes as it comes back into it by another way
// than undo and redo (kOwedFollows): where a source changed while it was out, what holds each linked handle
// of it, itself or a member at any depth, follows its links once; where it changed itself, what follows it or
// its members from the drawing follows it once. Called before it enters, so that the net keeps it as an
// object outside the drawing before it follows: where one refuses, or memory runs out, the operation under
// way fails and is undone whole, and the object goes back out as it was. The caller clears the flags.
void followOnEntering(ObjectHeader* object);

// While it lasts, what follows `object` hears that it moves as one body by `matrix` (hostGetLinkMotion): made
// about the update that ends a transform of the source, so that its followers know the move. A null matrix
// tells of no move.
class MovingAsABody : Pinned {
public:
    // Made about every transform, and so kept to a few stores.
    MovingAsABody(const ObjectHeader* object, const Matrix4* matrix)
        : object_(object), matrix_(matrix), outer_(innermost) {
        innermost = this;
    }
    ~MovingAsABody() { innermost = outer_; }

    // The transform by which the link from `source` to `follower` moves as one body: that of the innermost
    // scope that moves the source, or else, while `follower` settles the follow it owed, how the source moved
    // relative to it (FollowWhenAllHasMoved); null where neither tells.
    static const Matrix4* motionOf(const ObjectHeader* source, const ObjectHeader* follower);

private:
    const ObjectHeader* object_;
    const Matrix4* matrix_;
    MovingAsABody* outer_;
    static inline MovingAsABody* innermost = nullptr;
};

// While the outermost of these lasts, what follows an object that changes does not follow it at once, but
// owes the follow, and follow() settles it once all that the move takes has moved: a dependant of several
// of the objects moved follows once, with every source where it ends, and hears for each link how its source
// moved (hostGetLinkMotion), as a follow in between, with one source moved and another not, could not tell.
// Those within it leave their follows to it. Follows still owed as it ends are let go: the move was refused,
// and what moved goes back to where its followers still lie.
class FollowWhenAllHasMoved : Pinned {
public:
    FollowWhenAllHasMoved();
    ~FollowWhenAllHasMoved();

    // Lets each dependant that owes a follow follow its links once, in the order first owed, and then what
    // follows it in turn. `moved` are what the scope moved, with their members at any depth, as one body by
    // `move`, or otherwise where it is null (a drag): a dependant among them hears how each source moved
    // relative to it, and one that moved as one body with every source it follows is where its links put it,
    // and does not follow. Where memory runs out to settle them, none follows, and the operation under way
    // fails with the host's alert.
    void follow(std::span<ObjectHeader* const> moved, const Matrix4* move) const;
    void follow(const ObjectList* moved, const Matrix4* move) const;

private:
    bool isOutermost_;
};

// Where the followers of objects that undo or redo is about to put back lay on them, noted before: once the
// objects are put back, each follower that lay on every source it is noted for follows where they now stand,
// and one moved off a source stays where it is, so that each stands as it stood in the drawing that the
// history goes back to. A follower linked since the step was taken thus goes along with its source as a twin
// linked before it would. What the step puts back itself, and what is taken out of the drawing, is left out.
class WhereFollowersLay {
public:
    // Notes the handles linked to the objects, and to their members at any depth, whose holders lie in other
    // objects of the drawing. Throws std::bad_alloc before anything is noted, where memory runs out.
    explicit WhereFollowersLay(std::span<ObjectHeader* const> replaced);
    WhereFollowersLay(const WhereFollowersLay&) = delete;
    WhereFollowersLay& operator=(const WhereFollowersLay&) = delete;

    // Lets each holder that lay on its sources follow its links once, where one of the points it follows has
    // moved. Where memory runs out to list them, the host is told and the operation under way fails; where
    // one refuses, it fails with that refusal.
    void follow() const;

private:
    struct Noted {
        const Vec3* handle;
        ObjectHeader* holder;
        Vec3 was; // the source's point that it followed
        bool lay; // whether the handle lay on it
    };
    std::vector<Noted> noted_;
};

// Those of the object's key points that are point handles. None where they cannot all be listed: without
// memory, once the host has been told, or for an instance that cannot show a member of its symbol where it
// stands, once the operation under way has been failed for it.
STANDIN_API std::optional<std::vector<PointHandle>> pointHandlesOf(ObjectHeader* object);

} // namespace standin
