// Closes a flat loop by walking in the plane of a corner, always turning as sharply as it can to one side.
#include "autoface/core/exchange_sort.h"
#include "autoface/core/failure.h"
#include "autoface/loops/closers.h"
#include "autoface/network/coplanarity.h"
#include "autoface/network/network.h"

#include <unordered_set>

namespace autoface {
namespace {

// The walk never takes a way from which the target is out of reach, so it never has to turn back. Each fork
// costs one breadth-first search, which ends as soon as it meets the target.
class PlanarWalk {
public:
    PlanarWalk(const Model& model, Pass pass, Corner corner, int plane)
        : model_(model), pass_(pass), plane_(plane), target_(model.head(corner.leaving)) {
        const int vertex = model.tail(corner.leaving);
        cornerNormal_ = direction(cross(edgeTangent(model, corner.arriving.edge, vertex),
                                        edgeTangent(model, corner.leaving.edge, vertex)));
        appendChainEdge(corner.leaving.flipped());
        appendChainEdge(corner.arriving.flipped());
    }

    std::optional<Loop> walkPlanarLoop() {
        while (model_.head(chain_.back()) != target_) {
            const std::optional<EdgeRef> next = nextEdge();
            if (!next) return std::nullopt;
            appendChainEdge(*next);
        }
        return std::move(chain_);
    }

private:
    struct Turn {
        EdgeRef way;
        bool toFarSide;
        double sharpness;
    };

    void appendChainEdge(EdgeRef way) {
        chain_.push_back(way);
        inChain_.insert(way.edge);
    }

    // The chain runs against the walk of its face, so it takes the other side of each edge.
    bool isAllowed(EdgeRef way) const {
        return isAvailable(model_, pass_, way.flipped()) && edgeInPlane(model_, way.edge, plane_);
    }

    std::optional<EdgeRef> nextEdge() const {
        const int vertex = model_.head(chain_.back());
        Loop ways;
        for (const int edge : model_.vertexEdges[vertex]) {
            const EdgeRef way = model_.leaving(edge, vertex);
            if (edge == chain_.back().edge || !isAllowed(way)) continue;
            if (model_.head(way) != target_)
                ways.push_back(way);
            else if (!inChain_.contains(edge))
                return way;
        }
        std::vector<Turn> turns = turnsInOrder(vertex, ways);
        std::erase_if(turns, [&](const Turn& turn) { return inChain_.contains(turn.way.edge); });
        for (const Turn& turn : turns)
            if (turns.size() == 1 || leadsToTarget(turn.way)) return turn.way;
        return std::nullopt;
    }

    std::vector<Turn> turnsInOrder(int vertex, const Loop& ways) const {
        const Vec3 back = edgeTangent(model_, chain_.back().edge, vertex);
        const Vec3 side = direction(cross(back, cornerNormal_));
        std::vector<Turn> turns;
        for (const EdgeRef way : ways) {
            const Vec3 tangent = edgeTangent(model_, way.edge, vertex);
            turns.push_back({way, dot(side, tangent) < 0, dot(back, tangent)});
        }
        exchangeSort(turns, [](const Turn& a, const Turn& b) {
            return a.toFarSide != b.toFarSide ? b.toFarSide : a.sharpness > b.sharpness;
        });
        return turns;
    }

    bool leadsToTarget(EdgeRef first) const {
        std::vector<int> queue{model_.head(first)};
        std::unordered_set<int> seen{queue.front()};
        for (size_t i = 0; i < queue.size(); ++i) {
            const int vertex = queue[i];
            for (const int edge : model_.vertexEdges[vertex]) {
                const EdgeRef way = model_.leaving(edge, vertex);
                if (edge == first.edge || inChain_.contains(edge) || !isAllowed(way)) continue;
                if (model_.head(way) == target_) return true;
                if (seen.insert(model_.head(way)).second) queue.push_back(model_.head(way));
            }
        }
        return false;
    }

    const Model& model_;
    const Pass pass_;
    const int plane_;
    const int target_;
    Vec3 cornerNormal_;
    Loop chain_;
    std::unordered_set<int> inChain_;
};

// The edge among `candidates`, other than `edge`, that has an end at `vertex`; GC_NO_EDGE when none has.
int neighbourAt(const Model& model, int edge, int vertex, std::initializer_list<int> candidates) {
    for (const int other : candidates)
        if (other != GC_NO_EDGE && other != edge &&
            (model.edgeEnds[other].start == vertex || model.edgeEnds[other].end == vertex))
            return other;
    return GC_NO_EDGE;
}

// Whether, at `vertex`, the edges `first` and `second` leave the line of `edge` towards the same side. The
// three are taken to lie in one plane; an edge that runs on along the line is on neither side.
bool onSameSide(const Model& model, int edge, int vertex, int first, int second) {
    const Vec3 along = edgeTangent(model, edge, vertex);
    const Vec3 towardsFirst = cross(along, edgeTangent(model, first, vertex));
    const Vec3 towardsSecond = cross(along, edgeTangent(model, second, vertex));
    const double angle = model.tolerances.angle;
    return length(towardsFirst) > angle && length(towardsSecond) > angle &&
           dot(towardsFirst, towardsSecond) > 0;
}

// A face of a shell meets a face across an edge in the same plane only edge to edge, as the two halves of a
// split face do; one that lies on the same side of the edge would fold back over it.
bool foldsOntoFaceAcross(const Model& model, const Loop& loop, int plane) {
    const size_t count = loop.size();
    for (size_t i = 0; i < count; ++i) {
        const EdgeRef across = loop[i];
        if (!model.sideDone(across) || model.edgeClosed(across.edge)) continue;
        const SideLinks& links = model.sideLinks(across);
        const int before = loop[(i + count - 1) % count].edge;
        const int after = loop[(i + 1) % count].edge;
        for (const int vertex : {model.tail(across), model.head(across)}) {
            const int ours = neighbourAt(model, across.edge, vertex, {before, after});
            const int theirs = neighbourAt(model, across.edge, vertex, {links.next, links.previous});
            if (ours != GC_NO_EDGE && theirs != GC_NO_EDGE && edgeInPlane(model, theirs, plane) &&
                onSameSide(model, across.edge, vertex, ours, theirs))
                return true;
        }
    }
    return false;
}

int planeOfCorner(Model& model, Corner corner) {
    const EdgeRef first = corner.leaving.flipped();
    const EdgeRef second = corner.arriving.flipped();
    if (model.kind(first.edge) != GC_LINE || model.kind(second.edge) != GC_LINE)
        return edgesCoplanar(model, first, second);
    const std::optional<FacePlane> plane = planeOfLines(model, first, second);
    return plane ? atSite({2}, [&] { return model.planes.findOrAdd(*plane); }) : kNoPlane;
}

std::optional<FaceRecord> walkFace(Model& model, Pass pass, Corner corner, bool mayFold) {
    const int planesBefore = model.planes.size();
    const int plane = planeOfCorner(model, corner);
    if (plane == kNoPlane) return std::nullopt;
    std::optional<Loop> loop =
        atSite({5}, [&] { return PlanarWalk(model, pass, corner, plane).walkPlanarLoop(); });
    if (loop && (mayFold || pass != Pass::Shells || !foldsOntoFaceAcross(model, *loop, plane)))
        return FaceRecord{kPlanarClass, std::move(*loop), FaceDetail::None, plane};
    if (model.planes.size() > planesBefore) model.planes.removeLast();
    return std::nullopt;
}

} // namespace

std::optional<FaceRecord> closePlanarLoop(Model& model, Pass pass, Corner corner) {
    return walkFace(model, pass, corner, false);
}

std::optional<FaceRecord> closeFoldedPlanarLoop(Model& model, Pass pass, Corner corner) {
    if (pass != Pass::Shells) return std::nullopt;
    return walkFace(model, pass, corner, true);
}

bool planarLoopCloses(Model& model, Pass pass, Corner corner) {
    const int planesBefore = model.planes.size();
    const bool closes = walkFace(model, pass, corner, false).has_value();
    if (model.planes.size() > planesBefore) model.planes.removeLast();
    return closes;
}

} // namespace autoface
