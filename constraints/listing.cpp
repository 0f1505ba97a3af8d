// The listings and the debug operators.
#include "constraints/listing.h"

#include "constraints/cons_types.h"
#include "constraints/network.h"
#include "constraints/rules.h"
#include "host/script.h"

#include <cstdarg>

namespace cazmer {

// Writes the network, its rules and its violated constraints as text, and hands solved geometry to
// callers by handle. All text passes through parPrint, which sends it to the trace file if one is
// open and otherwise to the host's message line. partrace sets that destination and the trace
// switch, which stay in this shared state until the next call changes them. The list functions
// build their lines from several parPrint calls, so a line ends only where a newline is printed.
Debugging debugging;

namespace {

constexpr std::size_t kMaxPrintLength = 255;
constexpr std::size_t kMaxTraceNameLength = 99;

void printName(const PNode& node, const char* before) {
    const long handle = node.handle;
    switch (node.kind) {
    case Kind::Point:  return parPrint("%sP%ld", before, handle);
    case Kind::Line:   return parPrint("%sL%ld", before, handle);
    case Kind::Circle: return parPrint("%sC%ld", before, handle);
    // Other kinds get neither the prefix nor a handle.
    default:           return parPrint("unknown");
    }
}

void printPair(double first, double second) { parPrint("(%g,%g)", first, second); }
void printPair(Vec2 p) { printPair(p.x, p.y); }

// Drawn values stand before the arrow and solved ones after it, as in P3(1,2)->(1,5) for handle 3.
void printGeometry(const PPoint& point) {
    printName(point, "");
    printPair(point.initial);
    parPrint("->(%g,%g)\n", point.solved.x, point.solved.y);
}

void printGeometry(const PLine& line) {
    printName(line, "");
    printPair(line.p0);
    printPair(line.p1);
    // The ends are printed only as drawn, since the solution of a line is an equation: the two
    // parts of its normal and then its constant.
    parPrint("->(%g,%g,%g)\n", line.solved.normal.x, line.solved.normal.y, line.solved.c);
}

void printGeometry(const PCircle& arc) {
    printName(arc, "");
    printPair(arc.initial.centre);
    parPrint("(%g)", arc.initial.radius);
    // The angles are in radians and belong to the drawing; the solved part has only a centre and a
    // radius.
    printPair(arc.start, arc.end);
    parPrint("->(%g,%g)(%g)\n", arc.solved.centre.x, arc.solved.centre.y, arc.solved.radius);
}

template <class Node>
void printList(const char* title, RecordList<Node>& list) {
    parPrint("%s", title);
    for (const Node* node : list.all()) {
        printNode(*node);
        for (const ConsEnd* end : node->constraints) printCons(*end);
    }
}

void printRuleTable(const char* title, Kind kind) {
    parPrint("%s\n", title);
    for (const Rule& rule : ruleTable(kind)) {
        for (std::size_t i = 0; i < rule.typeCount; ++i) parPrint(" %d", rule.types[i]);
        parPrint("\n");
    }
}

const ConsEnd* firstViolated(const PNode& node) {
    // checkCons answers true for a constraint that does not hold.
    for (const ConsEnd* end : node.constraints)
        if (checkCons(*end)) return end;
    return nullptr;
}

bool openTraceFile(const std::string& name) {
    // A name of 100 characters or more is not tried and ends in the message below. This relies on
    // the caller having closed the previous file, or the old one would pass for success.
    if (name.size() <= kMaxTraceNameLength) {
        parPrint("Trace to file '%s'\n", name.c_str());
        // Mode "w" empties a file that exists already.
        debugging.traceFile.reset(std::fopen(name.c_str(), "w"));
    }
    if (!debugging.traceFile) parPrint("Cannot open %s\n", name.c_str());
    return debugging.traceFile != nullptr;
}

} // namespace

void parPrint(const char* format, ...) {
    char text[kMaxPrintLength + 1];
    va_list arguments;
    va_start(arguments, format);
    // Longer text is cut to 255 characters, and the terminator always fits. The cut can take the
    // newline with it.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (debugging.traceFile)
        std::fputs(text, debugging.traceFile.get());
    else
        hostPrintMessage("%s", text);
}

void printNode(const PNode& node) {
    // The star marks a node that has been placed.
    parPrint(node.placed ? "*" : " ");
    if (node.kind == Kind::Point) printGeometry(node.as<PPoint>());
    if (node.kind == Kind::Line) printGeometry(node.as<PLine>());
    if (node.kind == Kind::Circle) printGeometry(node.as<PCircle>());
    parPrint("  group:%d\n", node.group);
}

void printCons(const ConsEnd& end) {
    if (const HostBlock<char[]> description = describeCons("", end)) parPrint(" %s", description.get());
    // A constraint on one node has no other end to name.
    if (end.other()) printName(*end.other(), " ");
    parPrint("\n");
}

int pardebug(int level) {
    debugging.debugLevel = level;
    return OP_OK;
}

int partrace(const char* name, int length) {
    // Closing the old file and switching off come first, so a failed open leaves the trace off and
    // the messages below go to the message line.
    debugging.traceFile.reset();
    debugging.traceOn = false;
    // The length bounds the name, so it needs no terminator.
    const std::string target(name, name + length);
    if (target.empty()) {
        parPrint("Trace turned off\n");
        return OP_OK;
    }
    // No file is opened for "-", so listings keep going to the message line while traceOn lets
    // trace() write to the debug log.
    if (target == "-")
        parPrint("Trace to stdout\n");
    else if (!openTraceFile(target))
        return OP_NOTHING;
    debugging.traceOn = true;
    return OP_OK;
}

int printnodes() {
    printList("Points\n", network.points);
    printList("Lines\n", network.lines);
    printList("Circles\n", network.circles);
    return OP_OK;
}

void printrules() {
    printRuleTable("Point rules", Kind::Point);
    printRuleTable("Line rules", Kind::Line);
    printRuleTable("Circle rules", Kind::Circle);
}

int checknode(int handle, int& failing) {
    const PNode* node = nodeOf(handle);
    const ConsEnd* violated = node ? firstViolated(*node) : nullptr;
    // An unknown handle gives 0 as well, just like a node whose constraints all hold.
    failing = violated ? violated->cons->handle : 0;
    return OP_OK;
}

void checknodes() {
    for (const PNode* node : geometryNodes()) {
        // Only the first violated constraint of a node is shown. One between two nodes can appear
        // twice, because each node lists its own end of it.
        const ConsEnd* violated = firstViolated(*node);
        if (!violated) continue;
        parPrint("Constraint cannot be satisfied:\n");
        printNode(*node);
        printCons(*violated);
    }
}

int printpt(int handle, double& x, double& y) {
    const PPoint* point = recordAs<PPoint>(nodeOf(handle));
    // On this return x and y keep what the caller had in them.
    if (!point) return OP_NOTHING;
    x = point->solved.x;
    y = point->solved.y;
    return OP_OK;
}

int println(int handle, double& a, double& b, double& c) {
    const PLine* line = recordAs<PLine>(nodeOf(handle));
    if (!line) return OP_NOTHING;
    a = line->solved.normal.x;
    b = line->solved.normal.y;
    c = line->solved.c;
    return OP_OK;
}

int printcr(int handle, double& x, double& y, double& radius) {
    const PCircle* circle = recordAs<PCircle>(nodeOf(handle));
    if (!circle) return OP_NOTHING;
    x = circle->solved.centre.x;
    y = circle->solved.centre.y;
    radius = circle->solved.radius;
    return OP_OK;
}

} // namespace cazmer
