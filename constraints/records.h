// The nodes of the constraint network and the constraints between them.
//
// A node has its geometry twice: `initial` is what was drawn, and decides between the solutions of a
// construction; `solved` starts as a copy, and is what the solver writes.
#pragma once

#include "constraints/cazmer.h"
#include "constraints/plane.h"

#include <array>
#include <vector>

namespace cazmer {

// Named from the node that they hold. Angles are in degrees; "reverse" turns the line round.
enum ConsType : int {
    CONS_NONE = 0,
    CONS_PT_AT = 1, // x, y
    CONS_PT_ON_LINE = 2,
    CONS_PT_ON_CIRCLE = 3,
    CONS_PT_AT_CENTRE = 4,
    CONS_PT_DIST_PT = 5, // distance
    CONS_LINE_IS = 6,    // a, b, c
    CONS_LINE_HORIZ = 7,
    CONS_LINE_VERT = 8,
    CONS_LINE_THRU_PT = 9,
    CONS_LINE_TAN_CIRCLE = 10,
    CONS_LINE_CW_HORIZ = 11, // angle, reverse; so are the next three
    CONS_LINE_CCW_HORIZ = 12,
    CONS_LINE_CW_LINE = 13,
    CONS_LINE_CCW_LINE = 14,
    CONS_LINE_PARALLEL = 15,
    CONS_LINE_DIST_LINE = 16, // distance
    CONS_CIRCLE_CENTRE_PT = 17,
    CONS_CIRCLE_RADIUS = 18, // size, whether it is a diameter
    CONS_CIRCLE_THRU_PT = 19,
    CONS_CIRCLE_TAN_LINE = 20,
    CONS_CIRCLE_TAN_CIRCLE = 21,
    CONS_PT_IN_RIGID = 22,
    CONS_RIGID_HAS_PT = 23,
};

constexpr bool isAngle(ConsType type) { return type >= CONS_LINE_CW_HORIZ && type <= CONS_LINE_CCW_LINE; }

enum class Kind { None = 0, Point = 1, Line = 2, Circle = 3, Constraint = 4, RigidLink = 5 };

// Whatever has a handle.
struct Record {
    ClassId classId = 0;
    Kind kind = Kind::None;
    int handle = 0; // 0 once it has left the network
    int serial = 0; // its number among those of its kind, the oldest being 0
};

// The record as a T; null when it is null or of another kind.
template <class T>
T* recordAs(Record* record) {
    return record && record->kind == T::kKind ? static_cast<T*>(record) : nullptr;
}

struct PCons;
struct PNode;

// A constraint as one of its two nodes sees it.
struct ConsEnd {
    PCons* cons = nullptr;
    PNode* node = nullptr; // null at the far end of a constraint on one node
    ConsType type = CONS_NONE;

    const ConsEnd& opposite() const;
    PNode* other() const { return opposite().node; }
    double value(int index = 0) const;
    // The reverse or diameter flag.
    bool flag() const;
};

// ValueRefs, but for a flag in the second word.
using ConsValues = std::array<ValueRef, 3>;
constexpr int kFlagWord = 1;

struct PCons : Record {
    static constexpr Kind kKind = Kind::Constraint;

    ConsEnd a, b; // `a` is at the node that it was made for
    ConsValues values{};
    bool used = false; // by a rule, and so not to be tested
    bool inConflict = false;
};

inline const ConsEnd& ConsEnd::opposite() const { return this == &cons->a ? cons->b : cons->a; }
inline bool ConsEnd::flag() const { return cons->values[kFlagWord] != 0; }

// A node's ends of its constraints. Iteration goes from the newest, and that order decides which of them a
// rule takes.
struct ConsList {
    std::vector<ConsEnd*> oldestFirst;

    auto begin() const { return oldestFirst.rbegin(); }
    auto end() const { return oldestFirst.rend(); }
    std::size_t size() const { return oldestFirst.size(); }
};

constexpr int kNoGroup = -1;

struct PNode : Record {
    ConsList constraints;

    bool placed = false; // in the current solve
    int group = kNoGroup;
    PNode* nextInGroup = nullptr;
    PNode* parent = nullptr; // from which the walk came here
    std::size_t cursor = 0;  // how many constraints the walk has yet to follow from here

    template <class T>
    T& as() {
        return static_cast<T&>(*this);
    }
    template <class T>
    const T& as() const {
        return static_cast<const T&>(*this);
    }
};

struct PPoint : PNode {
    static constexpr Kind kKind = Kind::Point;

    Vec2 initial, solved;
    std::vector<int> ids;  // the caller's names for it
    bool drawn = false;    // an end or the centre of a line or an arc
    bool rigid = false;    // may be in a link, and starts a group of its own when no walk reaches it
    bool internal = false; // never reported, and starts no group

    Box box() const { return {initial, initial}; }
};

struct PLine : PNode {
    static constexpr Kind kKind = Kind::Line;

    Vec2 p0, p1; // the drawn ends; the same point for a ray
    Line initial, solved;
    bool auxiliary = false; // a leader or a construction line: never merged, never shown with a group

    Vec2 drawnDirection() const { return lnDir(initial); }
    Box box() const { return box2(p0, p1); }
};

struct PCircle : PNode {
    static constexpr Kind kKind = Kind::Circle;

    Circle initial, solved;
    double start = 0, end = 0; // the drawn arc, anticlockwise

    bool isFull() const { return isNegligible((end - start - kFullTurn) * initial.radius); }
    // PAR_TOL along the arc, as an angle. Half a turn each way already takes in all of a tiny circle.
    double angleTolerance() const { return std::fmin(PAR_TOL / std::abs(initial.radius), kFullTurn / 2); }
    Box box() const {
        const Vec2 reach{initial.radius, initial.radius};
        return box2(initial.centre - reach, initial.centre + reach);
    }
};

struct PRigidLink : PNode {
    static constexpr Kind kKind = Kind::RigidLink;

    int id = 0; // the caller's
    std::vector<PPoint*> pts;
    std::vector<Vec2> pos; // where the link puts each of them
    std::vector<ObjectHeader*> objs;
    bool closed = false;
};

} // namespace cazmer
