// Making, merging and finding the nodes of the network, and joining them by constraints.
#include "constraints/network.h"

#include "constraints/cons_types.h"
#include "dimensions/meztor.h"

#include <algorithm>
#include <utility>

namespace cazmer {

// Keeps the geometry and constraints of one drawing as records linked by pointers. Making a point
// looks for an existing one first, while a new line or arc absorbs its overlapping neighbours,
// takes over their constraints and only then enters the place index. mkCons checks its operands,
// compares with what the first node already has, and either links both ends, sets a contradiction
// aside or makes nothing. Handles, records and values all live in this one shared object, and a
// handle of 0 marks a record that has left.
Network network;
NodeClasses nodeClasses;

namespace {

// From -1 down to this, a ValueRef is no address that a dimension could have.
constexpr int kMaxValues = 32766;

template <class T>
T& makeRecord(RecordList<T>& list, ClassId classId) {
    T& record = list.append();
    record.classId = classId;
    // Until it has a handle, all() passes over the record.
    network.handles.parNewHandle(record);
    return record;
}

template <class T>
void removeNode(NodeList<T>& list, T& node) {
    // Both steps are needed: the index serves searches by place, and the lost handle hides the
    // node from all().
    list.removeFromIndex(node);
    network.handles.parFreeHandle(node);
}

void takeOverConstraints(PNode& survivor, PNode& absorbed) {
    std::vector<ConsEnd*>& ends = survivor.constraints.oldestFirst;
    // The ends are moved, not copied, so the absorbed node is left with none.
    for (ConsEnd* end : std::exchange(absorbed.constraints.oldestFirst, {})) {
        end->node = &survivor;
        ends.push_back(end);
    }
    // Serials grow with age, so sorting restores the order: 7, 9 joined by 3, 8 becomes 3, 7, 8,
    // 9.
    std::ranges::sort(ends, {}, [](const ConsEnd* end) { return end->cons->serial; });
    // A conflict names the node that it is shown on.
    for (PCons* cons : network.unlisted)
        for (ConsEnd* end : {&cons->a, &cons->b})
            if (end->node == &absorbed) end->node = &survivor;
}

// Whether a segment, given by its line and its box, overlaps or continues a node.
bool linesOverlap(const Line& line, const Box& box, const PLine& node) {
    return boxOverlap(box, node.box()) && areParallel(line.normal, node.initial.normal) &&
           isNegligible(lnEval(line, node.p0));
}

// The line then runs upwards if it is steep, else to the right.
void extendOver(PLine& line, const PLine& other) {
    const bool steep = std::abs(line.initial.normal.x) >= std::abs(line.initial.normal.y);
    const auto along = [steep](Vec2 p) { return steep ? p.y : p.x; };
    // The four ends are copied before p0 is overwritten, or the search for p1 could miss the old
    // p0.
    const std::array ends{line.p0, line.p1, other.p0, other.p1};
    line.p0 = *std::ranges::min_element(ends, {}, along);
    line.p1 = *std::ranges::max_element(ends, {}, along);
    line.initial = lnThru(line.p0, line.p1).value_or(line.initial);
}

void reverseAngles(PLine& line) {
    // An angle is measured from the line's direction, so turning the line round needs the opposite
    // flag. The flag belongs to the constraint and is shared by both of its ends.
    for (ConsEnd* end : line.constraints)
        if (isAngle(end->type)) end->cons->values[kFlagWord] = !end->flag();
}

void absorbOverlappingLines(PLine& line) {
    const Box box = line.box();
    std::vector<PLine*> absorbed;
    for (PLine* other : network.lines.around(box)) {
        if (other->auxiliary || !linesOverlap(line.initial, box, *other)) continue;
        extendOver(line, *other);
        absorbed.push_back(other);
    }
    // This waits until the line has its final direction, since extendOver may turn it. A line that
    // ends up running right flips the angles of one that ran left. The new line has no constraints
    // of its own yet, so turning it harms none.
    for (PLine* other : absorbed) {
        if (vDot2(other->initial.normal, line.initial.normal) < 0) reverseAngles(*other);
        takeOverConstraints(line, *other);
        removeNode(network.lines, *other);
    }
}

bool arcsOverlap(const PCircle& arc, const PCircle& other) {
    return eq2(arc.initial.centre, other.initial.centre) &&
           isNegligible(arc.initial.radius - other.initial.radius) &&
           other.start <= arc.end + arc.angleTolerance() && arc.start <= other.end + arc.angleTolerance();
}

void absorbOverlappingArcs(PCircle& arc) {
    for (PCircle* other : network.circles.around(arc.initial.centre)) {
        if (!arcsOverlap(arc, *other)) continue;
        // The arc grows while the loop runs: a new arc from 1 to 2 that meets old ones from 0 to 1
        // and from 2 to 3 ends as 0 to 3. The loop walks a copied list, so removing nodes from the
        // index does not disturb it.
        arc.start = std::min(arc.start, other->start);
        arc.end = std::max(arc.end, other->end);
        takeOverConstraints(arc, *other);
        removeNode(network.circles, *other);
    }
}

bool hasValues(const ConsEnd& end, const ConsValues& values) {
    for (int i = 0; i < consTypeInfo(end.type).valueCount; ++i)
        if (end.value(i) != parValue(values[i])) return false;
    // For a radius the flag must agree too.
    return end.type != CONS_CIRCLE_RADIUS || end.cons->values[kFlagWord] == values[kFlagWord];
}

// What a new constraint would be beside those that `a` has.
ConsStatus consCompare(const PNode& a, const PNode* b, ConsType type, const ConsValues& values) {
    // The first constraint of this type to the same partner decides, so a node lists at most one
    // made by mkCons for each such pair.
    for (const ConsEnd* end : a.constraints)
        if (end->type == type && end->other() == b)
            return hasValues(*end, values) ? ConsStatus::Repeated : ConsStatus::Contradicts;
    return ConsStatus::Made;
}

ConsStatus checkOperands(const PNode* a, const PNode* b, ConsType type) {
    if (!a) return ConsStatus::NoNode;
    // The range is checked before the type is used to look up its information.
    if (type < CONS_PT_AT || type > CONS_RIGID_HAS_PT) return ConsStatus::UnknownType;
    const ConsTypeInfo& info = consTypeInfo(type);
    if (a->kind != info.kind) return ConsStatus::WrongKind;
    if (info.partner == CONS_NONE) return ConsStatus::Made;
    if (!b) return ConsStatus::NoOtherNode;
    return b->kind == consTypeInfo(info.partner).kind ? ConsStatus::Made : ConsStatus::WrongOtherKind;
}

} // namespace

void HandleTable::parNewHandle(Record& record) {
    if (freed.empty()) {
        slots.push_back(&record);
        // Handle n sits in slot n - 1, which leaves 0 free to mean none.
        record.handle = static_cast<int>(slots.size());
    } else {
        record.handle = freed.back();
        freed.pop_back();
        slots[record.handle - 1] = &record;
    }
}

void HandleTable::parFreeHandle(Record& record) {
    // A second call for the same record would otherwise put its handle on the free list twice and
    // index slot -1.
    if (record.handle == 0) return;
    freed.push_back(record.handle);
    slots[std::exchange(record.handle, 0) - 1] = nullptr;
}

void HandleTable::parFreeHandleOf(const void* address) {
    // The address is only compared, and followed only once it is found among the live records.
    // Null must be ruled out because the slots of freed handles hold null.
    const auto slot = std::ranges::find(slots, address);
    if (address && slot != slots.end()) parFreeHandle(**slot);
}

Record* HandleTable::parHandlePtr(int handle) const {
    return handle >= 1 && handle <= std::ssize(slots) ? slots[handle - 1] : nullptr;
}

PNode* nodeOf(int handle) {
    Record* record = network.handles.parHandlePtr(handle);
    // Constraints share the handle numbers but are not nodes, so they are filtered out before the
    // cast.
    return recordAs<PCons>(record) ? nullptr : static_cast<PNode*>(record);
}

std::vector<PNode*> geometryNodes() {
    std::vector<PNode*> nodes;
    const auto append = [&](const auto& list) { nodes.insert(nodes.end(), list.begin(), list.end()); };
    append(network.points.all());
    append(network.lines.all());
    append(network.circles.all());
    return nodes;
}

PPoint& mkPoint(Vec2 p, int id) {
    PPoint* point = findPoint(p);
    if (!point) {
        point = &makeRecord(network.points, nodeClasses.ppoint);
        point->initial = point->solved = p;
        network.points.addToIndex(*point);
    }
    // An existing point gets the id as well, so one point can stand for several callers' ids.
    point->ids.push_back(id);
    return *point;
}

PPoint* findPoint(Vec2 p) {
    return network.points.find(p, [&](const PPoint& point) { return eq2(point.initial, p); });
}

void removeFreePoint(Vec2 p) {
    PPoint* point = findPoint(p);
    if (point && !point->drawn && point->constraints.size() == 0) removeNode(network.points, *point);
}

PLine* mkLine(Vec2 p0, Vec2 p1, Vec2 direction, LineUse use) {
    // The direction is separate from the ends because a ray has p0 equal to p1. Failing here,
    // before a record is made, uses up no handle.
    const std::optional<Line> equation = lnThru(p0, p0 + direction);
    if (!equation) return nullptr;
    PLine& line = makeRecord(network.lines, nodeClasses.pline);
    line.p0 = p0;
    line.p1 = p1;
    line.initial = *equation;
    line.auxiliary = use == LineUse::Auxiliary;
    if (!line.auxiliary) absorbOverlappingLines(line);
    // The merge may have changed the equation and the ends, so the solved copy and the index entry
    // come after it. Indexed earlier, the line would also find itself as a neighbour.
    line.solved = line.initial;
    network.lines.addToIndex(line);
    return &line;
}

PLine* findLine(Vec2 p, Vec2 q) {
    const std::optional<Line> line = lnThru(p, q);
    if (!line) return nullptr;
    const Box box = box2(p, q);
    // Auxiliary lines can be found here too, although they are never absorbed.
    return network.lines.find(box, [&](const PLine& node) { return linesOverlap(*line, box, node); });
}

PCircle& mkCircle(const Circle& circle, double start, double end) {
    PCircle& arc = makeRecord(network.circles, nodeClasses.pcircle);
    arc.initial = arc.solved = circle;
    arc.start = -wrapAngle(-start, -kFullTurn / 2); // into (-pi, pi]
    // The end is wrapped to follow the start. An arc from 1.5 pi to 0 becomes -0.5 pi to 0, a
    // quarter turn.
    arc.end = wrapAngle(end, arc.start);
    // The angle times the radius is the arc's length, so the limit is a distance and not an angle.
    if ((arc.end - arc.start) * circle.radius < PAR_TOL) arc.end = arc.start + kFullTurn;
    absorbOverlappingArcs(arc);
    network.circles.addToIndex(arc);
    return arc;
}

PCircle* findCircle(Vec2 centre, Vec2 pointOnIt) {
    return network.circles.find(centre, [&](const PCircle& arc) {
        return eq2(arc.initial.centre, centre) && pointOnArc(pointOnIt, arc);
    });
}

bool pointOnArc(Vec2 p, const PCircle& arc) {
    const double slack = arc.angleTolerance();
    return isNegligible(arc.initial.gapTo(p)) &&
           wrapAngle(angleOf(p - arc.initial.centre), arc.start - slack) < arc.end + slack;
}

PRigidLink& mkRigidLink(int id) {
    // NodeClasses has no entry for links, so they carry the class id of points.
    PRigidLink& link = makeRecord(network.links, nodeClasses.ppoint);
    link.id = id;
    return link;
}

std::optional<ValueRef> mkValue(double value) {
    if (std::ssize(network.values) == kMaxValues) return std::nullopt;
    network.values.push_back(value);
    // The reference is the negated count: the third value gets -3 and is read back from index 2.
    return -std::ssize(network.values);
}

double parValue(ValueRef ref) {
    // Positive references and those below the table's range are addresses of dimensions, so the
    // value is read from the dimension itself at each call.
    if (ref > 0 || ref < -kMaxValues) return *getCazmerValueP(reinterpret_cast<ObjectHeader*>(ref));
    return ref != 0 && -ref <= std::ssize(network.values) ? network.values[-ref - 1] : 0;
}

double ConsEnd::value(int index) const { return parValue(cons->values[index]); }

MadeCons mkCons(PNode* a, PNode* b, ConsType type, const ConsValues& values) {
    if (const ConsStatus refusal = checkOperands(a, b, type); refusal != ConsStatus::Made) return {refusal};
    const ConsType partner = consTypeInfo(type).partner;
    // Dropping b before the comparison matters, since a stored constraint of such a type has a
    // null partner and would not match otherwise.
    if (partner == CONS_NONE) b = nullptr;
    const ConsStatus status = consCompare(*a, b, type, values);
    // The caller gets no pointer to the constraint that is already there.
    if (status == ConsStatus::Repeated) return {status};

    PCons& cons = makeRecord(network.constraints, nodeClasses.pcons);
    cons.a = {&cons, a, type};
    cons.b = {&cons, b, partner};
    cons.values = values;
    if (status == ConsStatus::Made) {
        // The nodes point into the record itself, which works because records in the list never
        // move. A new record has the highest serial, so adding it at the back keeps the oldest
        // first.
        a->constraints.oldestFirst.push_back(&cons.a);
        if (b) b->constraints.oldestFirst.push_back(&cons.b);
    } else {
        network.unlisted.push_back(&cons);
    }
    return {status, &cons};
}

} // namespace cazmer
