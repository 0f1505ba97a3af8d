// Rules: constructions that place a node from constraints whose other nodes are placed.
//
// Where a construction has several solutions, a rule takes the one that keeps the side, the order and the
// direction of the drawing, so that a figure whose values are unchanged stays as it is.
#pragma once

#include "constraints/records.h"

#include <cmath>
#include <span>
#include <type_traits>
#include <utility>

namespace cazmer {

// Null for success. Messages are told apart by their addresses.
using Message = const char*;

// The rule cannot decide, and the next one is tried. Any other message ends the solve.
inline constexpr char kAmbiguous[] = "evaluation is ambiguous\r";

enum class Failure {
    LinesDoNotIntersect,
    LineMissesCircle,
    CirclesDoNotIntersect,
    LineTooFarFromPoint,
    CircleTooFarFromPoint,
    PointsTooFarApart,

    NoTangent,
    NoCommonTangent,

    CirclePointsTooFarApart,
    CirclePointTooFarFromLine,
    CirclePointTooFarFromCircle,
    CircleLineTooFarFromCircle,
    CircleCirclesTooFarApart,
    CirclePointsCollinear,
    CircleThreeLinesParallel,
    CircleIncompatible,
    NoCircle,
    CircleCirclesConcentric,
    CircleTwoLinesParallel,
};

// In the user's language, once translateRuleMessages has run.
Message messageOf(Failure failure);
void translateRuleMessages();

constexpr std::size_t kMaxRuleConstraints = 3;

// The node's ends of the constraints that a rule uses, in the order of its types.
using RuleMatch = std::array<const ConsEnd*, kMaxRuleConstraints>;

struct Rule {
    Message (*apply)(PNode& node, const RuleMatch& match);
    std::array<ConsType, kMaxRuleConstraints> types;
    std::size_t typeCount;
};

// Each in the order in which its rules are tried.
std::span<const Rule> pointRules();
std::span<const Rule> lineRules();
std::span<const Rule> circleRules();
std::span<const Rule> rigidLinkRules();
std::span<const Rule> ruleTable(Kind kind);

// The parameter of a rule for a distance from another node. A distance is its size, as the checks read it:
// the side is the drawn one, so a negative value does not throw the node across at every solve.
template <class Node>
struct DistanceFrom {
    const Node& node;
    double value;

    DistanceFrom(const ConsEnd& end) : node(end.other()->as<Node>()), value(std::abs(end.value())) {}
};

namespace rule_detail {

template <class Parameter>
Parameter argument(const ConsEnd& end) {
    using Bare = std::remove_cvref_t<Parameter>;
    if constexpr (std::is_base_of_v<PNode, Bare>)
        return end.other()->as<Bare>();
    else
        return end;
}

template <class Node, class... Parameter, std::size_t... index>
Message call(Message (*place)(Node&, Parameter...), PNode& node, const RuleMatch& match,
             std::index_sequence<index...>) {
    return place(node.as<Node>(), argument<Parameter>(*match[index])...);
}

} // namespace rule_detail

// A table entry. `place` takes the node and then one parameter for each type: the node at the constraint's
// other end, or anything that can be made from the ConsEnd.
template <auto place, ConsType... types>
constexpr Rule setRule() {
    static_assert(sizeof...(types) <= kMaxRuleConstraints, "too many constraints in rule");
    const auto apply = [](PNode& node, const RuleMatch& match) {
        return rule_detail::call(place, node, match, std::make_index_sequence<sizeof...(types)>());
    };
    return {apply, {types...}, sizeof...(types)};
}

// Stores the first or the second solution, if there are any.
inline Message choose(Vec2& result, const std::optional<Solutions>& solutions, bool takeFirst,
                      Failure failure) {
    if (!solutions) return messageOf(failure);
    result = takeFirst ? solutions->first : solutions->second;
    return nullptr;
}

// Positive when p lies to the left of the direction from a to b.
constexpr double sideOf(Vec2 p, Vec2 a, Vec2 b) { return vCross2(b - a, p - a); }

// Positive when p was drawn further along the line than `mark`.
inline double aheadOf(Vec2 p, Vec2 mark, const PLine& line) { return vDot2(line.drawnDirection(), p - mark); }

} // namespace cazmer
