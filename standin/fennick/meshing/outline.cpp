// Dividing each edge once for every face that uses it, parting loops that come too close, and numbering
// their points.
#include "standin/fennick/meshing/outline.h"

#include "standin/fennick/geometry/box_index.h"

#include <unordered_set>

namespace fennick {
namespace {

// A segment of a use in the parameter plane. Its curve lies in the triangle of its ends and the apex.
struct Hull {
    const Edge* edge;
    double centre; // the edge's parameter halfway
    Vec3 from, to, apex;
    bool full; // its edge takes no more stations, so it asks for none

    bool bulges() const { return std::abs(orientation(from, to, apex)) > 1e-6 * distanceSquared(from, to); }

    bool holds(const Vec3& point) const {
        // Ends that are one vertex may differ by the gaps of a loop.
        const double clearance = 1e-3 * distance(from, to), sense = orientation(from, to, apex);
        return distance(point, from) > clearance && distance(point, to) > clearance &&
               orientation(from, to, point) * sense >= 0 && orientation(to, apex, point) * sense > 0 &&
               orientation(apex, from, point) * sense > 0;
    }
};

std::size_t positionAmongUses(const Edge& edge, const Use& use) {
    return std::ranges::find(edge.uses, &use, [](const UseRef& ref) { return &ref.use(); }) -
           edge.uses.begin();
}

} // namespace

Outline::Outline(std::span<const Face* const> faces, const MeshLimits& meshLimits,
                 std::vector<Vec3>& meshPoints)
    : limits(meshLimits) {
    for (const Face* face : faces) gridFor(*face);
    // A face with an edge that cannot be divided within the limits is not meshed: it could only break them.
    // An edge that two faces share is looked at once.
    std::unordered_set<const Edge*> looked;
    for (const Face* face : faces)
        for (const Use& use : face->uses)
            if (use.edge && meshes(*face) && looked.insert(use.edge).second &&
                !CurveDivider(use.edge->curve, limits).fitsLengthLimit())
                for (const UseRef& ref : use.edge->uses)
                    if (grids.contains(ref.face)) grids.at(ref.face).reset();
    std::vector<const Face*> meshed;
    for (const Face* face : faces)
        if (meshes(*face)) meshed.push_back(face);
    for (const Face* face : meshed)
        for (const Use& use : face->uses)
            if (use.edge && !polylines.contains(use.edge))
                polylines[use.edge].stations = dividerOf(*use.edge).divide();
    separateLoops(meshed);
    numberPoints(meshed, meshPoints);
}

const FaceGrid* Outline::gridFor(const Face& face) {
    auto [entry, isNew] = grids.try_emplace(&face);
    if (isNew && isWithinReach(face.hull(), face.body->tolerance)) entry->second.emplace(face, limits);
    return entry->second ? &*entry->second : nullptr;
}

CurveDivider Outline::dividerOf(const Edge& edge) {
    CurveDivider divider(edge.curve, limits);
    for (const UseRef& ref : edge.uses) divider.addUse(ref, gridFor(*ref.face));
    return divider;
}

// Where loops come closer than the chord error their polylines may cross. Halving those segments parts them.
void Outline::separateLoops(std::span<const Face* const> faces) {
    constexpr int kMaxRounds = 7;
    std::unordered_set<const Face*> unchecked(faces.begin(), faces.end());
    for (int round = 0; round < kMaxRounds && !unchecked.empty(); ++round) {
        Requests requests;
        for (const Face* face : faces)
            if (unchecked.erase(face)) findClashes(*face, requests);
        unchecked.clear();
        // Only a face whose outline changed can clash anew.
        std::unordered_map<const Edge*, CurveDivider> dividers;
        for (const auto& [edge, t] : requests) {
            std::vector<Station>& stations = polylines.at(edge).stations;
            const auto next = std::ranges::lower_bound(stations, t, {}, &Station::t);
            if (next->t == t || distance(next[-1].point, next->point) <= 2 * limits.edges.minLength ||
                countOf(stations) > limits.maxSegments)
                continue;
            if (!dividers.contains(edge)) dividers.emplace(edge, dividerOf(*edge));
            stations.insert(next, dividers.at(edge).stationAt(t, next[-1], *next));
            for (const UseRef& ref : edge->uses) unchecked.insert(ref.face);
        }
    }
}

void Outline::findClashes(const Face& face, Requests& requests) const {
    std::vector<Hull> hulls;
    std::vector<Bounds> boxes;
    for (const Use& use : face.uses) {
        if (!use.edge) continue;
        const std::size_t own = positionAmongUses(*use.edge, use);
        const std::vector<Station>& stations = polylines.at(use.edge).stations;
        const bool full = countOf(stations) > limits.maxSegments;
        for (std::size_t i = 1; i < stations.size(); ++i) {
            const Station::OnUse &a = stations[i - 1].uses[own], &b = stations[i].uses[own];
            const Vec3 apex = lerp(midpoint(a.uv, b.uv), use.pcurve.at((a.t + b.t) / 2), 2);
            hulls.push_back({use.edge, (stations[i - 1].t + stations[i].t) / 2, a.uv, b.uv, apex, full});
            boxes.push_back(boxAround(std::array{a.uv, b.uv, apex}));
        }
    }
    const auto asks = [](const Hull& hull) { return !hull.full && hull.bulges(); };
    if (std::ranges::none_of(hulls, asks)) return;
    // A polyline heaped on itself makes each hull meet most others. Past this budget the face keeps its
    // outline as divided rather than take time quadratic in its segments; the triangulation copes with what
    // crosses.
    constexpr std::size_t kMeetingsPerHull = 64, kLeastMeetings = 1 << 20;
    std::size_t budget = std::max(kMeetingsPerHull * hulls.size(), kLeastMeetings);
    const BoxIndex index(boxes);
    Requests found;
    for (int i = 0; i < countOf(hulls); ++i) {
        const Hull& hull = hulls[i];
        if (!asks(hull)) continue;
        const std::vector<int> met = index.find(boxes[i]);
        if (met.size() > budget) return;
        budget -= met.size();
        const auto intrudes = [&](int other) {
            return hull.holds(hulls[other].from) || hull.holds(hulls[other].to);
        };
        if (std::ranges::any_of(met, intrudes)) found.emplace_back(hull.edge, hull.centre);
    }
    requests.insert(requests.end(), found.begin(), found.end());
}

void Outline::numberPoints(std::span<const Face* const> faces, std::vector<Vec3>& meshPoints) {
    const auto add = [&](const Vec3& point) {
        meshPoints.push_back(point);
        return countOf(meshPoints) - 1;
    };
    for (const Face* face : faces) {
        for (const Use& use : face->uses) {
            for (const Vertex* vertex : {&use.start(), &use.end()})
                if (!vertexPoints.contains(vertex)) vertexPoints[vertex] = add(vertex->point);
            if (!use.edge || !polylines.at(use.edge).points.empty()) continue;
            auto& [stations, points] = polylines.at(use.edge);
            points.push_back(vertexPoints.at(use.edge->start));
            for (std::size_t i = 1; i + 1 < stations.size(); ++i) points.push_back(add(stations[i].point));
            points.push_back(vertexPoints.at(use.edge->end));
        }
    }
}

std::vector<OutlinePoint> Outline::along(const Face& face, int index) const {
    const Use& use = face.uses[index];
    if (!use.edge) return alongPole(face, use);
    const std::size_t own = positionAmongUses(*use.edge, use);
    const auto& [stations, points] = polylines.at(use.edge);
    std::vector<OutlinePoint> result;
    for (std::size_t i = 0; i < stations.size(); ++i)
        result.push_back({stations[i].uses[own].t, stations[i].uses[own].uv, points[i]});
    if (use.reversed) std::ranges::reverse(result);
    return result;
}

std::vector<OutlinePoint> Outline::alongPole(const Face& face, const Use& use) const {
    const FaceGrid& grid = gridOf(face);
    const Interval range = use.pcurve.domain();
    const Vec3 first = grid.cellOf(use.pcurve.start()), last = grid.cellOf(use.pcurve.end());
    const int axis = std::abs(last.x - first.x) > std::abs(last.y - first.y) ? 0 : 1;
    const Interval cells = rangeOf(boxAround(first, last), axis);

    std::vector<double> parameters{range.min, range.max};
    for (int line = static_cast<int>(std::ceil(cells.min + 0.25)); line < cells.max - 0.25; ++line) {
        const auto offset = [&](double t) { return use.pcurve.at(t)[axis] - grid.lines(axis)[line]; };
        parameters.push_back(findRoot(offset, range.min, range.max));
    }
    std::ranges::sort(parameters);
    std::vector<OutlinePoint> result;
    for (const double t : parameters) result.push_back({t, use.pcurve.at(t), vertexPoints.at(use.pole)});
    return result;
}

} // namespace fennick
