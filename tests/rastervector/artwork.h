// Black and white pictures to trace, and what holds for every result. The fuzzer and the benchmark share
// them.
#pragma once

#include "common/objects.h"
#include "rastervector/tracing.h"
#include "spline/spline.h"

#include <functional>
#include <random>
#include <span>

namespace artwork {

using rastervector::MonoDib;

// Pixel (0, 0) is at the bottom left. A pixel is ink when its centre is inside the shape.
struct Picture {
    int width, height;
    std::function<bool(double x, double y)> isInside;

    bool isInk(int x, int y) const { return isInside(x + 0.5, y + 0.5); }

    // Black is colour 0, and so are the bits that pad the rows.
    MonoDib dib() const {
        MonoDib made = rastervector::blankMonoDib(width, height).value();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (!isInk(x, y)) made.row(y)[x / 8] |= 0x80 >> x % 8;
        return made;
    }
};

// Round the middle of a picture with a border of 10.
inline Picture ring(int outer, int inner = 0) {
    return {2 * outer + 20, 2 * outer + 20, [=](double x, double y) {
                const double radius = std::hypot(x - outer - 10, y - outer - 10);
                return radius <= outer && radius >= inner;
            }};
}

// Teeth 4 wide and 4 apart, which stand on a back 4 high. The boundary has about 2 × teeth × height points.
inline Picture comb(int teeth, int height) {
    return {8 * teeth - 4, height, [](double x, double y) { return y < 4 || static_cast<int>(x) % 8 < 4; }};
}

// Square blots of which the given share is ink.
inline Picture noise(int width, int height, int blot, double share, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<bool> blots;
    for (int i = 0; i < width * height; ++i) blots.push_back(random() % 1000 < 1000 * share);
    return {width, height, [=](double x, double y) {
                return blots[static_cast<int>(y) / blot * width + static_cast<int>(x) / blot];
            }};
}

struct Traced {
    Held<ObjectList> list;
    int status;

    std::vector<const SplineRec*> curves() const {
        std::vector<const SplineRec*> all;
        for (ObjectHeader* object : membersOf(list.get())) all.push_back(static_cast<SplineRec*>(object));
        return all;
    }
};

// The curves are in pixels.
inline Traced traceDib(const MonoDib& dib, int mode) {
    rastervector::TraceRun run{.mode = static_cast<rastervector::TraceMode>(mode)};
    GroupList made;
    traceRaster(run, monoDibToTraceRaster(dib).get(), dib.paddedWidth(), dib.height);
    return {Held(made.release()), run.status};
}

inline Vec3 pointOf(const SplineRec& curve, int index) {
    return {curve.x[index], curve.y[index], curve.z[index]};
}

// Both forms have finite points, and the knots rise from 0 to 1.
inline bool isSound(const SplineRec& curve) {
    const SplineRec& nurb = *SplineGetNurb(&curve);
    for (const SplineRec* form : {&curve, &nurb})
        for (int i = 0; i < form->nPts; ++i)
            if (!isFinite(pointOf(*form, i))) return false;
    const std::span knots(nurb.knots, nurb.order + nurb.nPts);
    return nurb.nPts >= 4 && std::ranges::is_sorted(knots) && knots.front() == 0 && knots.back() == 1;
}

// How many closed outlines the curves make, taken in order; -1 when one is unsound or an outline is open.
inline int closedOutlines(std::span<const SplineRec* const> curves) {
    const auto meet = [](const Vec3& a, const Vec3& b) { return distance(a, b) < 1e-9; };
    int outlines = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        if (!isSound(*curves[i])) return -1;
        const Vec3 end = pointOf(*curves[i], curves[i]->nPts - 1);
        if (i + 1 < curves.size() && meet(end, pointOf(*curves[i + 1], 0))) continue;
        if (!meet(end, pointOf(*curves[first], 0))) return -1;
        ++outlines;
        first = i + 1;
    }
    return outlines;
}

} // namespace artwork
