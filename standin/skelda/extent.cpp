// How far a surface object reaches. Each Bézier patch of the surface lies within the hull of its control
// points, and halving a patch draws that hull in towards the surface at the square of the step: so a patch is
// halved only where its hull passes the box found so far and it meets the trimmed region, and where it has
// been halved enough its hull is taken as it is. The box is never short, and exceeds the surface by at most
// the gap between the surface and the hull of the smallest patch.
#include "standin/skelda/extent.h"

#include "common/vec3.h"

#include <algorithm>
#include <cmath>

namespace skelda {
namespace {

// Halvings of a patch in each direction after which its hull is taken as it is: a patch of a sixty-fourth of
// a span strays from its hull by about a four-thousandth of the span's own bulge.
constexpr int kMostHalvings = 6;
// A patch across the border is halved further, since its hull reaches over the part of it outside the region,
// by a thousandth of its span at the most; few patches there pass the box, which holds the border's samples.
constexpr int kMostHalvingsAtTheBorder = 10;
// A hull passing the box by no more than this, relative to the box's largest coordinate, is rounding: it is
// taken as it is rather than halved.
constexpr double kRounding = 1e-12;

// A control point times its weight, and the weight.
struct Weighted {
    Vec3 point;
    double weight;
};

Weighted between(const Weighted& a, const Weighted& b, double t) {
    return {a.point * (1 - t) + b.point * t, a.weight * (1 - t) + b.weight * t};
}

// A patch of the surface in Bézier form, and where it lies in the unit square.
struct Patch {
    int uOrder = 0, vOrder = 0;
    std::vector<Weighted> points; // u index outer
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;

    Weighted& at(int i, int j) { return points[i * vOrder + j]; }
    const Weighted& at(int i, int j) const { return points[i * vOrder + j]; }
};

// The Bézier points of the span from knots[last] to knots[last + 1] of a B-spline, from its `order` control
// points that weigh there. Point m is the blossom of the span's start taken order − 1 − m times and its end m
// times, worked out by de Boor's scheme with those arguments: order³ operations.
void toBezier(int order, const double* knots, int last, std::span<const Weighted> local,
              std::span<Weighted> out, std::span<Weighted> scratch) {
    const int degree = order - 1;
    for (int m = 0; m < order; ++m) {
        std::ranges::copy(local, scratch.begin());
        for (int r = 1; r <= degree; ++r) {
            const double argument = r <= degree - m ? knots[last] : knots[last + 1];
            for (int j = degree; j >= r; --j) {
                const int i = last - degree + j;
                const double t = (argument - knots[i]) / (knots[i + degree + 1 - r] - knots[i]);
                scratch[j] = between(scratch[j - 1], scratch[j], t);
            }
        }
        out[m] = scratch[degree];
    }
}

// The patch of the spans that end at knots uLast + 1 and vLast + 1.
Patch patchOf(const SkeldaObject& surface, int uLast, int vLast) {
    const int uOrder = surface.uOrder, vOrder = surface.vOrder;
    Patch patch{uOrder,
                vOrder,
                std::vector<Weighted>(uOrder * vOrder),
                surface.uKnots[uLast],
                surface.uKnots[uLast + 1],
                surface.vKnots[vLast],
                surface.vKnots[vLast + 1]};
    std::vector<Weighted> local(std::max(uOrder, vOrder)), bezier(local.size()), scratch(local.size());
    for (int i = 0; i < uOrder; ++i) {
        const SkeldaRow& row = surface.rows[uLast - uOrder + 1 + i];
        for (int j = 0; j < vOrder; ++j)
            local[j] = {row.points[vLast - vOrder + 1 + j], row.weights[vLast - vOrder + 1 + j]};
        toBezier(vOrder, surface.vKnots, vLast, std::span(local).first(vOrder), bezier, scratch);
        for (int j = 0; j < vOrder; ++j) patch.at(i, j) = bezier[j];
    }
    for (int j = 0; j < vOrder; ++j) {
        for (int i = 0; i < uOrder; ++i) local[i] = patch.at(i, j);
        toBezier(uOrder, surface.uKnots, uLast, std::span(local).first(uOrder), bezier, scratch);
        for (int i = 0; i < uOrder; ++i) patch.at(i, j) = bezier[i];
    }
    return patch;
}

// The two parts of a patch on either side of `at` (0 to 1 across it), across u or across v, by de Casteljau's
// scheme.
std::pair<Patch, Patch> split(const Patch& patch, bool acrossU, double at) {
    Patch first = patch, second = patch;
    const int lines = acrossU ? patch.vOrder : patch.uOrder;
    const int order = acrossU ? patch.uOrder : patch.vOrder;
    std::vector<Weighted> row(order);
    for (int line = 0; line < lines; ++line) {
        const auto point = [&](Patch& p, int k) -> Weighted& {
            return acrossU ? p.at(k, line) : p.at(line, k);
        };
        for (int k = 0; k < order; ++k) row[k] = patch.at(acrossU ? k : line, acrossU ? line : k);
        for (int level = 0; level < order; ++level) {
            point(first, level) = row[0];
            point(second, order - 1 - level) = row[order - 1 - level];
            for (int k = 0; k + level + 1 < order; ++k) row[k] = between(row[k], row[k + 1], at);
        }
    }
    if (acrossU)
        first.u1 = second.u0 = patch.u0 + (patch.u1 - patch.u0) * at;
    else
        first.v1 = second.v0 = patch.v0 + (patch.v1 - patch.v0) * at;
    return {std::move(first), std::move(second)};
}

// The part of a patch over [from, to] of u or of v, which overlaps it.
Patch clipped(Patch patch, bool acrossU, double from, double to) {
    const double start = acrossU ? patch.u0 : patch.v0, end = acrossU ? patch.u1 : patch.v1;
    if (from > start) patch = split(patch, acrossU, (from - start) / (end - start)).second;
    const double rest = acrossU ? patch.u0 : patch.v0;
    if (to < end) patch = split(patch, acrossU, (to - rest) / (end - rest)).first;
    return patch;
}

Vec3 placeOf(const Weighted& point) { return point.point / point.weight; }

Bounds hullOf(const Patch& patch) {
    Bounds hull = boundsOf(placeOf(patch.points.front()));
    for (const Weighted& point : patch.points) extend(hull, placeOf(point));
    return hull;
}

bool holds(const Bounds& box, const Bounds& inner, double slack) {
    return inner.min.x >= box.min.x - slack && inner.min.y >= box.min.y - slack &&
           inner.min.z >= box.min.z - slack && inner.max.x <= box.max.x + slack &&
           inner.max.y <= box.max.y + slack && inner.max.z <= box.max.z + slack;
}

double largestCoordinate(const Bounds& box) {
    return std::max({std::abs(box.min.x), std::abs(box.min.y), std::abs(box.min.z), std::abs(box.max.x),
                     std::abs(box.max.y), std::abs(box.max.z)});
}

enum class Meeting { outside, inside, across };

// Where a rectangle of the unit square lies against the trimmed region. A ring that passes through the
// rectangle's inside has a box that overlaps it; where none does, the rectangle lies wholly on one side,
// which its centre tells.
Meeting meeting(std::span<const Polyline> border, const Patch& patch) {
    const double u = (patch.u0 + patch.u1) / 2, v = (patch.v0 + patch.v1) / 2;
    bool inside = false;
    for (const Polyline& ring : border)
        for (std::size_t k = 1; k < ring.size(); ++k) {
            const Vec3 &a = ring[k - 1], &b = ring[k];
            if (std::max(a.x, b.x) > patch.u0 && std::min(a.x, b.x) < patch.u1 &&
                std::max(a.y, b.y) > patch.v0 && std::min(a.y, b.y) < patch.v1)
                return Meeting::across;
            if ((a.y < v) != (b.y < v) && a.x + (v - a.y) / (b.y - a.y) * (b.x - a.x) > u) inside = !inside;
        }
    return inside ? Meeting::inside : Meeting::outside;
}

// Halving across a straight direction draws nothing in; otherwise the directions take turns.
bool halvesAcrossU(const Patch& patch, int halvings) {
    if (patch.uOrder == 2 && patch.vOrder > 2) return false;
    if (patch.vOrder == 2 && patch.uOrder > 2) return true;
    return halvings % 2 == 0;
}

void reach(const Patch& patch, std::span<const Polyline> border, int halvings, Bounds& box) {
    const Bounds hull = hullOf(patch);
    if (holds(box, hull, 0)) return;
    const Meeting where = meeting(border, patch);
    if (where == Meeting::outside) return;
    if (where == Meeting::inside) {
        const int u = patch.uOrder - 1, v = patch.vOrder - 1;
        for (const Weighted& corner : {patch.at(0, 0), patch.at(u, 0), patch.at(0, v), patch.at(u, v)})
            extend(box, placeOf(corner));
        if (holds(box, hull, 0)) return;
    }
    // Across the border the longer side is halved, which brings the part outside the region in.
    const bool acrossU = where == Meeting::inside ? halvesAcrossU(patch, halvings)
                                                  : patch.u1 - patch.u0 >= patch.v1 - patch.v0;
    const int most = where == Meeting::inside ? kMostHalvings : kMostHalvingsAtTheBorder;
    if (halvings >= 2 * most || holds(box, hull, kRounding * largestCoordinate(box))) {
        extend(box, hull);
        return;
    }
    const auto [first, second] = split(patch, acrossU, 0.5);
    reach(first, border, halvings + 1, box);
    reach(second, border, halvings + 1, box);
}

Bounds controlHullOf(const SkeldaObject& surface) {
    const SkeldaRow& first = surface.rows[0];
    Bounds hull = boundsOf(first.points[0] / first.weights[0]);
    for (int k = 0; k < surface.uCount * surface.vCount; ++k)
        extend(hull, first.points[k] / first.weights[k]);
    return hull;
}

Vec3 clampInto(const Vec3& point, const Bounds& box) {
    return {std::clamp(point.x, box.min.x, box.max.x), std::clamp(point.y, box.min.y, box.max.y),
            std::clamp(point.z, box.min.z, box.max.z)};
}

} // namespace

void extendToSurface(const SkeldaObject& surface, std::span<const Polyline> border, Bounds& box) {
    // The patches are first cut to the rectangle of the border, where it lies within the unit square.
    Bounds region{{1, 1, 0}, {0, 0, 0}};
    for (const Polyline& ring : border)
        for (const Vec3& uv : ring) extend(region, uv);
    const double uFrom = std::max(region.min.x, 0.0), uTo = std::min(region.max.x, 1.0);
    const double vFrom = std::max(region.min.y, 0.0), vTo = std::min(region.max.y, 1.0);
    for (int uLast = surface.uOrder - 1; uLast < surface.uCount; ++uLast) {
        const double u0 = surface.uKnots[uLast], u1 = surface.uKnots[uLast + 1];
        if (!(u0 < u1) || u1 <= uFrom || u0 >= uTo) continue;
        for (int vLast = surface.vOrder - 1; vLast < surface.vCount; ++vLast) {
            const double v0 = surface.vKnots[vLast], v1 = surface.vKnots[vLast + 1];
            if (!(v0 < v1) || v1 <= vFrom || v0 >= vTo) continue;
            const Patch patch = patchOf(surface, uLast, vLast);
            reach(clipped(clipped(patch, true, uFrom, uTo), false, vFrom, vTo), border, 0, box);
        }
    }
    // Rounding in the halvings may carry a hull a little past the control points, and past the largest double
    // where they lie near it.
    const Bounds hull = controlHullOf(surface);
    box = {clampInto(box.min, hull), clampInto(box.max, hull)};
}

} // namespace skelda
