// The constraint network: the solver's model of one drawing, from one reset to the next.
#pragma once

#include "constraints/box_index.h"
#include "constraints/records.h"

#include <deque>

namespace cazmer {

// The numbers by which callers and listings name records. 0 is none.
class HandleTable {
public:
    // Takes the handle that was freed last, or else a new one.
    void parNewHandle(Record& record);
    void parFreeHandle(Record& record);
    // Does nothing unless a record with a handle is at that address.
    void parFreeHandleOf(const void* address);
    // Null for a number that is no handle at present.
    Record* parHandlePtr(int handle) const;

private:
    std::vector<Record*> slots; // that of handle 1 first
    std::vector<int> freed;
};

// The records of one kind. They never move, and one that leaves the network keeps its memory until the reset,
// so no order of calls can leave a link, a group or a conflict with a stale pointer.
template <class T>
class RecordList {
public:
    T& append() {
        T& record = records.emplace_back();
        record.kind = T::kKind;
        record.serial = static_cast<int>(records.size()) - 1;
        return record;
    }

    // Newest first, like every list here: the order decides which solution results.
    std::vector<T*> all() {
        std::vector<T*> list;
        list.reserve(records.size());
        for (auto record = records.rbegin(); record != records.rend(); ++record)
            if (record->handle != 0) list.push_back(&*record);
        return list;
    }

protected:
    std::deque<T> records;
};

// Nodes that can also be found by their drawn place.
template <class T>
class NodeList : public RecordList<T> {
public:
    void addToIndex(const T& node) { index.add(node.serial, node.box()); }
    void removeFromIndex(const T& node) { index.remove(node.serial); }

    // The part of all() that could touch the box.
    std::vector<T*> around(const Box& box) {
        std::vector<T*> list;
        for (const int serial : index.around(box)) list.push_back(&this->records[serial]);
        return list;
    }
    std::vector<T*> around(Vec2 p) { return around({p, p}); }

    // The first of them that passes the test, or null.
    template <class Place, class Test>
    T* find(const Place& place, Test test) {
        for (T* node : around(place))
            if (test(*node)) return node;
        return nullptr;
    }

private:
    BoxIndex index;
};

struct Network {
    HandleTable handles;
    NodeList<PPoint> points;
    NodeList<PLine> lines;
    NodeList<PCircle> circles;
    RecordList<PRigidLink> links;
    RecordList<PCons> constraints;
    std::vector<double> values;   // that of the ValueRef -1 first
    std::vector<PCons*> unlisted; // the contradicting constraints, which no node lists

    PRigidLink* currentLink = nullptr;
    PPoint* seed = nullptr;     // where the solve starts; it stays as drawn
    PPoint* axisSeed = nullptr; // keeps its x when the groups are laid out along one axis
    PPoint* refNode = nullptr; // a key point of a link's object that the solution is shifted to keep in place
};

struct NodeClasses {
    ClassId ppoint = 0, pline = 0, pcircle = 0, pcons = 0;
};

extern Network network;
extern NodeClasses nodeClasses;

// The node with that handle, of any kind; else null.
PNode* nodeOf(int handle);
// The points, then the lines, then the circles.
std::vector<PNode*> geometryNodes();

// The point at p, made if there is none; it gets one more id.
PPoint& mkPoint(Vec2 p, int id);
PPoint* findPoint(Vec2 p);
// Removes the point at p unless drawn geometry or a constraint needs it.
void removeFreePoint(Vec2 p);

enum class LineUse { Drawn, Auxiliary };

// A drawn line absorbs the drawn lines that it overlaps or continues. Null when it has no direction.
PLine* mkLine(Vec2 p0, Vec2 p1, Vec2 direction, LineUse use);
inline PLine* mkSegment(Vec2 p0, Vec2 p1, LineUse use = LineUse::Drawn) {
    return mkLine(p0, p1, p1 - p0, use);
}
inline PLine* mkRay(Vec2 p, Vec2 direction) { return mkLine(p, p, direction, LineUse::Drawn); }
// A line that the segment p-q overlaps or continues.
PLine* findLine(Vec2 p, Vec2 q);

// The arc absorbs the arcs of the same circle that it overlaps or continues. One without length is full.
PCircle& mkCircle(const Circle& circle, double start, double end);
PCircle* findCircle(Vec2 centre, Vec2 pointOnIt);
bool pointOnArc(Vec2 p, const PCircle& arc);

PRigidLink& mkRigidLink(int id);

// None when the table is full.
std::optional<ValueRef> mkValue(double value);
// 0 for a reference that names nothing.
double parValue(ValueRef ref);

enum class ConsStatus {
    Made = 0,
    NoNode = 1,
    UnknownType = 2,
    WrongKind = 3,
    NoOtherNode = 4,
    WrongOtherKind = 5,
    Repeated = 6,
    Contradicts = 7, // the record is made, but no node lists it
};

struct MadeCons {
    ConsStatus status;
    PCons* cons = nullptr;
};

// A constraint on `a`; `b` counts only for the types that have a second node.
MadeCons mkCons(PNode* a, PNode* b, ConsType type, const ConsValues& values = {});

} // namespace cazmer
