// From face records to the host's surface objects, sorted into lists with the curves that they consumed.
#include "autoface/autoface.h"
#include "autoface/core/failure.h"
#include "autoface/frontend/lists.h"
#include "autoface/frontend/settings.h"
#include "host/shapes.h"
#include "host/skelda.h"
#include "spline/spline.h"

namespace autoface {
namespace {

constexpr int kNoMemoryToConvert = 9;

// The curves of a surface's loops, which the surface copies.
class TrimLoops : Pinned {
public:
    ~TrimLoops() {
        for (std::vector<ObjectHeader*>& loop : loops_) destroyCurves(loop);
    }

    // The other loops trim the surface even if this one stays empty.
    void makeUnitSquareLoop() {
        constexpr Vec3 kCorners[] = {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        std::vector<ObjectHeader*>& loop = loops_.emplace_back(std::size(kCorners));
        for (size_t i = 0; i < loop.size(); ++i)
            loop[i] = hostMakeLineObject(kCorners[i], kCorners[(i + 1) % loop.size()]);
        if (std::ranges::count(loop, nullptr) != 0) destroyCurves(loop);
    }

    // False when the spline module refuses one of its curves.
    [[nodiscard]] bool add(const FaceLoop& source) {
        std::vector<ObjectHeader*>& loop = loops_.emplace_back(source.count);
        for (int k = 0; k < source.count; ++k) loop[k] = trimCurveToSpline(*source.curves[k]);
        return std::ranges::count(loop, nullptr) == 0;
    }

    // False when the surface module refuses the loops; the surface is then dropped. The module marks the
    // surface trimmed, loop 1 as its outer boundary and the others not, and only then asks whether it is
    // sound: a flag set here after that would pass its test by.
    [[nodiscard]] bool trim(SkeldaObject& surface) const {
        std::vector<ObjectHeader* const*> loops;
        std::vector<int> counts;
        for (const std::vector<ObjectHeader*>& loop : loops_) {
            loops.push_back(loop.data());
            counts.push_back(static_cast<int>(loop.size()));
        }
        return skeldaSetTrimLoops(&surface, loops.data(), counts.data(), static_cast<int>(loops.size())) == 0;
    }

private:
    // None for a curve that the spline module refuses.
    static ObjectHeader* trimCurveToSpline(const GcTrimCurve& curve) {
        std::vector<double> x(curve.u, curve.u + curve.count), y(curve.v, curve.v + curve.count),
            z(curve.count);
        for (int i = 0; curve.weights && i < curve.count; ++i) {
            x[i] *= curve.weights[i];
            y[i] *= curve.weights[i];
        }
        SplineRec* spline =
            MakeSpline(curve.order, curve.count, 0, x.data(), y.data(), z.data(), curve.weights, curve.knots);
        if (spline && curve.weights) spline->flags |= SPLINE_RATIONAL;
        return spline;
    }

    // The surface module leaves a count on each curve that it has copied.
    static void destroyCurves(std::vector<ObjectHeader*>& loop) {
        for (ObjectHeader* curve : loop) {
            if (curve && curve->refCount != 0 && curve->refCount != kNeverCounted) --curve->refCount;
            hostDestroyObject(curve);
        }
        loop.clear();
    }

    std::vector<std::vector<ObjectHeader*>> loops_;
};

// Null when the surface module refuses it.
Owned<SkeldaObject> untrimmedSurfaceOf(const GcSurface& record) {
    const double* weights = record.rational ? record.weights : nullptr;
    std::vector<Vec3> points;
    for (int i = 0; i < record.uCount * record.vCount; ++i)
        points.push_back(Vec3{record.x[i], record.y[i], record.z[i]} * (weights ? weights[i] : 1));
    SkeldaObject* surface = nullptr;
    // The module marks it rational by its weights, as its test takes it.
    if (skeldaCreateSurface(record.uOrder, record.vOrder, record.uCount, record.vCount, points.data(),
                            weights, record.uKnots, record.vKnots, settings.displayLines,
                            settings.displayLines, &surface) != 0)
        return nullptr;
    return Owned<SkeldaObject>(surface);
}

// Null when the spline or the surface module refuses what the face is made of: the face is dropped, and the
// run goes on.
Owned<SkeldaObject> surfaceObjectOf(const FaceResult& face) {
    Owned<SkeldaObject> surface = untrimmedSurfaceOf(*face.surface);
    if (surface && face.trimmed) {
        TrimLoops loops;
        loops.makeUnitSquareLoop();
        bool made = loops.add(face.outer);
        for (const FaceLoop& hole : face.holes()) made = loops.add(hole) && made;
        if (!made || !loops.trim(*surface)) return nullptr;
    } else if (surface) {
        skeldaFinishUntrimmed(surface.get(), settings.displayLines, settings.displayLines);
    }
    return surface;
}

// Fills the two output arrays, entry by entry.
class Results {
public:
    Results(std::span<ObjectHeader*> curves, ObjectList** surfaceGroups, ObjectList** curveGroups)
        : curves_(curves), surfaceGroups_(surfaceGroups), curveGroups_(curveGroups) {}

    void add(std::span<FaceResult* const> faces, bool evenIfEmpty) {
        std::vector<int> used;
        GroupList open;
        for (const FaceResult* face : faces) {
            Owned<SkeldaObject> surface = surfaceObjectOf(*face);
            if (!surface) continue;
            hostAddToGroupList(surface.release());
            noteCurves(face->outer, used);
            for (const FaceLoop& hole : face->holes()) noteCurves(hole, used);
        }
        Owned<ObjectList> surfaces(orNoMemory(open.release()));
        if (membersOf(surfaces.get()).empty() && !evenIfEmpty) return;
        *curveGroups_++ = consume(used).release();
        *surfaceGroups_++ = surfaces.release();
    }

private:
    void noteCurves(const FaceLoop& loop, std::vector<int>& used) const {
        for (const int edge : std::span(loop.edges, loop.count))
            if (edge >= 0 && edge < std::ssize(curves_)) used.push_back(edge);
    }

    // A curve belongs to the first result that uses it.
    Owned<ObjectList> consume(std::vector<int>& used) {
        std::ranges::sort(used);
        std::vector<ObjectHeader*> consumed;
        for (const int index : used)
            if (curves_[index]) consumed.push_back(std::exchange(curves_[index], nullptr));
        return groupObjects(consumed);
    }

    std::span<ObjectHeader*> curves_;
    ObjectList** surfaceGroups_;
    ObjectList** curveGroups_;
};

} // namespace
} // namespace autoface

int convertGCtoTsm(GcFaceGroup* const* groups, int groupCount, FaceResult* const* faces, int faceCount,
                   int curveCount, ObjectHeader** curves, ObjectList*** surfaceGroups,
                   ObjectList*** curveGroups) {
    using namespace autoface;
    *surfaceGroups = *curveGroups = nullptr;
    if (groupCount + faceCount == 0) return 0;
    const auto convert = [&] {
        *surfaceGroups = orNoMemory(allocateBlock<ObjectList*>(groupCount + faceCount));
        *curveGroups = orNoMemory(allocateBlock<ObjectList*>(groupCount + faceCount));
        Results results(std::span(curves, curveCount), *surfaceGroups, *curveGroups);
        for (const GcFaceGroup* group : std::span(groups, groupCount))
            results.add(std::span(group->faces, group->count), true);
        for (FaceResult* const& face : std::span(faces, faceCount)) results.add({&face, 1}, false);
    };
    return statusOf(convert, kNoMemoryToConvert);
}
