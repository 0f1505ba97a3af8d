// What each type of constraint joins, when it holds, and how it reads.
#pragma once

#include "common/host_memory.h"
#include "constraints/records.h"

#include <string>

namespace cazmer {

struct ConsTypeInfo {
    Kind kind;        // of the node that it holds
    ConsType partner; // the type that the other node sees; none without one
    int valueCount;   // not counting a flag
    bool (*holds)(const ConsEnd& end);
    const char* description; // "^0" is the node and "^1"... are the values; may be null
};

const ConsTypeInfo& consTypeInfo(ConsType type);

// True when the solved geometry violates the constraint.
inline bool checkCons(const ConsEnd& end) { return !consTypeInfo(end.type).holds(end); }

// What a CONS_CIRCLE_RADIUS asks for.
double radiusOf(const ConsEnd& end);
// What an angle constraint asks for: radians anticlockwise from the other line, or from the horizontal.
double turnOf(const ConsEnd& end);
Line referenceLineOf(const ConsEnd& end);

// A number as the texts of constraints and messages show it.
std::string numberText(double number);
// The constraint in the user's language, with `name` for the node at this end. Null without memory.
HostBlock<char[]> describeCons(const char* name, const ConsEnd& end);
// A copy of the template with "^0", "^1"... replaced by the texts. Null without memory.
HostBlock<char[]> fillTemplate(const char* pattern, const std::vector<std::string>& texts);

} // namespace cazmer
