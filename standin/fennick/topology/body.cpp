// Adding, copying, splitting and moving the vertices, edges and faces of a body, and what they tell of it.
#include "standin/fennick/topology/body.h"

#include "standin/fennick/inspection.h"
#include "standin/fennick/meshing/facet_index.h"

#include <unordered_map>

namespace fennick {
namespace {

// Cuts a use at the point. It keeps the first piece, and the answer is the second.
UseRef splitUse(const UseRef& ref, const Vec3& point) {
    // Both pieces must keep a parameter range of their own.
    constexpr double kMinShare = 1e-9;
    // This reference into the face's uses holds until the push_back below, which may move them
    // all; from there on the pieces are named by index.
    Use& first = ref.use();
    const Interval range = first.pcurve.domain();
    const double margin = kMinShare * width(range);
    // The track of a use shares the parameter of its pcurve, so the nearest parameter can cut the
    // pcurve directly. A point at an end is moved inwards: on a range of 0 to 1, a nearest
    // parameter of 0 becomes 1e-9.
    const double t =
        clampTo({range.min + margin, range.max - margin}, ref.face->trackOf(first).closest(point));

    // Built while the first piece still has its whole pcurve and its old successor. The second
    // piece takes over that successor, so the loop stays closed once the first points to the
    // second. An inner use has no successor, and both its pieces remain inner.
    Use second{first.pcurve.segment({t, range.max}), first.edge, nullptr, first.reversed, first.next};
    first.pcurve = first.pcurve.segment({range.min, t});
    for (Use* piece : {&first, &second}) piece->pcurve.reparameterize({0, 1});
    const int index = countOf(ref.face->uses);
    if (!first.isInner()) first.next = index;
    ref.face->uses.push_back(std::move(second));
    return {ref.face, index};
}

} // namespace

bool Vertex::IsLaminaVertex() const { return std::ranges::any_of(edges, &Edge::IsLamina); }
bool Vertex::IsWireVertex() const { return std::ranges::any_of(edges, &Edge::IsWire); }

int Edge::GetUseCount() const {
    int count = 0;
    // An inner use has the face on both its sides and counts twice, so an edge with one border use
    // and one inner use gives 3.
    for (const UseRef& ref : uses) count += ref.use().isInner() ? 2 : 1;
    return count;
}

// The copied uses still point to the edges and poles of the other body; the copy constructor of
// Body redirects them afterwards.
Face::Face(Body& owner, const Face& other)
    : FkFace(other), body(&owner), handle(other.handle.data(), this), uses(other.uses),
      flipped(other.flipped) {}

FkRegion* Face::GetRegion() const { return body; }

Bounds Face::parameterBox() const {
    // The face must have at least one use. Inner uses are left out of the loop, since they lie
    // within what the borders enclose.
    Bounds box = uses.front().pcurve.bounds();
    for (const Use& use : uses)
        if (!use.isInner()) extend(box, use.pcurve.bounds());
    if (surface().isAffine()) return box;
    return {clampTo(surface().domain(), box.min), clampTo(surface().domain(), box.max)};
}

Bounds Face::hull() const {
    // Ignores the trimming, so the box may be much larger than the face.
    if (!surface().isAffine()) return surface().bounds();
    Bounds box = boundsOf(uses.front().start().point);
    for (const Use& use : uses)
        if (use.edge) extend(box, use.edge->curve.bounds());
    return box;
}

Track Face::trackOf(const Use& use) const {
    const Surface& carrier = surface();
    const std::vector<double> breaks = use.pcurve.knots.breaks();
    // However simple the pcurve, its image may wave once in each span of the surface that it passes.
    int seeds = 0;
    if (!carrier.isAffine()) {
        const Bounds box = use.pcurve.bounds();
        // Spans passed along each axis, times the degree. With degree 3 both ways, 4 spans in one
        // direction and 2 in the other give 12 + 6 = 18; for a pcurve with two breaks the division
        // below then asks for 18 / 2 + 1 = 10.
        for (const int axis : {0, 1})
            seeds +=
                (countOf(carrier.knots(axis).breaks(rangeOf(box, axis))) - 1) * carrier.knots(axis).degree;
    }
    const auto path = [&carrier, &pcurve = use.pcurve](double t) {
        const CurvePoint uv = pcurve.evaluate(t);
        const SurfacePoint image = carrier.evaluate(uv.point);
        return CurvePoint{image.point, image.along(uv.derivative)};
    };
    // On a plane the image is the pcurve mapped affinely, and so is the hull of each of its pieces. On any
    // other surface two samples of a chord tell how far the image strays.
    StrayBound strayBound;
    if (carrier.isAffine() && !samplesTellStray(use.pcurve))
        strayBound = [&carrier, &pcurve = use.pcurve](const Interval& range, const Vec3& from,
                                                      const Vec3& to) {
            return pcurve.strayBound(range, from, to, [&carrier](const Vec3& uv) { return carrier.at(uv); });
        };
    return {path, subdivided(breaks, std::max(use.pcurve.knots.degree, seeds / countOf(breaks) + 1)),
            std::move(strayBound)};
}

// Elements are first copied with their pointers into the other body, then redirected. The cached
// facets are not carried over; the copy builds its own on demand.
Body::Body(const Body& other) : tolerance(other.tolerance), vertices(other.vertices), edges(other.edges) {
    for (const Face& face : other.faces) faces.emplace_back(*this, face);

    // The null entry lets an absent edge or pole stay null. A pointer to anything outside the
    // other body makes the lookup throw.
    std::unordered_map<const void*, void*> copies{{nullptr, nullptr}};
    const auto pair = [&](const auto& originals, auto& duplicates) {
        auto duplicate = duplicates.begin();
        for (const auto& element : originals) copies[&element] = &*duplicate++;
    };
    pair(other.vertices, vertices);
    pair(other.edges, edges);
    pair(other.faces, faces);

    const auto redirect = [&]<class Element>(Element*& element) {
        element = static_cast<Element*>(copies.at(element));
    };
    for (Vertex& vertex : vertices) std::ranges::for_each(vertex.edges, redirect);
    for (Edge& edge : edges) {
        redirect(edge.start);
        redirect(edge.end);
        // The index needs no change, because a face's uses are copied in order.
        for (UseRef& ref : edge.uses) redirect(ref.face);
    }
    for (Face& face : faces) {
        for (Use& use : face.uses) {
            redirect(use.edge);
            redirect(use.pole);
        }
    }
}

Vertex& Body::addVertex(const Vec3& point) {
    vertices.emplace_back().point = point;
    return vertices.back();
}

Edge& Body::addEdge(Curve curve, Vertex& start, Vertex& end) {
    Edge& edge = edges.emplace_back();
    edge.curve = std::move(curve);
    edge.start = &start;
    edge.end = &end;
    // An edge that starts and ends at one vertex is entered there twice, which splitEdge relies
    // on.
    start.edges.push_back(&edge);
    end.edges.push_back(&edge);
    return edge;
}

Face& Body::addFace(std::shared_ptr<const Surface> surface) {
    // Later changes to the face's uses do not reset the cache, so fill them in before asking for
    // facets.
    cachedFacets.reset();
    return faces.emplace_back(*this, std::move(surface));
}

void Body::splitEdge(Edge& edge, double t, Vertex& vertex) {
    const Interval range = edge.curve.domain();
    // The copy brings along the list of uses, giving the loop below a slot for each. Growing a
    // std::list leaves the reference to the edge valid.
    Edge& rest = edges.emplace_back(edge);
    rest.curve = edge.curve.segment({t, range.max});
    edge.curve = edge.curve.segment({range.min, t});
    *std::ranges::find(edge.end->edges, &edge) = &rest;
    // The old end has just had one entry replaced by the new edge. On a closed edge the other
    // entry remains, so that vertex lists both pieces once.
    edge.end = rest.start = &vertex;
    vertex.edges.insert(vertex.edges.end(), {&edge, &rest});

    for (std::size_t i = 0; i < edge.uses.size(); ++i) {
        rest.uses[i] = splitUse(edge.uses[i], vertex.point);
        // The second piece of a use belongs to the rest only if the use runs with the edge. If an
        // edge from A to B is split at M, a reversed use goes from B to M first, and that piece
        // belongs to the rest.
        if (rest.uses[i].use().reversed) std::swap(edge.uses[i], rest.uses[i]);
        rest.uses[i].use().edge = &rest;
    }
}

void Body::absorb(Body& other) {
    // Splicing moves list nodes without copying them, so pointers between elements stay valid and
    // only this one needs changing.
    for (Face& face : other.faces) face.body = this;
    vertices.splice(vertices.end(), other.vertices);
    edges.splice(edges.end(), other.edges);
    faces.splice(faces.end(), other.faces);
    cachedFacets.reset();
    other.cachedFacets.reset();
}

bool Body::isWithinReach(double tolerance) const {
    return std::ranges::all_of(
        faces, [&](const Face& face) { return fennick::isWithinReach(face.hull(), tolerance); });
}

void Body::transform(const Motion& motion) {
    // An odd number of negative factors mirrors: (-1, 1, 1) does, (-1, -1, 1) is a half turn and
    // does not.
    const bool mirrors = motion.scale.x * motion.scale.y * motion.scale.z < 0;
    for (Vertex& vertex : vertices) vertex.point = motion(vertex.point);
    for (Edge& edge : edges) edge.curve.transform(motion);
    for (Face& face : faces) {
        // A new surface is made because the old one is const and may be shared with a copy of the
        // body. The pcurves are in parameters and stay as they are.
        const FkBSplineSurface moved(std::make_shared<Surface>(face.surface().transformed(motion)), &face);
        face.handle = moved;
        face.flipped = face.flipped != mirrors;
    }
    tolerance *= maxNorm(motion.scale);
    cachedFacets.reset();
}

const FacetIndex& Body::facets() const {
    // Built on first use. The reference returned holds until a face is added, or the body is
    // transformed or takes part in absorb.
    if (!cachedFacets) cachedFacets = std::make_shared<FacetIndex>(*this, FacetIndex::kUsualAngle);
    return *cachedFacets;
}

std::optional<double> innerParameter(const Track& track, const Vec3& point, double tolerance) {
    if (!track.mayPass(point, tolerance)) return std::nullopt;
    const double t = track.closest(point);
    const Vec3 foot = track.at(t);
    // Measured in space from the foot, not in parameters. With a tolerance of 1e-5, a foot 4e-6
    // from an end is refused and one 6e-6 away is accepted.
    const double clearance =
        std::min(distance(foot, track.chords().front().from), distance(foot, track.chords().back().to));
    if (distance(foot, point) > tolerance || clearance <= tolerance / 2) return std::nullopt;
    return t;
}

double farthestStrayBeyondUseMargins(const FkBrep& brep) {
    constexpr int kSamples = 256;
    // Starting from 0, the result is positive only if some sample lies farther from its chord than
    // the margin allows.
    double farthest = 0;
    for (const Face& face : bodyOf(brep).faces) {
        for (const Use& use : face.uses) {
            const Track track = face.trackOf(use);
            for (const Chord& chord : track.chords())
                for (int i = 1; i < kSamples; ++i) {
                    const Vec3 point = track.at(std::lerp(chord.start(), chord.end(), double(i) / kSamples));
                    farthest =
                        std::max(farthest, distanceToSegment(point, chord.from, chord.to) - chord.margin);
                }
        }
    }
    return farthest;
}

double farthestInnerEdgeStray(const FkBrep& brep) {
    double farthest = 0;
    for (const Face& face : bodyOf(brep).faces) {
        for (const Use& use : face.uses) {
            if (!use.isInner() || !use.edge) continue;
            const Track edge(use.edge->curve);
            const std::vector<double>& knots = use.pcurve.knots.values;
            for (std::size_t i = 1; i < knots.size(); ++i) {
                // The start of each span and three points inside it. Where knots repeat, the four
                // samples coincide and do no harm.
                for (const double share : {0.0, 0.25, 0.5, 0.75}) {
                    const Vec3 point =
                        face.surface().at(use.pcurve.at(std::lerp(knots[i - 1], knots[i], share)));
                    // Compared with the nearest point of the edge, since the pcurve's parameter
                    // need not match the edge's.
                    farthest = std::max(farthest, distance(point, edge.at(edge.closest(point))));
                }
            }
        }
    }
    return farthest;
}

} // namespace fennick
