// Curves described without the engine, wireframes made of them, and their records and host objects.
#pragma once

#include "autoface/autoface.h"
#include "common/objects.h"
#include "common/vec3.h"
#include "host/ellipse.h"
#include "host/shapes.h"
#include "spline/spline.h"
#include "tests/support/bspline.h"

#include <random>
#include <vector>

namespace wires {

// Describes curves as plain values that can be evaluated, reversed and moved without the engine,
// builds wireframes from them, and turns them into what the engine takes. The builders such as
// line, arc and bspline fill a Wire; prism and box join wires into solids; recordOf and objectOf
// then make an engine record or a host object from the same Wire. Its kind decides which fields
// count: points, knots and weights, or centre, axes and angles. Parameters run from 0 to 1 along a
// curve, whatever its kind.
constexpr double kPi = std::numbers::pi;
constexpr Vec3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

// The builders fill this aggregate by position, so a change in the order of the fields breaks
// them. Fields they leave out are value-initialised, which gives a line no weights and zero
// angles.
struct Wire {
    GcKind kind;

    // A line or a spline.
    std::vector<Vec3> points;
    // Ascending from 0 to 1, with both end values repeated as often as the order, so that the
    // curve starts and ends on its outer points.
    std::vector<double> knots;
    // Empty for a curve without weights; otherwise one for each point.
    std::vector<double> weights;

    // An arc, which starts at angle 0, or an ellipse arc: centre + x cos a + y sin a.
    Vec3 centre, x, y;
    // In radians. An arc keeps from at 0, since recordOf writes a start of 0 for it and reversed
    // turns its axes instead.
    double from, to;

    bool isConic() const { return kind == GC_ARC || kind == GC_ELLIPSE_ARC; }
    // A line has 4 knots and 2 points, hence order 2.
    int order() const { return static_cast<int>(knots.size() - points.size()); }
    Vec3 atAngle(double a) const { return centre + x * std::cos(a) + y * std::sin(a); }

    Vec3 at(double t) const {
        if (isConic()) return atAngle(from + t * (to - from));
        Vec3 sum{};
        double total = 0;
        for (int i = 0; i < std::ssize(points); ++i) {
            // The weight goes into the share and the total is divided out at the end. With three
            // points weighted 1, 0.5, 1, the basis 0.25, 0.5, 0.25 at t = 0.5 gives three shares
            // of 0.25 and a total of 0.75, so the points count equally there.
            const double share = bsplineBasis(knots, i, order(), t) * (weights.empty() ? 1 : weights[i]);
            sum += share * points[i];
            total += share;
        }
        return sum / total;
    }

    // The same curve run backwards: at(t) of the result is at(1 - t) of this one.
    Wire reversed() const {
        Wire back = *this;
        std::ranges::reverse(back.points);
        std::ranges::reverse(back.weights);
        // Read from the back and taken from 1, the knots ascend again: 0, 0, 0, 0.3, 1, 1, 1
        // becomes 0, 0, 0, 0.7, 1, 1, 1.
        std::transform(knots.rbegin(), knots.rend(), back.knots.begin(),
                       [](double knot) { return 1 - knot; });
        // An arc must start at angle 0, so its old end becomes x and the point a quarter turn
        // before that becomes y. A quarter from (1, 0, 0) to (0, 1, 0) gets x = (0, 1, 0) and y =
        // (1, 0, 0), with the sweep unchanged.
        if (kind == GC_ARC) {
            back.x = atAngle(to) - centre;
            back.y = atAngle(to - kPi / 2) - centre;
        } else {
            // An ellipse keeps its half-axes, as turned ones would no longer be square to each
            // other. With y negated, angle -a gives the point that a gave, so a range from 0 to 1
            // becomes -1 to 0.
            back.y = -y;
            back.from = -to;
            back.to = -from;
        }
        return back;
    }

    // The image under a linear map that keeps angles.
    template <class Map>
    Wire mapped(Map map) const {
        Wire image = *this;
        for (Vec3& point : image.points) point = map(point);
        // The map is applied to the centre and to the axes alike, which is right for a linear map
        // but not for a shift; moved does that.
        for (Vec3* v : {&image.centre, &image.x, &image.y}) *v = map(*v);
        return image;
    }

    Wire turnedAboutZ(double a) const {
        return mapped([a](const Vec3& p) {
            return Vec3{p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a), p.z};
        });
    }

    Wire moved(const Vec3& by) const {
        Wire image = *this;
        for (Vec3& point : image.points) point += by;
        // x and y are measured from the centre, so they stay as they are.
        image.centre += by;
        return image;
    }
};

using Wireframe = std::vector<Wire>;

inline Wireframe operator+(Wireframe a, const Wireframe& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Wire line(const Vec3& a, const Vec3& b) { return {GC_LINE, {a, b}, {0, 0, 1, 1}}; }

inline Wire bspline(std::vector<Vec3> points, const std::vector<double>& innerKnots = {},
                    std::vector<double> weights = {}) {
    // Each inner knot lowers the order by one: 5 points with 2 inner knots give order 3 and 3 + 2
    // + 3 = 8 knots. There must be fewer inner knots than points, ascending between 0 and 1.
    const size_t order = points.size() - innerKnots.size();
    std::vector<double> knots(order, 0.0);
    knots.insert(knots.end(), innerKnots.begin(), innerKnots.end());
    knots.insert(knots.end(), order, 1.0);
    return {GC_NURBS_CURVE, std::move(points), knots, std::move(weights)};
}

// Runs anticlockwise seen from the tip of the normal, so the opposite normal reverses the sense.
// The normal must be square to start - centre, or y comes out shorter than x and the curve is no
// circle.
inline Wire arc(const Vec3& centre, const Vec3& start, const Vec3& normal, double turns) {
    return {GC_ARC,         {}, {}, {}, centre, start - centre, cross(unit(normal), start - centre), 0,
            turns * 2 * kPi};
}

// The shorter way round.
inline Wire arcBetween(const Vec3& centre, const Vec3& start, const Vec3& end) {
    // The cross product points the normal so that the sweep is under half a turn. Ends in line
    // with the centre give a zero normal and no plane. From (1, 0, 0) to (0, 1, 0) about the
    // origin, atan2(1, 0) makes 0.25 turns.
    const Vec3 normal = cross(start - centre, end - centre);
    return arc(centre, start, normal,
               std::atan2(length(normal), dot(start - centre, end - centre)) / (2 * kPi));
}

inline Wire circle(const Vec3& centre, double radius) { return arc(centre, centre + radius * kX, kZ, 1); }

inline Wire ellipse(const Vec3& centre, const Vec3& x, const Vec3& y, double from = 0, double to = 2 * kPi) {
    return {GC_ELLIPSE_ARC, {}, {}, {}, centre, x, y, from, to};
}

inline Wireframe polygon(const std::vector<Vec3>& corners) {
    Wireframe sides;
    for (size_t i = 0; i < corners.size(); ++i)
        sides.push_back(line(corners[i], corners[(i + 1) % corners.size()]));
    return sides;
}

// The outline, its copy `height` above, and a line up from the start of each of its curves.
inline Wireframe prism(const Wireframe& outline, double height) {
    // Three curves for each one of the outline: a square gives 12, a circle two circles and a
    // seam. An open outline gets no line at its far end.
    Wireframe all = outline;
    for (const Wire& wire : outline) {
        all.push_back(wire.moved(height * kZ));
        all.push_back(line(wire.at(0), wire.at(0) + height * kZ));
    }
    return all;
}

inline Wireframe box(const Vec3& corner, const Vec3& size) {
    const Vec3 x = size.x * kX, y = size.y * kY;
    return prism(polygon({corner, corner + x, corner + x + y, corner + y}), size.z);
}

// A cube of side 10 whose top rises bilinearly to 15 over its corner corner + (10, 10): one twisted face of
// four lines beside flat ones.
inline Wireframe cubeWithARaisedCorner(const Vec3& corner = {}) {
    const Vec3 x = 10 * kX, y = 10 * kY, up = 10 * kZ, raised = corner + x + y + 15 * kZ;
    return polygon({corner, corner + x, corner + x + y, corner + y}) +
           polygon({corner + up, corner + x + up, raised, corner + y + up}) +
           Wireframe{line(corner, corner + up), line(corner + x, corner + x + up),
                     line(corner + x + y, raised), line(corner + y, corner + y + up)};
}

// The prism of height 10 on a right triangle of legs 10, whose square side along x is split by a diagonal.
inline Wireframe triangularPrismWithASplitSide(const Vec3& corner = {}) {
    return prism(polygon({corner, corner + 10 * kX, corner + 10 * kY}), 10) +
           Wireframe{line(corner, corner + Vec3{10, 0, 10})};
}

inline Wireframe cylinder(const Vec3& base, double radius, double height) {
    return prism({circle(base, radius)}, height);
}

inline Wireframe plateWithTwoHoles() {
    return box({0, 0, 0}, {100, 60, 10}) + cylinder({25, 30, 0}, 5, 10) + cylinder({75, 30, 0}, 5, 10);
}

// Two flat grids of `cells` x `cells` squares, one above the other, and one slanted line between them.
inline Wireframe joinedGrids(int cells) {
    Wireframe all{line({0, 0, 0}, {10, 10, 50})};
    for (const double z : {0.0, 50.0})
        for (double i = 0; i <= cells; ++i)
            for (double j = 0; j < cells; ++j) {
                // With 2 cells, i takes 3 values and j takes 2, so a level has 12 lines and the
                // whole 25 with the slanted one.
                all.push_back(line({10 * i, 10 * j, z}, {10 * i, 10 * j + 10, z}));
                all.push_back(line({10 * j, 10 * i, z}, {10 * j + 10, 10 * i, z}));
            }
    return all;
}

// Another order and other directions; the same for one seed on every platform.
inline Wireframe shuffled(Wireframe all, unsigned seed) {
    // The standard fixes the numbers of mt19937 but not those of its distributions or of
    // std::shuffle, hence the plain remainders.
    std::mt19937 random(seed);
    for (size_t i = 0; i < all.size(); ++i) {
        if (random() % 2) all[i] = all[i].reversed();
        // Swapping with an index from 0 to i mixes what has been passed so far, so each wire has
        // its chance of reversal once.
        std::swap(all[i], all[random() % (i + 1)]);
    }
    return all;
}

template <class T>
T* workCopy(const T& value) {
    // No destructor runs on the copy, so T must not own anything; the work memory holds it until
    // freed.
    return new (wfAloc(sizeof(T))) T(value);
}

inline double* workArray(size_t count, auto element) {
    // A count of 0 asks for 0 bytes, for which wfAloc answers null: a spline without weights gets
    // a null weight array.
    auto* array = static_cast<double*>(wfAloc(static_cast<int>(count * sizeof(double))));
    for (size_t i = 0; i < count; ++i) array[i] = element(i);
    return array;
}

// In the work memory. Unlike zqqktogc, this keeps an ellipse an ellipse.
inline GcRecord* recordOf(const Wire& w) {
    constexpr double kDegrees = 180 / kPi;
    if (w.kind == GC_LINE) return workCopy(GcLine{{w.kind}, 0, w.points[0], w.points[1] - w.points[0]});
    // The record has unit axes, a radius and degrees: an arc of 0.75 turns ends at 270.
    if (w.kind == GC_ARC)
        return workCopy(GcArc{{w.kind}, 0, w.centre, unit(w.x), unit(w.y), length(w.x), 0, w.to * kDegrees});
    if (w.kind == GC_ELLIPSE_ARC)
        return workCopy(GcEllipseArc{{w.kind},
                                     0,
                                     w.centre,
                                     unit(w.x),
                                     unit(w.y),
                                     length(w.x),
                                     length(w.y),
                                     w.from * kDegrees,
                                     w.to * kDegrees});
    const auto coordinates = [&](int axis) {
        // The points go in unweighted here, unlike in objectOf.
        return workArray(w.points.size(), [&](size_t i) { return w.points[i][axis]; });
    };
    const auto copy = [](const std::vector<double>& v) {
        return workArray(v.size(), [&](size_t i) { return v[i]; });
    };
    return workCopy(GcNurbsCurve{{w.kind},
                                 0,
                                 1,
                                 !w.weights.empty(),
                                 w.order(),
                                 static_cast<int>(w.points.size()),
                                 coordinates(0),
                                 coordinates(1),
                                 coordinates(2),
                                 copy(w.weights),
                                 copy(w.knots),
                                 nullptr});
}

inline std::vector<GcRecord*> recordsOf(const Wireframe& all) {
    std::vector<GcRecord*> records;
    for (const Wire& wire : all) records.push_back(recordOf(wire));
    return records;
}

inline ObjectHeader* objectOf(const Wire& w) {
    if (w.kind == GC_LINE) return hostMakeLineObject(w.points[0], w.points[1]);
    if (w.kind == GC_ELLIPSE_ARC) return ellipseMake(kEllipseByAxes, w.centre, w.x, w.y, w.from, w.to);
    // The exact comparison works because circle computes its sweep as 1 * 2 * kPi. The normal
    // comes from x and y, so a reversed arc keeps its reversed sense.
    if (w.kind == GC_ARC)
        return w.to == 2 * kPi ? hostMakeCircle(w.centre, w.at(0), cross(w.x, w.y))
                               : hostMakeArcObject(w.at(0), w.centre, w.at(1), cross(w.x, w.y));
    std::vector<double> xyz[3];
    // The host takes coordinates already multiplied by the weight: (1, 2, 3) with weight 0.5 goes
    // in as (0.5, 1, 1.5).
    for (size_t i = 0; i < w.points.size(); ++i)
        for (int axis = 0; axis < 3; ++axis)
            xyz[axis].push_back(w.points[i][axis] * (w.weights.empty() ? 1 : w.weights[i]));
    return MakeSpline(w.order(), static_cast<int>(w.points.size()), 0, xyz[0].data(), xyz[1].data(),
                      xyz[2].data(), w.weights.empty() ? nullptr : w.weights.data(), w.knots.data());
}

// A wire that the host refuses is left out.
inline Held<ObjectList> listOf(const Wireframe& all) {
    // After a refused wire, later objects stand at a lower index than their wires. The release
    // hands the finished list over to the Held that is returned.
    GroupList list;
    for (const Wire& wire : all)
        if (ObjectHeader* object = objectOf(wire)) hostAddToGroupList(object);
    return Held<ObjectList>(list.release());
}

} // namespace wires
