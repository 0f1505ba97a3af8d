// Drives the closers along the frontier of each shell and keeps the account of the edges' sides.
#include "autoface/loops/find_faces.h"

#include "autoface/core/exchange_sort.h"
#include "autoface/core/failure.h"
#include "autoface/loops/closers.h"
#include "autoface/loops/seeds.h"
#include "autoface/network/closed_curves.h"
#include "autoface/network/coplanarity.h"
#include "autoface/network/network.h"

#include <queue>

namespace autoface {
namespace {

struct Closer {
    std::optional<FaceRecord> (*close)(Model&, Pass, std::span<const Corner>);
    Site site;
};

// The first face that `close` finds at one of the corners, tried in turn.
template <std::optional<FaceRecord> (*close)(Model&, Pass, Corner)>
std::optional<FaceRecord> atFirstCorner(Model& model, Pass pass, std::span<const Corner> corners) {
    for (const Corner& corner : corners)
        if (std::optional<FaceRecord> face = close(model, pass, corner)) return face;
    return std::nullopt;
}

// Short loops first: the planar walk would also find its way round several faces at once. A planar loop
// that folds back over a face already found is taken only where nothing else closes.
constexpr Closer kClosers[] = {
    {atFirstCorner<closeSmallLoop>, {3, 100}},
    {closeFourEdgeLoop, {4, 100}},
    {atFirstCorner<closePlanarLoop>, {8, 100}},
    {atFirstCorner<closeFoldedPlanarLoop>, {8, 100}},
};

void pruneOpenEnds(Model& model) {
    for (const VertexEdgeList& edges : model.vertexEdges) {
        if (edges.size() != 1) continue;
        model.edgeUse[edges.front()] = 0;
        removeEdgeFromVertices(model, edges.front());
    }
}

// The edges along which a face that leaves along `frontier` may arrive, the sharpest corner first.
Loop listCornerCandidates(const Model& model, Pass pass, EdgeRef frontier) {
    const int vertex = model.tail(frontier);
    const int excluded = linksAcross(model, pass, frontier).next;
    Loop candidates;
    for (const int edge : model.vertexEdges[vertex])
        if (edge != frontier.edge && edge != excluded &&
            isAvailable(model, pass, model.arriving(edge, vertex)))
            candidates.push_back(model.arriving(edge, vertex));
    const Vec3 tangent = edgeTangent(model, frontier.edge, vertex);
    const auto sharpness = [&](EdgeRef ref) { return dot(tangent, edgeTangent(model, ref.edge, vertex)); };
    exchangeSort(candidates, [&](EdgeRef a, EdgeRef b) { return sharpness(a) > sharpness(b); });
    return candidates;
}

// Takes the next candidate to try out of `unused`. A shell prefers an edge that has no face yet, then one
// that leaves the plane of the frontier.
EdgeRef chooseCandidate(const Model& model, Pass pass, EdgeRef frontier, Loop& unused) {
    const auto reluctance = [&](EdgeRef candidate) {
        if (pass != Pass::Shells || !model.sideDone(frontier.flipped()) ||
            !model.sideDone(candidate.flipped()))
            return 0;
        return edgesCoplanar(model, frontier, candidate) == kNoPlane ? 1 : 2;
    };
    const auto best = std::ranges::min_element(unused, {}, reluctance);
    const EdgeRef candidate = *best;
    unused.erase(best);
    return candidate;
}

class FaceFinder {
public:
    explicit FaceFinder(Model& model) : model_(model), picked_(model.originalEdgeCount) {}

    void findShells() {
        Seeds seeds(model_);
        while (const std::optional<Corner> corner = seeds.chooseSeedCorner())
            if (const std::optional<int> face =
                    closeCorner(Pass::Shells, corner->leaving, {corner->arriving}))
                growShell(*face);
    }

    void findSingleFaces() {
        for (int& use : model_.edgeUse) use = std::min(use, 1);
        for (int edge = 0; edge < model_.originalEdgeCount; ++edge) {
            if (picked_[edge] || model_.edgeUse[edge] < 1) continue;
            if (Loop pieces = piecesOf(model_, edge); !pieces.empty())
                model_.addFace(
                    {kPlanarClass, std::move(pieces), FaceDetail::Ordinary, model_.edgePlane[edge]});
            else if (!closeFrontier(Pass::SingleFaces, {edge, true}))
                model_.edgeUse[edge] = -1;
        }
    }

private:
    void growShell(int seedFace) {
        LoopGroup shell{{seedFace}};
        std::optional<EdgeRef> proposal = openSideOf(seedFace);
        while (const std::optional<EdgeRef> frontier = proposal ? proposal : pickFrontierSide()) {
            const std::optional<int> face = closeFrontier(Pass::Shells, *frontier);
            if (face) shell.faces.push_back(*face);
            proposal = face ? openSideOf(*face) : std::nullopt;
        }
        model_.groups.push_back(std::move(shell));
    }

    // A face is stored against its walk, so each of its references names the side across that edge.
    std::optional<EdgeRef> openSideOf(int face) const {
        for (const EdgeRef across : model_.faces[face].loop)
            if (!model_.sideDone(across)) return across;
        return std::nullopt;
    }

    // The open side of the first edge that has a face on one side only and was not picked before.
    std::optional<EdgeRef> pickFrontierSide() {
        for (; !edgesWithFaces_.empty(); edgesWithFaces_.pop()) {
            const EdgeRef forward{edgesWithFaces_.top()};
            const EdgeRef side = model_.sideDone(forward) ? forward.flipped() : forward;
            if (picked_[side.edge] || !isAvailable(model_, Pass::Shells, side)) continue;
            picked_[side.edge] = true;
            return side;
        }
        return std::nullopt;
    }

    std::optional<int> closeFrontier(Pass pass, EdgeRef frontier) {
        if (!isAvailable(model_, pass, frontier)) return std::nullopt;
        return closeCorner(pass, frontier, listCornerCandidates(model_, pass, frontier));
    }

    // Records the first face that a closer finds with the candidates, and returns its index.
    std::optional<int> closeCorner(Pass pass, EdgeRef leaving, const Loop& candidates) {
        std::vector<Corner> corners;
        for (Loop unused = candidates; !unused.empty();)
            corners.push_back({leaving, chooseCandidate(model_, pass, leaving, unused)});
        for (const Closer& closer : kClosers) {
            std::optional<FaceRecord> face =
                atSite(closer.site, [&] { return closer.close(model_, pass, corners); });
            if (!face) continue;
            takeEdges(face->loop, pass == Pass::Shells || closer.close != atFirstCorner<closePlanarLoop>);
            if (pass == Pass::Shells) recordSides(face->loop);
            return model_.addFace(std::move(*face));
        }
        return std::nullopt;
    }

    void takeEdges(const Loop& loop, bool removeExhausted) {
        for (const EdgeRef ref : loop)
            if (--model_.edgeUse[ref.edge] == 0 && removeExhausted) removeEdgeFromVertices(model_, ref.edge);
    }

    void recordSides(const Loop& loop) {
        const size_t count = loop.size();
        for (size_t i = 0; i < count; ++i) {
            const EdgeRef side = loop[i].flipped();
            model_.edgeSideDone[side.edge][side.reversed] = true;
            model_.edgeSideLinks[side.edge][side.reversed] = {.next = loop[(i + count - 1) % count].edge,
                                                              .previous = loop[(i + 1) % count].edge};
            edgesWithFaces_.push(side.edge);
        }
    }

    Model& model_;
    std::vector<bool> picked_; // an edge is picked once, whichever the pass
    std::priority_queue<int, std::vector<int>, std::greater<>> edgesWithFaces_;
};

} // namespace

void findFaces(Model& model) {
    pruneOpenEnds(model);
    if (std::ranges::all_of(model.vertexEdges, &VertexEdgeList::empty)) return;
    FaceFinder finder(model);
    finder.findShells();
    finder.findSingleFaces();
}

} // namespace autoface
