// Walks from each closed curve along its seams, rim by rim, and has the faces between the rims made.
#include "autoface/network/edge_preparation.h"

#include "autoface/core/failure.h"
#include "autoface/network/closed_curves.h"
#include "autoface/network/coplanarity.h"
#include "autoface/network/rim_faces.h"

namespace autoface {
namespace {

constexpr Site kRuledSite{2};
constexpr Site kConeSite{3};
constexpr Site kTorusSite{4};
constexpr Site kSweptSite{5};
constexpr Site kSplitSite{.number = 7, .noMemory = 2};

// The two ends of a rim and one seam: the solid ends here.
constexpr int kFreeEndValence = 3;

class RimWalk {
public:
    RimWalk(Model& model, std::vector<bool>& taken, int firstRim)
        : model_(model), taken_(taken), firstRim_(firstRim), firstVertex_(vertexOf(firstRim)),
          needsCap_(model.vertexValence(firstVertex_) == kFreeEndValence), leavesNothingBehind_(needsCap_) {}

    // From the middle of a solid the walk goes one way, then the other.
    void run() {
        for (int passes = needsCap_ ? 1 : 2; passes > 0 && !closedRing_; --passes)
            for (int rim = firstRim_; rim != GC_NO_EDGE;) rim = stepFrom(rim);
        if (!group_.faces.empty()) model_.groups.push_back(std::move(group_));
    }

private:
    int vertexOf(int rim) const { return model_.edgeEnds[rim].start; }

    // The free edges at the vertex of a rim that leave its plane.
    std::vector<int> seamsAt(int rim) const {
        std::vector<int> seams;
        for (const int edge : model_.vertexEdges[vertexOf(rim)])
            if (edge != rim && !taken_[edge] && edgesCoplanar(model_, {rim}, {edge}) == kNoPlane)
                seams.push_back(edge);
        return seams;
    }

    int rimAtHeadOf(EdgeRef seam) const {
        for (const int edge : model_.vertexEdges[model_.head(seam)])
            if (edge != seam.edge && model_.edgeClosed(edge)) return edge;
        return GC_NO_EDGE;
    }

    // Makes the faces that begin at `rim` and returns the rim from which to go on, if any.
    int stepFrom(int rim) {
        const std::vector<int> seams = seamsAt(rim);
        for (const int edge : seams) {
            const GcKind kind = model_.kind(edge);
            if (kind == GC_ARC && model_.edgeClosed(edge)) {
                addTorus(rim, edge);
                return GC_NO_EDGE;
            }
            const EdgeRef seam = model_.leaving(edge, vertexOf(rim));
            if (const int next = rimAtHeadOf(seam); next != GC_NO_EDGE && (kind == GC_LINE || kind == GC_ARC))
                return addTube(rim, seam, next) ? GC_NO_EDGE : next;
        }
        const auto line = std::ranges::find(seams, GC_LINE, [&](int edge) { return model_.kind(edge); });
        if (line != seams.end()) addCone(rim, model_.leaving(*line, vertexOf(rim)));
        return GC_NO_EDGE;
    }

    // True when the solid ends at `next`.
    bool addTube(int rim, EdgeRef seam, int next) {
        const int farVertex = vertexOf(next);
        closedRing_ = farVertex == firstVertex_;
        const bool capNext = !closedRing_ && model_.vertexValence(farVertex) <= kFreeEndValence;
        const Tube tube = seam.reversed ? Tube{next, seam.edge, rim, capNext, needsCap_}
                                        : Tube{rim, seam.edge, next, needsCap_, capNext};
        if (model_.kind(seam.edge) == GC_LINE)
            atSite(kRuledSite, [&] { makeRuledFaces(model_, tube, group_); });
        else
            atSite(kSweptSite, [&] { makeSweptFaces(model_, tube, group_); });
        take({rim, seam.edge, next});
        leave(vertexOf(rim));
        if (!closedRing_ && !capNext) return false;
        model_.vertexEdges[farVertex].clear();
        return true;
    }

    void addCone(int rim, EdgeRef towardsApex) {
        atSite(kConeSite,
               [&] { atSite({1}, [&] { makeConeFaces(model_, rim, towardsApex, needsCap_, group_); }); });
        take({rim, towardsApex.edge});
        leave(vertexOf(rim));
        model_.vertexEdges[model_.head(towardsApex)].clear();
    }

    void addTorus(int rim, int circle) {
        if (model_.kind(rim) == GC_ARC)
            atSite(kTorusSite, [&] { atSite({1}, [&] { makeTorusFace(model_, rim, circle); }); });
        take({rim, circle});
        model_.vertexEdges[vertexOf(rim)].clear();
    }

    void take(std::initializer_list<int> edges) {
        for (const int edge : edges) {
            taken_[edge] = true;
            model_.edgeUse[edge] -= 2;
        }
    }

    // A vertex without edges is passed over by the loop search and is no warning point.
    void leave(int vertex) {
        if (leavesNothingBehind_) model_.vertexEdges[vertex].clear();
        leavesNothingBehind_ = true;
        needsCap_ = false;
    }

    Model& model_;
    std::vector<bool>& taken_;
    const int firstRim_;
    const int firstVertex_;
    bool needsCap_;            // the first rim is a free end and has no face yet
    bool leavesNothingBehind_; // false while the first vertex must keep its edges for the second pass
    bool closedRing_ = false;  // the walk has come back to its first rim
    LoopGroup group_;
};

} // namespace

void prepareEdges(Model& model) {
    atSite(kSplitSite, [&] { splitClosedCurves(model); });
    std::vector<bool> taken(model.originalEdgeCount);
    for (const int rim : model.splitCurves)
        if (!taken[rim]) RimWalk(model, taken, rim).run();
}

} // namespace autoface
