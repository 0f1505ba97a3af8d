// Matching rules, and the walk over the network.
#include "constraints/solver.h"

#include "common/guards.h"
#include "constraints/cons_types.h"
#include "constraints/listing.h"
#include "constraints/network.h"
#include "constraints/session.h"
#include "host/tracking.h"

#include <algorithm>

namespace cazmer {

Solution solution;

namespace {

using Candidates = std::vector<const ConsEnd*>;

// Whether all that the constraint depends on, seen from this end, is in the current group.
bool isSettled(const ConsEnd& end) { return !end.other() || end.other()->group == solution.groups.current(); }

// For each type of the rule, the first candidate of that type that is not yet taken.
std::optional<RuleMatch> matchRule(const Rule& rule, const Candidates& candidates) {
    RuleMatch match{};
    for (std::size_t i = 0; i < rule.typeCount; ++i) {
        const auto found = std::ranges::find_if(candidates, [&](const ConsEnd* end) {
            return end->type == rule.types[i] && std::ranges::find(match, end) == match.end();
        });
        if (found == candidates.end()) return std::nullopt;
        match[i] = *found;
    }
    return match;
}

Message applyRule(const Rule& rule, PNode& node, const RuleMatch& match) {
    const std::span taken(match.data(), rule.typeCount);
    for (const ConsEnd* end : taken) end->cons->used = true;
    const Message message = rule.apply(node, match);
    if (debugging.debugLevel != 0) {
        printNode(node);
        if (message) parPrint("  err = %s\n", message);
        for (const ConsEnd* end : taken) printCons(*end);
    }
    return message;
}

// The walk that grows the current group. After a merge it starts afresh from every member of the merged
// group, since more may follow from each now, and only then goes on where it was. Merges nest to any depth,
// so the interrupted walks wait on a stack of our own.
class Walk {
public:
    Message traverseCons(PNode& start) {
        beginAt(start);
        while (here || !interrupted.empty()) {
            if (!here)
                continueAfterMerge();
            else if (here->cursor == 0)
                here = here->parent;
            else if (Message failure = follow(*here->constraints.oldestFirst[--here->cursor]))
                return failure;
        }
        return nullptr;
    }

private:
    struct Interrupted {
        PNode* node;
        std::size_t cursor;
        PNode* nextMember; // of the merged group, to start from before the walk resumes
    };

    void enter(PNode& node, PNode* parent) {
        node.parent = parent;
        node.cursor = node.constraints.size();
        here = &node;
    }

    void beginAt(PNode& start) {
        if (debugging.debugLevel != 0) {
            parPrint("[traverseCons] traverseCons(%ld) ->group:%d\n", long{start.handle}, start.group);
            printNode(start);
        }
        enter(start, nullptr);
    }

    void continueAfterMerge() {
        Interrupted& walk = interrupted.back();
        if (PNode* member = walk.nextMember) {
            walk.nextMember = member->nextInGroup;
            beginAt(*member);
        } else {
            here = walk.node;
            here->cursor = walk.cursor;
            interrupted.pop_back();
        }
    }

    Message follow(const ConsEnd& end) {
        if (end.cons->used) return nullptr;
        if (!isSettled(end)) return reach(*end.other());
        if (checkCons(end)) addConflict(*end.cons);
        return nullptr;
    }

    Message reach(PNode& node) {
        PPoint* shared = node.group != kNoGroup ? recordAs<PPoint>(&node) : nullptr;
        const Vec2 inOwnGroup = shared ? shared->solved : Vec2{};
        if (Message failure = evalNode(node)) return failure == kNoRuleWorked ? nullptr : failure;
        if (shared)
            mergeAt(*shared, inOwnGroup);
        else
            adopt(node);
        return nullptr;
    }

    // A point that both groups can place fixes the one against the other.
    void mergeAt(PPoint& point, Vec2 inOwnGroup) {
        const Vec2 delta = std::exchange(point.solved, inOwnGroup) - inOwnGroup;
        groups.mergeGroups(point.group, delta);
        interrupted.push_back({here, here->cursor, groups.firstMember(groups.current())});
        here = nullptr;
    }

    // Any other node simply changes groups, and a link calls its points away from theirs.
    void adopt(PNode& node) {
        groups.unGroup(node);
        if (const PRigidLink* link = recordAs<PRigidLink>(&node))
            for (PPoint* point : link->pts)
                if (point->group != groups.current()) groups.unGroup(*point);
        groups.join(node);
        enter(node, here);
    }

    Groups& groups = solution.groups;
    PNode* here = nullptr;
    std::vector<Interrupted> interrupted;
};

Message growGroupFrom(PNode& seed) {
    solution.groups.start(seed);
    return Walk().traverseCons(seed);
}

void forgetPlacements() {
    const auto forget = [](PNode* node) {
        node->placed = false;
        node->group = kNoGroup;
    };
    std::ranges::for_each(geometryNodes(), forget);
    std::ranges::for_each(network.links.all(), forget);
    solution.groups = {};
}

void shiftPointsToKeep(const PPoint& reference) {
    const Vec2 shift = reference.initial - reference.solved;
    for (PPoint* point : network.points.all()) point->solved += shift;
}

} // namespace

void addConflict(PCons& cons) {
    if (!std::exchange(cons.inConflict, true)) solution.conflicts.push_back(&cons);
}

Message evalNode(PNode& node) {
    Candidates candidates;
    candidates.reserve(node.constraints.size());
    for (const ConsEnd* end : node.constraints)
        if (isSettled(*end)) candidates.push_back(end);

    for (const Rule& rule : ruleTable(node.kind)) {
        const std::optional<RuleMatch> match = matchRule(rule, candidates);
        if (!match) continue;
        const Message message = applyRule(rule, node, *match);
        if (message == kAmbiguous) continue;
        if (message)
            addConflict(*candidates.front()->cons);
        else
            node.placed = true;
        return message;
    }
    return kNoRuleWorked;
}

Message solveFrom(PNode& seed) {
    forgetPlacements();
    if (Message failure = growGroupFrom(seed)) return failure;
    for (PPoint* point : network.points.all()) {
        if (!point->rigid || point->placed || point->internal) continue;
        if (Message failure = growGroupFrom(*point)) return failure;
    }

    const bool alongOneAxis = hostGetPickMode() != 0;
    session.nGroups = alongOneAxis ? 0 : solution.groups.countWithMembers();
    if (alongOneAxis) layOutAlongX(solution.groups, network.axisSeed);
    if (session.nGroups > 1) return kMultipleGroups;
    if (network.refNode) shiftPointsToKeep(*network.refNode);
    return nullptr;
}

} // namespace cazmer

using namespace cazmer;

const char* solveCons(int seed, int) {
    return guarded(kNothingToSolve, [&]() -> Message {
        PNode* node = nodeOf(seed);
        return node ? solveFrom(*node) : kNothingToSolve;
    });
}
