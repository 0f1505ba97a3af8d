// The nine operators: their operands are checked here, and the work is done elsewhere.
#include "spline/operators.h"

#include "common/module.h"
#include "common/operators.h"
#include "host/vectors.h"
#include "spline/add_control.h"
#include "spline/dump.h"
#include "spline/join.h"
#include "spline/tool.h"

#include <vector>

namespace spline {
namespace {

// Keeps the order of the list and leaves out objects of other classes, so callers judge their
// operands by how many splines come back. The pointers are borrowed from the list.
std::vector<SplineRec*> splinesOf(const ObjectList* list) {
    std::vector<SplineRec*> splines;
    for (ObjectHeader* const object : membersOf(list))
        if (auto* const curve = objectAs<SplineRec>(object, kSplineClassName)) splines.push_back(curve);
    return splines;
}

// Takes a maker's result as it comes: a null curve writes null to `result` and fails, so callers
// need no test of their own.
int giveList(SplineRec* curve, ObjectList** result) {
    *result = curve ? hostMakeObjectList(curve) : nullptr;
    return *result ? OP_OK : OP_FAILED;
}

int refuse(const char* trace) {
    hostDebugPrint("%s", trace);
    return OP_FAILED;
}

int addControl(const PixelPoint& pixel) { return addControlAt(pixel) ? OP_OK : OP_NOTHING; }

// The setting is shared and outlasts the call: while it is Interpolating, AddPointToXPolyLine
// refuses a point that coincides with the last one.
int setSplineType(int interpolating) {
    splineCreationType = interpolating ? CreationType::Interpolating : CreationType::ControlPoints;
    return OP_OK;
}

int endSpline() {
    endConstruction();
    return OP_OK;
}

// Serves two operators, with `tracked` fixed in their registered signatures. A tracked point comes
// with two numbers, a typed one with three, so the tracked branch must not read point[2].
int addPoint(int tracked, const double* point) {
    if (tracked)
        addTrackedPoint({hostRoundToInt(ROUND_NEAREST, point[0]), hostRoundToInt(ROUND_NEAREST, point[1])});
    else
        addTypedPoint(toVec3(point));
    return OP_OK;
}

// Every `stride`-th element from `first` on; nothing when one of them is not a number.
std::optional<std::vector<double>> numbersOf(const ScriptValue& array, int first, int stride) {
    std::vector<double> numbers;
    // With first 1 and stride 4, an array of 8 gives elements 1 and 5, the y values of two x y z w
    // tuples.
    for (int i = first, length = hostGetArrayLength(array); i < length; i += stride) {
        const auto number = realOf(elementOf(array, i));
        if (!number) return std::nullopt;
        numbers.push_back(*number);
    }
    return numbers;
}

int makeRationalSpline(int order, const ScriptValue& points, const ScriptValue& knotArray,
                       ObjectList** result) {
    constexpr int kTuple = 4;
    if (!points.isArray() || !knotArray.isArray()) return OP_FAILED;
    // A whole number of tuples is what makes the x, y, z and w lists below equally long.
    if (hostGetArrayLength(points) % kTuple != 0)
        return refuse("aMakeRationalSpline: expected array of x y z w 4-tuples\n");
    const int count = hostGetArrayLength(points) / kTuple;
    // A curve needs order + count knots: order 4 with 20 numbers makes 5 points and takes 9 knots.
    // Subtracting two lengths cannot overflow, whatever order the script passes.
    if (hostGetArrayLength(knotArray) - count != order)
        return refuse("aMakeRationalSpline: knot vector wrong length\n");

    const auto x = numbersOf(points, 0, kTuple), y = numbersOf(points, 1, kTuple);
    const auto z = numbersOf(points, 2, kTuple), w = numbersOf(points, 3, kTuple);
    const auto knots = numbersOf(knotArray, 0, 1);
    if (!x || !y || !z || !w || !knots) return OP_FAILED;
    // When FPCmp finds every weight equal to 1, the weights are left out and a null is passed in
    // their place.
    const bool rational = std::ranges::any_of(*w, [](double weight) { return FPCmp(weight, 1) != 0; });
    return giveList(MakeSpline(order, count, false, x->data(), y->data(), z->data(),
                               rational ? w->data() : nullptr, knots->data()),
                    result);
}

int joinSplines(const ObjectList* list, ObjectList** result) {
    const std::vector<SplineRec*> splines = splinesOf(list);
    if (splines.size() < 2) return refuse("Expected two splines\n");
    const SplineRec *a = splines[0], *b = splines[1];
    // The operands may come in either order. If the first does not end where the second starts,
    // the pointers are swapped and the test is made again; splines that meet both ways keep the
    // list's order. Splines after the second are ignored.
    if (!endMeetsStart(*a, *b)) std::swap(a, b);
    return endMeetsStart(*a, *b) ? giveList(JoinSplines(a, b), result) : OP_FAILED;
}

int elevateOrder(const ObjectList* list, ObjectList** result) {
    const std::vector<SplineRec*> splines = splinesOf(list);
    return splines.empty() ? refuse("Expected splines\n")
                           : giveList(SplineElevateOrder(splines.front()), result);
}

// A list without splines prints nothing and still succeeds, unlike the operators above that need
// an operand.
int printSplines(const ObjectList* list) {
    for (const SplineRec* const curve : splinesOf(list)) printSibling(*curve);
    return OP_OK;
}

} // namespace

void registerSplineOperators() {
    registerOperator<"A{II}", addControl>("aAddControl", operatorContext);
    registerOperator<"I", setSplineType>("aSplineType", operatorContext);
    registerOperator<"", endSpline>("aEndSpline", operatorContext);
    registerOperator<"i<1>A{DD}", addPoint>("aTrackSpline", operatorContext);
    registerOperator<"i<0>A{DDD}", addPoint>("aAddSplinePt", operatorContext);
    registerOperator<"iOO#Q", makeRationalSpline>("aMakeRationalSpline", operatorContext);
    registerOperator<"Q#Q", joinSplines>("aJoinSplines", operatorContext);
    registerOperator<"Q#Q", elevateOrder>("aElevateOrder", operatorContext);
    registerOperator<"Q", printSplines>("aSplineGet", operatorContext);
}

} // namespace spline
