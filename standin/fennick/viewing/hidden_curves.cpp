// A curve can appear or vanish only where it passes behind another, behind the end of another, or through a
// face. It is cut at all those places, and one ray decides each piece. Every search goes through a spatial
// index.
#include "standin/fennick/viewing/hidden_curves.h"

#include "standin/fennick/geometry/least_squares.h"
#include "standin/fennick/inspection.h"
#include "standin/fennick/meshing/facet_index.h"
#include "standin/fennick/viewing/silhouettes.h"

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

namespace fennick {
namespace {

HiddenCurveSearches searched;

// A curve with more corners and cusps than this in one cube as wide as the tolerance is crumpled below what
// can be seen, as a fit of a surface's rounding noise may be: cutting each curve behind each of them would
// take time that grows with the square of its size.
constexpr int kMostEndsInPlace = 64;

// Two chords of curves of one degree lie on one path where they agree at one point more than that degree, or
// than twice it for rational curves: a span is one polynomial of that degree, or one ratio of two. A chord of
// a curve that would need more points than this lies in a stack of its own.
constexpr int kMostStackSamples = 9;
// The chord's points in the view at even steps, its ends among them, then its curve's degree and whether it
// is rational.
using StackPlace = std::vector<std::array<std::int64_t, 2>>;

// An edge or a silhouette.
struct Candidate {
    Candidate(Curve ownCurve, std::vector<const Face*> ownFaces)
        : curve(std::move(ownCurve)), track(curve), faces(std::move(ownFaces)) {}

    Curve curve;
    Track track;
    std::vector<const Face*> faces; // that it lies on
    std::vector<double> cuts;
};

// The parameters at which the projection turns back on itself.
std::vector<double> cuspsOf(const Candidate& candidate) {
    const Curve& curve = candidate.curve;
    std::vector<double> cusps;
    double previous = curve.domain().min;
    Vec3 heading{};
    for (const Chord& chord : candidate.track.chords()) {
        for (const double fraction : {1e-6, 0.5, 1 - 1e-6}) {
            const double t = std::lerp(chord.range.min, chord.range.max, fraction);
            const Vec3 next = flat(curve.evaluate(t).derivative);
            const auto progress = [&](double s) { return dot(curve.evaluate(s).derivative, heading); };
            if (dot(next, heading) < 0) cusps.push_back(findRoot(progress, previous, t));
            previous = t;
            heading = next;
        }
    }
    return cusps;
}

// Newton's method for the parameter at which the curve meets the surface, within the range.
std::optional<double> piercing(const Curve& curve, const Interval& range, double t, const Surface& surface,
                               Vec3 uv) {
    for (int round = 0; round < 12; ++round) {
        const CurvePoint onCurve = curve.evaluate(t);
        const SurfacePoint onSurface = surface.evaluate(uv);
        const Vec3 miss = onCurve.point - onSurface.point;
        // A curve that runs in the surface is no nearer to a change here than anywhere else.
        if (std::abs(dot(unit(onCurve.derivative), onSurface.normal())) < 1e-6) break;
        if (length(miss) <= kBlendedNoise * noiseAt(onCurve.point)) return t;
        const auto step = newtonStep({Vec4{onSurface.derivative[0], 0}, Vec4{onSurface.derivative[1], 0},
                                      Vec4{-onCurve.derivative, 0}, Vec4{}},
                                     {miss, 0});
        const double next = clampTo(range, t + step[2]);
        if (round > 1 && next == t && step[2] != 0) break;
        t = next;
        uv += {step[0], step[1], 0};
    }
    return std::nullopt;
}

// Newton's method for the surface's point in line with the given one along z; the best it comes to, if that
// is within the tolerance. Steps stay about as small as the facet, so that it keeps to the facet's own sheet.
std::optional<Vec3> parametersInLine(const Surface& surface, const Bounds& box, const Facet& facet, Vec3 uv,
                                     const Vec3& point, double tolerance) {
    const Bounds cell = boxAround(facet.uv);
    const Vec3 reach = cell.max - cell.min;
    std::optional<Vec3> best;
    for (int round = 0; round < 16; ++round) {
        const auto [there, slope] = surface.evaluate(uv);
        const Vec3 miss = flat(point - there);
        if (length(miss) <= tolerance) {
            best = uv;
            tolerance = length(miss);
        }
        const double determinant = crossXY(slope[0], slope[1]);
        if (length(miss) <= kComputedNoise * noiseAt(point) || determinant == 0) break;
        const Vec3 step = Vec3{crossXY(miss, slope[1]), crossXY(slope[0], miss), 0} / determinant;
        const double excess = std::max({1.0, std::abs(step.x) / reach.x, std::abs(step.y) / reach.y});
        const Vec3 next = clampTo(box, uv + step / excess);
        if (next == uv || !isFinite(next)) break;
        uv = next;
    }
    return best;
}

class Scene {
public:
    Scene(const Body& body, double curveTolerance, double angle)
        : facets(body, angle), tolerance(std::max(curveTolerance, body.tolerance)) {
        for (const Edge& edge : body.edges) {
            std::vector<const Face*> faces;
            for (const UseRef& ref : edge.uses) faces.push_back(ref.face);
            candidates.emplace_back(edge.curve, std::move(faces));
        }
        for (const FaceMesh& mesh : facets.mesh().faces)
            for (Curve& curve : findSilhouettes(mesh, std::min(curveTolerance, body.tolerance)))
                candidates.emplace_back(std::move(curve), std::vector{mesh.face});
        indexChords();
        indexFacets();
        cutBehindEnds();
    }

    bool isComplete() const { return facets.mesh().complete; }
    // Whether a curve crumples within the tolerance; then the scene is not sorted.
    bool isCrumpled() const { return crumpled; }
    int candidateCount() const { return countOf(candidates); }

    void classify(int index, Visibility& result) {
        Candidate& candidate = candidates[index];
        for (const Chord& chord : candidate.track.chords()) {
            cutAtCrossings(candidate, chord);
            cutAtPiercings(candidate, chord);
        }
        const std::vector<double> cuts = distinctCuts(candidate);
        std::vector<bool> hidden;
        for (std::size_t i = 1; i < cuts.size(); ++i)
            hidden.push_back(isHidden(candidate.curve.at((cuts[i - 1] + cuts[i]) / 2)));
        for (std::size_t first = 0, last = 1; last < cuts.size(); ++last) {
            if (last < hidden.size() && hidden[last] == hidden[first]) continue;
            (hidden[first] ? result.hidden : result.visible)
                .push_back(candidate.curve.segment({cuts[first], cuts[last]}));
            first = last;
        }
    }

private:
    struct ChordRef {
        Candidate* owner;
        const Chord* chord;
    };

    // Chords that lie one on another in the view, as a stack of edges seen end on does, make one stack, the
    // nearest first. A curve crosses all of a stack where it crosses one, and is cut behind a point where it
    // is cut behind the nearest point in line with it, so that searches meet each stack once.
    void indexChords() {
        for (Candidate& candidate : candidates)
            for (const Chord& chord : candidate.track.chords()) chords.push_back({&candidate, &chord});
        searched.chords = chords.size();
        double farthest = 0;
        for (const auto& [owner, chord] : chords)
            farthest = std::max({farthest, maxNorm(chord->from), maxNorm(chord->to)});
        grain = noiseAt({farthest, 0, 0});
        std::map<StackPlace, int> stackAt;
        for (int i = 0; i < countOf(chords); ++i) {
            std::optional<StackPlace> place = placeOf(chords[i]);
            const int stack = place ? stackAt.try_emplace(*std::move(place), countOf(stacks)).first->second
                                    : countOf(stacks);
            if (stack == countOf(stacks)) stacks.emplace_back();
            stacks[stack].push_back(i);
        }
        std::vector<Bounds> reaches, boxes;
        for (const auto& [owner, chord] : chords) reaches.push_back(widened(chord->bounds(), tolerance));
        for (std::vector<int>& stack : stacks) {
            std::ranges::sort(stack, std::greater{}, [&](int i) { return reaches[i].max.z; });
            Bounds& box = boxes.emplace_back(flat(reaches[stack.front()]));
            for (const int i : stack) extend(box, flat(reaches[i]));
        }
        chordIndex.emplace(boxes);
    }

    // Where the chord's path lies in the view, to within rounding, read from the end that comes first; none
    // where its curve's degree is too high to tell that from a few points.
    std::optional<StackPlace> placeOf(const ChordRef& ref) const {
        const auto& [owner, chord] = ref;
        const Curve& curve = owner->curve;
        const int samples = (curve.rational ? 2 : 1) * curve.knots.degree + 1;
        if (samples > kMostStackSamples) return std::nullopt;
        StackPlace place(samples);
        place.front() = snapped(chord->from);
        place.back() = snapped(chord->to);
        for (int i = 1; i + 1 < samples; ++i)
            place[i] = snapped(owner->track.at(std::lerp(chord->start(), chord->end(), i / (samples - 1.0))));
        if (std::ranges::lexicographical_compare(place.rbegin(), place.rend(), place.begin(), place.end()))
            std::ranges::reverse(place);
        place.push_back({curve.knots.degree, curve.rational});
        return place;
    }

    std::array<std::int64_t, 2> snapped(const Vec3& point) const {
        return {std::llround(point.x / grain), std::llround(point.y / grain)};
    }

    // A curve never pierces the faces it lies on, which may have far more facets near it than any other: each
    // face's facets are indexed apart, behind an index of the faces.
    void indexFacets() {
        const std::size_t faceCount = facets.mesh().faces.size();
        facetsOf.resize(faceCount);
        std::vector<std::vector<Bounds>> boxes(faceCount);
        for (const Facet& facet : facets.facets()) {
            facetsOf[facet.face].push_back(&facet);
            boxes[facet.face].push_back(widened(facet.bounds(), facets.face(facet).body->tolerance));
        }
        std::vector<Bounds> faceBoxes;
        for (const std::vector<Bounds>& ofFace : boxes) {
            facetIndexes.emplace_back(ofFace);
            // Turned inside out where the face has no facets, so that it meets nothing.
            constexpr Vec3 kFar{HUGE_VAL, HUGE_VAL, HUGE_VAL};
            Bounds& faceBox = faceBoxes.emplace_back(Bounds{kFar, -kFar});
            for (const Bounds& box : ofFace) extend(faceBox, box);
        }
        faceIndex.emplace(faceBoxes);
    }

    // Each curve's ends, corners and cusps: there an outline may begin without crossing the curve that it
    // hides. Whether any curve crumples is known before anything is cut, so that a scene that is refused
    // costs no more than finding its cusps. Where several curves end at one point in the view, as at a vertex
    // or along a stack of edges seen end on, the curves behind it are cut there once.
    void cutBehindEnds() {
        std::vector<Vec3> points;
        for (Candidate& candidate : candidates) {
            std::vector<double> ends = candidate.curve.breaksBelow(FK_G1);
            std::ranges::copy(cuspsOf(candidate), std::back_inserter(ends));
            if (isHeaped(candidate.curve, ends)) {
                crumpled = true;
                return;
            }
            for (const double end : ends) {
                candidate.cuts.push_back(end);
                points.push_back(candidate.curve.at(end));
            }
        }
        // Of the ends in line with one another, the nearest reaches every chord that the others do, and at
        // the same place in the view.
        std::map<std::array<std::int64_t, 2>, Vec3> nearest;
        for (const Vec3& point : points) {
            const auto [place, inserted] = nearest.try_emplace(snapped(point), point);
            if (point.z > place->second.z) place->second = point;
        }
        for (const auto& [place, point] : nearest) cutBehind(point);
    }

    bool isHeaped(const Curve& curve, std::span<const double> ends) const {
        std::map<std::array<double, 3>, int> counts;
        for (const double end : ends) {
            const Vec3 cell = curve.at(end) / tolerance;
            if (++counts[{std::floor(cell.x), std::floor(cell.y), std::floor(cell.z)}] > kMostEndsInPlace)
                return true;
        }
        return false;
    }

    void cutBehind(const Vec3& point) {
        const Vec3 target = flat(point);
        for (const int stack : chordIndex->find(boundsOf(target)))
            for (const int i : stacks[stack]) cutBehind(point, chords[i]);
    }

    void cutBehind(const Vec3& point, const ChordRef& ref) {
        const auto& [owner, chord] = ref;
        const Vec3 target = flat(point), from = flat(chord->from), to = flat(chord->to);
        if (chord->bounds().min.z > point.z + tolerance ||
            distanceToSegment(target, from, to) > chord->margin + tolerance)
            return;
        const Path projection = [&](double t) {
            const CurvePoint here = owner->curve.evaluate(t);
            return CurvePoint{flat(here.point), flat(here.derivative)};
        };
        const double seed = std::lerp(chord->start(), chord->end(), fractionAlong(target, from, to));
        const double t = refineClosest(projection, target, seed, chord->range);
        if (distance(projection(t).point, target) <= tolerance) owner->cuts.push_back(t);
    }

    void cutAtCrossings(Candidate& candidate, const Chord& chord) const {
        const Bounds box = chord.bounds();
        for (const int stack : chordIndex->find(flat(box))) {
            // Its nearest chord, other than this one and its neighbours, unless that lies wholly behind.
            for (const int i : stacks[stack]) {
                const auto& [owner, other] = chords[i];
                if (owner == &candidate && std::abs(other - &chord) <= 1) continue;
                if (other->bounds().max.z >= box.min.z - tolerance) {
                    ++searched.crossings;
                    findProjectedCrossings(candidate.track.path(), chord, owner->track.path(), *other,
                                           candidate.cuts);
                }
                break;
            }
        }
    }

    void cutAtPiercings(Candidate& candidate, const Chord& chord) const {
        const Bounds box = chord.bounds();
        for (const int face : faceIndex->find(box)) {
            if (std::ranges::count(candidate.faces, facets.mesh().faces[face].face)) continue;
            for (const int i : facetIndexes[face].find(box))
                cutAtPiercings(candidate, chord, *facetsOf[face][i]);
        }
    }

    void cutAtPiercings(Candidate& candidate, const Chord& chord, const Facet& facet) const {
        ++searched.piercings;
        const auto inside = facet.clip(chord.from, chord.to, chord.margin + tolerance);
        if (!inside) return;
        const Surface& surface = facets.face(facet).surface();
        // From both ends, since a curve that grazes a face may enter and leave it over one facet.
        for (const double fraction : {inside->min, inside->max}) {
            const double seed = std::lerp(chord.range.min, chord.range.max, fraction);
            const Vec3 uv = facet.parametersNear(candidate.curve.at(seed));
            if (const auto t = piercing(candidate.curve, chord.range, seed, surface, uv))
                candidate.cuts.push_back(*t);
        }
    }

    // Ascending from end to end, without pieces too short to be decided.
    std::vector<double> distinctCuts(const Candidate& candidate) const {
        const Curve& curve = candidate.curve;
        const auto isShort = [&](double from, double to) {
            const Vec3 centre = curve.at((from + to) / 2);
            return distance(curve.at(from), centre) + distance(centre, curve.at(to)) <= 4 * tolerance;
        };
        const std::vector<double> all = breaksOf(curve.domain(), candidate.cuts, 0);
        std::vector<double> cuts{all.front()};
        for (const double cut : all)
            if (!isShort(cuts.back(), cut) && !isShort(cut, all.back())) cuts.push_back(cut);
        cuts.push_back(all.back());
        return cuts;
    }

    bool hides(const Facet& facet, const Vec3& point) const {
        if (facet.bounds().max.z <= point.z) return false;
        const auto [seed, away] = facet.parametersUnder(point);
        if (away > facet.margin + tolerance) return false;
        if (hidesNear(facet, seed, point)) return true;
        // Where the face turns away the ray meets it twice, and either meeting may be the one found.
        const auto [least, most] = std::ranges::minmax(facet.normals, {}, &Vec3::z);
        const double spread = most.z - least.z;
        return spread > 0 && least.z < spread && most.z > -spread &&
               std::ranges::any_of(facet.uv,
                                   [&](const Vec3& corner) { return hidesNear(facet, corner, point); });
    }

    bool hidesNear(const Facet& facet, const Vec3& seed, const Vec3& point) const {
        const Surface& surface = facets.face(facet).surface();
        const TrimRegion& region = facets.region(facet);
        const auto uv = parametersInLine(surface, region.box(), facet, seed, point, tolerance);
        if (!uv) return false;
        // Measured along the normal, since a ray that grazes the curve's own face leaves it only far ahead.
        const double depth = (surface.at(*uv).z - point.z) * std::abs(surface.normal(*uv).z);
        return depth > 2 * tolerance && region.locate(*uv, tolerance) != Place::Outside;
    }

    bool isHidden(const Vec3& point) const {
        return std::ranges::any_of(facets.alongZ(point),
                                   [&](const Facet* facet) { return hides(*facet, point); });
    }

    FacetIndex facets;
    std::vector<std::vector<const Facet*>> facetsOf; // each face's, in the order of `facets`
    std::deque<BoxIndex> facetIndexes;               // of their bounds, face by face
    std::optional<BoxIndex> faceIndex;               // of the bounds of each face's facets
    double tolerance;
    std::deque<Candidate> candidates;
    std::vector<ChordRef> chords;
    std::vector<std::vector<int>> stacks; // positions in `chords`
    std::optional<BoxIndex> chordIndex;   // of the stacks' bounds in the view
    double grain = 0;                     // the rounding that places in the view are taken to within
    bool crumpled = false;
};

} // namespace

std::optional<Visibility> computeVisibility(const Body& body, double tolerance, double angle,
                                            const std::function<bool(int)>& goOn) {
    constexpr int kPreparation = 40; // percent of the time
    searched = {};
    if (!body.isWithinReach(tolerance) || !goOn(0)) return std::nullopt;
    Scene scene(body, tolerance, angle);
    if (!scene.isComplete() || scene.isCrumpled()) return std::nullopt;
    Visibility result;
    for (int i = 0, reported = 0; i < scene.candidateCount(); ++i) {
        scene.classify(i, result);
        const int percent = kPreparation + (100 - kPreparation) * (i + 1) / scene.candidateCount();
        if (std::exchange(reported, percent) != percent && !goOn(percent)) return std::nullopt;
    }
    return result;
}

HiddenCurveSearches lastHiddenCurveSearches() { return searched; }

} // namespace fennick
