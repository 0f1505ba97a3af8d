// The constructive solver. From a seed that stays as drawn it walks the constraints depth first, and places
// each node that it reaches by the first rule whose other nodes are placed already. It never iterates.
#pragma once

#include "constraints/groups.h"
#include "constraints/rules.h"

#include <string>

namespace cazmer {

inline constexpr char kNothingToSolve[] = "nothing to solve";
inline constexpr char kNoRuleWorked[] = "no rule worked\r";
inline constexpr char kMultipleGroups[] = "multiple groups in solution\r";

// What is known of the network once it has been fed and solved. It is reset with the network.
struct Solution {
    Groups groups;
    std::vector<PCons*> conflicts; // the constraints that cannot be satisfied
    Message lastMessage = nullptr; // the construction that was impossible
    int dimensionsLeftOut = 0;     // whose lines or circle were not found, so that their values cannot hold
    std::string leftOutMessage;    // the last message when those stopped the solve
};

extern Solution solution;

// A node that no rule can place stays as drawn, and is no failure.
Message solveFrom(PNode& seed);

// Places the node from its constraints to the current group, without adding it to that group.
Message evalNode(PNode& node);

void addConflict(PCons& cons);

} // namespace cazmer
