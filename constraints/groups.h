// Groups: the sets of nodes that are placed relative to each other.
#pragma once

#include "constraints/records.h"

namespace cazmer {

// The groups of one solve, numbered from 0. Only the newest, the current one, grows.
class Groups {
public:
    int current() const { return static_cast<int>(groupHeads.size()) - 1; }
    // Starts a group of the one node, which counts as placed where it is.
    void start(PNode& seed);
    // Adds a node that is in no group to the current one.
    void join(PNode& node);
    // Takes a node out of its group, and frees its constraints for other rules.
    void unGroup(PNode& node);
    // Puts the members of `from` in front of those of the current group. `delta` would move them into place;
    // if they must stay, the current group moves the opposite way.
    void mergeGroups(int from, Vec2 delta);

    // The members are chained through nextInGroup.
    PNode* firstMember(int group) const { return groupHeads[group].first; }
    std::vector<PPoint*> pointsOf(int group) const;
    int countWithMembers() const;
    // The number of the group that is at this place among those not merged away, or kNoGroup.
    int groupOfOrdinal(int ordinal) const;

private:
    struct Head {
        PNode* first = nullptr;
        bool mergedAway = false;
    };

    std::vector<Head> groupHeads;
    int refGroup = 0; // has the seed, and never moves
};

// Sets the groups side by side along x with the gaps that were drawn; `anchor`, if any, keeps its x.
void layOutAlongX(const Groups& groups, const PPoint* anchor);

} // namespace cazmer
