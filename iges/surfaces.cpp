// Rational B-spline surfaces, and trimmed surfaces with the curves that bound them.
#include "host/skelda.h"
#include "iges/converters.h"
#include "iges/trimming.h"
#include "iges/weights.h"

namespace iges {
namespace {

constexpr int kHighestDegree = 3;
constexpr int kParameterLines = 4; // drawn in each direction

// One of the two directions of a surface.
struct Direction {
    int lastIndex;
    int degree;
    std::vector<double> knots;

    int count() const { return lastIndex + 1; }
    double low() const { return knots[degree]; }
    // The range leaves out the outer knots. With lastIndex 3 and degree 3 there are 8 knots, and
    // it runs from knots[3] to knots[4]: for 0 0 0 0 1 1 1 1, from 0 to 1.
    double high() const { return knots[count()]; }
};

// The u index runs fastest, as in the file.
struct Net {
    Direction u, v;
    std::vector<double> weights; // may be empty
    std::vector<Vec3> points;    // weighted
};

void readKnots(Parameters& fields, Direction& direction) {
    // This must hold before low() and high() are used: it keeps both of their indexes inside a
    // list of lastIndex + degree + 2 knots.
    require(direction.degree >= 1 && direction.degree <= direction.lastIndex);
    // The sum is made in 64 bits because a lastIndex near the largest int would overflow before
    // the length could be checked.
    direction.knots = fields.reals(std::int64_t{direction.lastIndex} + direction.degree + 2);
    // Equal knots may repeat, but a range of no width is a ReadingError.
    require(std::ranges::is_sorted(direction.knots) && direction.low() < direction.high());
}

// None for a degree that is too high. The parameter range that follows the net is not read: the surface is
// made over all its knots.
std::optional<Net> readNet(Parameters& fields) {
    Net net;
    // The file gives both last indexes first and then both degrees, so the order of this list
    // matters.
    for (int* size : {&net.u.lastIndex, &net.v.lastIndex, &net.u.degree, &net.v.degree})
        *size = fields.integer();
    // Only the upper limit is tested here, and it gives a result of its own. A degree below 1 is a
    // ReadingError in readKnots.
    if (std::max(net.u.degree, net.v.degree) > kHighestDegree) {
        hostDebugPrint("[ratBSplineSurf] degree is over for Orvane !!!\n");
        return std::nullopt;
    }
    fields.skip(2); // whether it is closed
    const bool polynomial = fields.integer() != 0;
    fields.skip(2); // whether it is periodic
    readKnots(fields, net.u);
    readKnots(fields, net.v);
    // Each direction has at least two points by now, as readKnots wants lastIndex >= degree >= 1.
    // The count is therefore 4 or more, and front() below has an element.
    const std::int64_t count = std::int64_t{net.u.count()} * net.v.count();
    net.weights = fields.reals(count);
    net.points = fields.points(count);
    // A polynomial surface may have zeros in place of its weights, which applyWeights would
    // reject. An empty list stands for no weights, and GSkelda128 then passes null. If the first
    // weight is not zero, the weights are applied in spite of the flag.
    if (polynomial && net.weights.front() == 0)
        net.weights.clear();
    else
        applyWeights(net.points, net.weights);
    return net;
}

// With the v index running fastest.
template <class T>
std::vector<T> transposed(const std::vector<T>& values, std::size_t uCount) {
    // With uCount 2, the values 0 1 2 3 4 5 become 0 2 4 1 3 5: all v for the first u, then all v
    // for the second. An empty list stays empty, which GSkelda128 needs for a net without weights.
    std::vector<T> result;
    result.reserve(values.size());
    for (std::size_t u = 0; u < uCount; ++u)
        for (std::size_t i = u; i < values.size(); i += uCount) result.push_back(values[i]);
    return result;
}

int GSkelda128(Import& import, const Net& net, const Appearance& appearance) {
    const std::vector<Vec3> points = transposed(net.points, net.u.count());
    const std::vector<double> weights = transposed(net.weights, net.u.count());
    SkeldaObject* surface = nullptr;
    // The call takes orders, which are one more than the degrees: a cubic direction passes 4.
    // Success is judged by whether the surface pointer has been set.
    skeldaMakeSurface(net.u.degree + 1, net.v.degree + 1, net.u.count(), net.v.count(), points.data(),
                      weights.empty() ? nullptr : weights.data(), net.u.knots.data(), net.v.knots.data(),
                      kParameterLines, kParameterLines, &surface);
    if (!surface) {
        hostDebugPrint("[GSkelda128] alloc error !!!\n");
        return RESULT_READING_ERROR;
    }
    ksetup(import, surface, appearance);
    return RESULT_DONE;
}

// Boundaries

// Traces why a trimmed surface is given up.
[[noreturn]] void refuse(const char* trace) {
    // The trace goes in as an argument, so a percent sign in it is printed and not taken as a
    // format.
    hostDebugPrint("%s", trace);
    throw ReadingError();
}

bool isBoundaryCurve(int type) {
    // A composite is not in the list. curveOnSurf handles one directly under the boundary, but a
    // composite inside a composite is unsupported.
    return type == ENTITY_ARC || type == ENTITY_CONIC || type == ENTITY_COPIOUS_DATA || type == ENTITY_LINE ||
           type == ENTITY_CUBIC_SPLINE || type == ENTITY_BSPLINE_CURVE;
}

// Both traces take the curve's type.
bool convertBoundaryCurve(Import& import, Entity& curve, const char* unsupportedTrace,
                          const char* failedTrace) {
    if (!isBoundaryCurve(curve.type)) {
        hostDebugPrint(unsupportedTrace, curve.type);
        return false;
    }
    // The error is set first, so that a conversion that breaks off before the assignment still
    // counts as failed.
    int result = RESULT_READING_ERROR;
    tolerantly(import, [&] { result = convert(import, curve); });
    if (result != RESULT_DONE) hostDebugPrint(failedTrace, curve.type);
    return result == RESULT_DONE;
}

bool compositeEntityIn142(Import& import, Entity& composite) {
    const int count = composite.parameters.integer();
    require(isListLength(count));
    Destination& destination = import.destination;
    const TransformScope placed(destination.transforms, composite);
    // The flag survives only for a composite of one member. With three members it is false for
    // each of them, even when the loop is the only one.
    const ScopedValue single(destination.singleBoundary, destination.singleBoundary && count == 1);
    // The first member that fails ends the work, since a loop with a gap is of no use: readLoop
    // then refuses the whole surface.
    return std::ranges::all_of(composite.parameters.pointers(count), [&](int pointer) {
        Entity member = import.readMember(pointer);
        return convertBoundaryCurve(import, member,
                                    "[compositeEntityIn142] no suport %d entity in 102 in 142 on 144 !!!\n",
                                    "[compositeEntityIn142] %d entity's subroutin error return !!!\n");
    });
}

// Only the curve in the parameter plane is used.
bool curveOnSurf(Import& import, Entity& entity) {
    constexpr const char* kFailedTrace = "[curveOnSurf] %d entity's subroutin error return !!!\n";
    entity.parameters.skip(2); // how it was made, and the surface
    const int pointer = entity.parameters.integer();
    if (pointer == 0) {
        hostDebugPrint("[curveOnSurf] no uv-curve in 142 !!!\n");
        return false;
    }
    Entity curve = import.readMember(pointer);
    if (curve.type != ENTITY_COMPOSITE)
        return convertBoundaryCurve(import, curve, "[curveOnSurf] no suport %d entity in 142 on 144 !!!\n",
                                    kFailedTrace);
    if (compositeEntityIn142(import, curve)) return true;
    hostDebugPrint(kFailedTrace, curve.type);
    return false;
}

// The matrices and views of the surface are left behind: they do not act on its parameter plane.
Owned<ObjectList> readLoop(Import& import, int pointer, const ParameterRange& range, bool singleBoundary) {
    Entity boundary = import.readMember(pointer);
    if (boundary.type != ENTITY_CURVE_ON_SURFACE)
        refuse("[trimmedSurf] invalid enntity num in entity144 !!!\n");
    const ScopedValue inPlane(
        import.destination,
        {.space = Space::ParameterPlane, .range = range, .singleBoundary = singleBoundary});
    // The group must be open before the curves are converted, as this is where they collect. When
    // refuse throws, it goes away with what it holds.
    GroupList curves;
    if (!curveOnSurf(import, boundary)) refuse("[trimmedSurf] curveOnSurf error return\n");
    return closeList(curves);
}

struct BaseSurface {
    Owned<ObjectList> objects; // one for each view
    ParameterRange range;
};

BaseSurface makeBaseSurface(Import& import, Entity& base, const Appearance& appearance) {
    const TransformScope placed(import.destination.transforms, base);
    // The untrimmed surfaces collect here and not in the import's own group. GTrimmedSkelda144
    // later adds those that it accepts.
    GroupList objects;
    const std::optional<Net> net = readNet(base.parameters);
    if (!net || GSkelda128(import, *net, appearance) != RESULT_DONE)
        refuse("[trimmedSurf] ratBSplineSurf error return\n");
    // This system's boundaries lie in the unit square, whatever the knots.
    if (import.settings.fromCidas) return {closeList(objects), {}};
    // The order is u low, u high, v low, v high. readLoop hands this range to the conversion of
    // the boundary curves.
    return {closeList(objects), {net->u.low(), net->u.high(), net->v.low(), net->v.high()}};
}

} // namespace

int ratBSplineSurf(Import& import, Entity& entity) {
    const std::optional<Net> net = readNet(entity.parameters);
    return net ? GSkelda128(import, *net, entity.appearance) : RESULT_DEGREE_TOO_HIGH;
}

int trimmedSurf(Import& import, Entity& entity) {
    Parameters& fields = entity.parameters;
    const int basePointer = fields.integer();
    const bool namesOuter = fields.integer() != 0;
    const int holeCount = fields.integer();
    if (holeCount > kMaxListLength) refuse("[trimmedSurf] too many entities on 144 !!!\n");
    // This field is in the file even when namesOuter is false, so it must be read in either case
    // for the hole pointers to come out right.
    const int outer = fields.integer();
    const std::vector<int> holes = fields.pointers(holeCount);

    Entity base = import.readMember(basePointer);
    if (base.type != ENTITY_BSPLINE_SURFACE) {
        hostDebugPrint("[trimmedSurf] sptr entity isn't 128 !!! skip\n");
        return RESULT_BASE_NOT_BSPLINE;
    }
    // The base comes before the loops because they need its range. It takes the appearance of the
    // trimmed entity, not its own.
    const BaseSurface surface = makeBaseSurface(import, base, entity.appearance);

    // An outer loop needs both the flag and a pointer. It has to be the first one pushed, since
    // firstIsOuter speaks of loops.front().
    Boundaries boundaries{.firstIsOuter = namesOuter && outer != 0};
    if (boundaries.firstIsOuter) boundaries.loops.push_back(readLoop(import, outer, surface.range, true));
    // A hole counts as a single boundary when it is the only hole, whether or not there is an
    // outer loop. With two holes, both get false.
    for (const int hole : holes)
        boundaries.loops.push_back(readLoop(import, hole, surface.range, holeCount < 2));
    return GTrimmedSkelda144(surface.objects.get(), std::move(boundaries));
}

} // namespace iges
