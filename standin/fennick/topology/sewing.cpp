// Welding close vertices, splitting edges at the vertices on them, and joining edges that run together.
#include "standin/fennick/topology/sewing.h"

#include "standin/fennick/geometry/box_index.h"

#include <unordered_map>

namespace fennick {
namespace {

class VertexIndex {
public:
    explicit VertexIndex(Body& body) {
        std::vector<Bounds> boxes;
        for (Vertex& vertex : body.vertices) {
            vertices.push_back(&vertex);
            boxes.push_back(boundsOf(vertex.point));
        }
        index.emplace(boxes);
    }

    std::vector<Vertex*> find(const Bounds& box) const {
        std::vector<Vertex*> found;
        for (const int i : index->find(box)) found.push_back(vertices[i]);
        return found;
    }

private:
    std::vector<Vertex*> vertices;
    std::optional<BoxIndex> index;
};

// Each vertex that is left takes in those within the tolerance of it, so that no chain of them can drift.
unsigned long weldVertices(Body& body, double tolerance) {
    const VertexIndex index(body);
    std::unordered_map<const Vertex*, Vertex*> survivors;
    for (Vertex& vertex : body.vertices) {
        if (!survivors.emplace(&vertex, &vertex).second) continue;
        for (const Vertex* other : index.find(widened(boundsOf(vertex.point), tolerance)))
            if (distance(other->point, vertex.point) <= tolerance) survivors.emplace(other, &vertex);
    }
    for (Edge& edge : body.edges) {
        edge.start = survivors.at(edge.start);
        edge.end = survivors.at(edge.end);
    }
    for (Face& face : body.faces)
        for (Use& use : face.uses)
            if (use.pole) use.pole = survivors.at(use.pole);
    return body.vertices.remove_if([&](const Vertex& vertex) { return survivors.at(&vertex) != &vertex; });
}

// An edge that welding has shrunk to a point becomes a pole of its faces.
void collapseShortEdges(Body& body, double tolerance) {
    for (Edge& edge : body.edges) {
        if (edge.start != edge.end || diagonal(edge.curve.bounds()) > 2 * tolerance) continue;
        for (const UseRef& ref : edge.uses) {
            ref.use().edge = nullptr;
            ref.use().pole = edge.start;
        }
        edge.uses.clear();
    }
}

// Drops the edges that have given up their uses, and tells each vertex of the others.
void relink(Body& body) {
    body.edges.remove_if([](const Edge& edge) { return edge.uses.empty(); });
    for (Vertex& vertex : body.vertices) vertex.edges.clear();
    for (Edge& edge : body.edges) {
        edge.start->edges.push_back(&edge);
        edge.end->edges.push_back(&edge);
    }
}

struct Cut {
    double t;
    Vertex* vertex;
};

// The vertices that lie on the edge between its ends, the last first.
std::vector<Cut> verticesOn(const Edge& edge, const VertexIndex& index, double tolerance) {
    const Track track(edge.curve);
    std::vector<Cut> cuts;
    for (const Chord& chord : track.chords()) {
        for (Vertex* vertex : index.find(widened(chord.bounds(), tolerance))) {
            if (vertex == edge.start || vertex == edge.end ||
                distanceToSegment(vertex->point, chord.from, chord.to) > chord.margin + tolerance)
                continue;
            if (const auto t = innerParameter(track, vertex->point, tolerance)) cuts.push_back({*t, vertex});
        }
    }
    std::ranges::sort(cuts, std::greater{}, &Cut::t);
    cuts.erase(std::ranges::unique(cuts, {}, &Cut::t).begin(), cuts.end());
    return cuts;
}

unsigned long splitEdgesAtVertices(Body& body, double tolerance) {
    const VertexIndex index(body);
    const std::size_t count = body.edges.size();
    auto edge = body.edges.begin();
    for (std::size_t i = 0; i < count; ++i, ++edge)
        for (const Cut& cut : verticesOn(*edge, index, tolerance)) body.splitEdge(*edge, cut.t, *cut.vertex);
    return body.edges.size() - count;
}

// Whether a curve with the track's ends runs against it; none if it takes another way.
std::optional<bool> runsAgainst(const Curve& curve, const Track& track, double tolerance) {
    // Unevenly spaced, so that no symmetry lets two different curves agree at all of them.
    constexpr double kSamples[] = {0.47, 0.11, 0.29, 0.68, 0.92};
    double agreement = 0;
    for (const double fraction : kSamples) {
        const CurvePoint sample = curve.evaluate(std::lerp(curve.domain().min, curve.domain().max, fraction));
        const CurvePoint foot = track.path()(track.closest(sample.point));
        if (distance(foot.point, sample.point) > tolerance) return std::nullopt;
        agreement += dot(unit(foot.derivative), unit(sample.derivative));
    }
    return agreement < 0;
}

bool haveSameEnds(const Edge& a, const Edge& b) {
    return (a.start == b.start && a.end == b.end) || (a.start == b.end && a.end == b.start);
}

void takeUses(Edge& edge, Edge& other, bool opposite) {
    for (const UseRef& ref : other.uses) {
        ref.use().edge = &edge;
        ref.use().reversed = ref.use().reversed != opposite;
        edge.uses.push_back(ref);
    }
    other.uses.clear();
}

unsigned long joinEdges(Body& body, double tolerance, FkSewCallBack& rules) {
    unsigned long joined = 0;
    for (Edge& edge : body.edges) {
        if (edge.uses.empty()) continue;
        const Track track(edge.curve);
        for (Edge* other : edge.start->edges) {
            if (other == &edge || other->uses.empty() || !haveSameEnds(edge, *other)) continue;
            const auto against = runsAgainst(other->curve, track, tolerance);
            if (!against || !rules.MayJoin(edge, *other)) continue;
            takeUses(edge, *other, edge.start == edge.end ? *against : edge.start != other->start);
            ++joined;
        }
    }
    return joined;
}

} // namespace

SewingCounts sew(Body& body, double tolerance, FkSewCallBack& rules) {
    SewingCounts counts;
    counts.verticesWelded = weldVertices(body, tolerance);
    collapseShortEdges(body, tolerance);
    relink(body);
    counts.edgesSplit = splitEdgesAtVertices(body, tolerance);
    counts.edgesJoined = joinEdges(body, tolerance, rules);
    relink(body);
    orientShells(body);
    return counts;
}

void sew(Body& body) {
    FkSewCallBack allowAll;
    sew(body, body.tolerance, allowAll);
}

} // namespace fennick
