// Adding a face's loops from its pcurves, with their images on the surface, and its inner and crease edges.
#include "standin/fennick/topology/trimming.h"

#include "standin/fennick/geometry/fitting.h"
#include "standin/fennick/topology/trim_region.h"

namespace fennick {
namespace {

// Parameters that differ by less than this share of their range are equal but for rounding.
constexpr double kSameParameter = 1e-10;

// An affine map carries control points to the control points of the image, so this is exact.
// Points are stored multiplied by their weight: with weight 2, a point mapped to (5, 0, 0) is
// stored as (10, 0, 0).
Curve affineImage(const Surface& plane, Curve curve) {
    for (Vec4& point : curve.points) point.xyz = plane.at(point.projected()) * point.w;
    curve.dimension = 3;
    return curve;
}

// Gives the exact image of a straight pcurve along which one parameter stays constant, and none
// for any other. The ends are clamped first, since they may lie slightly outside the surface's
// domain.
std::optional<Curve> isoImage(const Surface& surface, const Curve& pcurve) {
    const Bounds box = pcurve.bounds();
    const Vec3 from = clampTo(surface.domain(), pcurve.start()), to = clampTo(surface.domain(), pcurve.end());
    for (const int axis : {0, 1}) {
        const int along = 1 - axis;
        const double slack = kSameParameter * width(surface.knots(axis).domain());
        if (width(rangeOf(box, axis)) > slack || from[along] == to[along] || !pcurve.isStraight(slack))
            continue;
        Curve curve = surface.isoSegment(axis, from[axis], rangeOf(boxAround(from, to), along));
        // The range handed to isoSegment always ascends. For a pcurve that runs from 3 down to 1
        // the segment covers 1 to 3 and has to be turned round.
        if (from[along] > to[along]) curve.reverse();
        return curve;
    }
    return std::nullopt;
}

// The image is smooth between the pcurve's own knots and the places where it crosses the surface's.
std::vector<double> smoothPiecesOfImage(const Surface& surface, const Curve& pcurve) {
    // Shorter pieces would have tangents made of rounding.
    constexpr double kMinPiece = 1e-6;
    std::vector<double> breaks = pcurve.knots.breaks();
    const Track track(pcurve);
    for (const Chord& chord : track.chords()) {
        for (const int axis : {0, 1}) {
            const Interval passed = rangeOf(boxAround(chord.from, chord.to), axis);
            const std::vector<double> knots = surface.knots(axis).breaks(passed);
            for (const double knot : knots) {
                // A chord with no width on this axis runs alongside the knots and crosses none. A
                // multiplicity of zero marks a value that is no knot of the surface, such as an
                // end of the passed range.
                if (width(passed) == 0 || surface.knots(axis).multiplicity(knot) == 0) continue;
                const auto offset = [&](double t) { return pcurve.at(t)[axis] - knot; };
                breaks.push_back(findRoot(offset, chord.range.min, chord.range.max));
            }
        }
    }
    return breaksOf(pcurve.domain(), std::move(breaks), kMinPiece * width(pcurve.domain()));
}

// Tries the exact ways first and fits only what is left. The fit may use up just a share of the
// tolerance.
Curve imageOf(const Surface& surface, const Curve& pcurve, double tolerance) {
    if (surface.isAffine()) return affineImage(surface, pcurve);
    if (auto curve = isoImage(surface, pcurve)) return std::move(*curve);
    return fitCurve([&](double t) { return surface.at(pcurve.at(t)); }, smoothPiecesOfImage(surface, pcurve),
                    kFitShare * tolerance);
}

// The modulo compares the last curve with the first, and a lone curve with itself. The noise term
// keeps rounding at large coordinates from counting as a gap, and an empty loop is not closed.
bool isClosed(const Loop& loop, double tolerance) {
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Vec3 end = loop[i].end();
        if (distance(end, loop[(i + 1) % loop.size()].start()) > tolerance + noiseAt(end)) return false;
    }
    return !loop.empty();
}

// Both the order and each curve have to turn, or the ends would no longer meet.
void reverse(Loop& loop) {
    std::ranges::reverse(loop);
    for (Curve& curve : loop) curve.reverse();
}

// Makes the loop's vertices, edges and uses. False, and no change, if all of it is one point in space.
bool addLoop(Face& face, Loop loop, double tolerance) {
    Body& body = *face.body;
    std::vector<Curve> images;
    for (const Curve& pcurve : loop) images.push_back(imageOf(face.surface(), pcurve, tolerance));
    const auto isEdge = [&](const Curve& image) { return diagonal(image.bounds()) > body.tolerance; };

    // With an edge last, every collapsed piece can take the vertex that the loop has reached.
    const auto firstEdge = std::ranges::find_if(images, isEdge);
    // Nothing has been added to the body yet, which is what lets the caller drop a loop without
    // cleaning up.
    if (firstEdge == images.end()) return false;
    // If piece 1 of 4 is the first edge, the shift is 2 and the order becomes 2, 3, 0, 1. Images
    // and pcurves turn together, since they are matched by position below.
    const auto shift = firstEdge - images.begin() + 1;
    std::ranges::rotate(images, images.begin() + shift);
    std::ranges::rotate(loop, loop.begin() + shift);

    const int base = countOf(face.uses), count = countOf(loop);
    Vertex* const first = &body.addVertex(images.front().start());
    Vertex* reached = first;
    for (int i = 0; i < count; ++i) {
        // Uses link by position in the face, not by address, so the vector may grow. With base 4
        // and three pieces, the links are 5, 6 and 4, which closes the ring.
        Use& use = face.uses.emplace_back(Use{.pcurve = std::move(loop[i]), .next = base + (i + 1) % count});
        if (!isEdge(images[i])) {
            use.pole = reached;
            continue;
        }
        // The next image is still intact here, because each one is moved only in its own round.
        // The last piece is an edge and ends at the first vertex, which closes the loop in space.
        Vertex* const end = i + 1 < count ? &body.addVertex(images[i + 1].start()) : first;
        use.edge = &body.addEdge(std::move(images[i]), *reached, *end);
        use.edge->uses.push_back({&face, base + i});
        reached = end;
    }
    return true;
}

// Reuses a vertex of the face within the body's tolerance, so that edges ending at one place share
// it. A new one is made only when none is near.
Vertex& vertexAt(Face& face, const Vec3& point) {
    for (const Use& use : face.uses)
        for (Vertex* vertex : {&use.start(), &use.end()})
            if (distance(vertex->point, point) <= face.body->tolerance) return *vertex;
    return face.body->addVertex(point);
}

// A vertex at the point, at which every edge of the face that passes there ends.
Vertex& joinAt(Face& face, const Vec3& point) {
    Body& body = *face.body;
    Vertex& vertex = vertexAt(face, point);
    // The count is taken before any split, so the walk covers just the uses that were there at the
    // start.
    for (std::size_t i = 0, count = face.uses.size(); i < count; ++i) {
        Edge* edge = face.uses[i].edge;
        if (!edge || edge->start == &vertex || edge->end == &vertex ||
            !overlap(edge->curve.bounds(), widened(boundsOf(point), body.tolerance)))
            continue;
        if (const auto t = innerParameter(Track(edge->curve), point, body.tolerance))
            body.splitEdge(*edge, *t, vertex);
    }
    return vertex;
}

} // namespace

Loop rectangleLoop(const Bounds& box) {
    const Vec3 corners[] = {box.min, {box.max.x, box.min.y, 0}, box.max, {box.min.x, box.max.y, 0}};
    Loop loop;
    for (int i = 0; i < 4; ++i) loop.push_back(Curve::line(corners[i], corners[(i + 1) % 4]));
    return loop;
}

// Integrates half the cross product of position and derivative. Positions are taken from the
// loop's start, which leaves a closed loop's area unchanged but loses less to rounding far from
// the origin. For a rectangle 2 by 1 starting at its lowest corner, the right and top sides give 1
// each and the others 0.
double signedArea(std::span<const Curve> loop) {
    double area = 0;
    for (const Curve& curve : loop) {
        const auto swept = [&](double t) {
            const CurvePoint here = curve.evaluate(t);
            return crossXY(here.point - loop.front().start(), here.derivative) / 2;
        };
        area += integrate(swept, subdivided(curve.knots.breaks(), curve.knots.degree));
    }
    return area;
}

Face* addTrimmedFace(Body& body, std::shared_ptr<const Surface> surface, std::vector<Loop> loops,
                     double tolerance) {
    if (!std::ranges::all_of(loops, [&](const Loop& loop) { return isClosed(loop, tolerance); }))
        return nullptr;
    const Vec3 size = surface->domain().max - surface->domain().min;
    const double noArea = 1e-14 * size.x * size.y;

    // Built apart, so that a failure leaves nothing behind.
    Body made;
    made.tolerance = body.tolerance;
    Face& face = made.addFace(std::move(surface));
    for (Loop& loop : loops) {
        const bool isOuter = &loop == &loops.front();
        const double area = signedArea(loop);
        // The first loop has to run anticlockwise and the others clockwise, as the winding count
        // in TrimRegion expects. A first loop of area -6 is turned, and so is a hole of area 2.
        if ((area > 0) != isOuter) reverse(loop);
        const bool added =
            std::abs(area) > noArea && addLoop(face, std::move(loop), std::min(tolerance, body.tolerance));
        // A hole without area, or one that shrinks to a point, is left out quietly, but without
        // its first loop there is no face.
        if (isOuter && !added) return nullptr;
    }
    if (face.uses.empty()) return nullptr;
    body.absorb(made);
    // The face was built in the temporary body, so this pointer relies on absorb() handing over
    // the face itself and not a copy.
    return &face;
}

void addInnerEdge(Face& face, Curve pcurve, Curve curve) {
    // Ends this close could both fall within the tolerance of a single vertex.
    if (diagonal(curve.bounds()) <= 2 * face.body->tolerance) return;
    Vertex& start = joinAt(face, curve.start());
    Vertex& end = joinAt(face, curve.end());
    Edge& edge = face.body->addEdge(std::move(curve), start, end);
    // The count is the position that the push_back below will fill, so the reference has to be
    // made before it.
    edge.uses.push_back({&face, countOf(face.uses)});
    face.uses.push_back({.pcurve = std::move(pcurve), .edge = &edge});
}

void addCreaseEdges(Face& face) {
    const Surface& surface = face.surface();
    if (surface.creases(0).empty() && surface.creases(1).empty()) return;
    // Built once, before any crease is drawn, and used throughout while the face's own edges are
    // being split.
    const TrimRegion region(face);
    for (const int axis : {0, 1}) {
        for (const double crease : surface.creases(axis)) {
            for (const Interval& inside : region.clipIsoLine(axis, crease)) {
                // Cutting at the other axis's creases lets crossing creases meet at a vertex. With
                // the inside from 0 to 10 and a crease at 4, two edges arise, 0 to 4 and 4 to 10,
                // and vertexAt() finds their shared end again.
                const std::vector<double> cuts =
                    breaksOf(inside, surface.creases(1 - axis), kSameParameter * width(inside));
                for (std::size_t i = 1; i < cuts.size(); ++i)
                    addInnerEdge(
                        face, Curve::line(onAxis(axis, crease, cuts[i - 1]), onAxis(axis, crease, cuts[i])),
                        surface.isoSegment(axis, crease, {cuts[i - 1], cuts[i]}));
            }
        }
    }
}

} // namespace fennick
