// Following a curve with chords, and finding closest points and crossings roughly on them, then exactly.
#include "standin/fennick/geometry/track.h"

#include <boost/container/small_vector.hpp>

#include <ranges>

namespace fennick {
namespace {

// Between the two halves of a chord: a circle gets 32 chords.
constexpr double kMaxBend = 7 * kDegree;
constexpr int kMaxDepth = 8;
constexpr int kCubic = 3;

// Below this sine two curves count as touching, since fitting errors then decide whether they cross.
constexpr double kMinCrossingSine = 1e-3;

using Pair = std::array<double, 2>;

// The fractions along two chords at which their paths may cross in projection.
std::vector<Pair> crossingSeeds(const Chord& first, const Chord& second) {
    const Vec3 a = flat(first.from), b = flat(first.to), c = flat(second.from), d = flat(second.to);
    const double determinant = crossXY(b - a, d - c), reach = first.margin + second.margin;
    std::vector<Pair> seeds;
    if (segmentsCross(a, b, c, d))
        seeds.push_back({crossXY(c - a, d - c) / determinant, crossXY(c - a, b - a) / determinant});
    // Near their ends paths may cross although the chords do not, or cross a second time.
    for (const Pair& seed : {Pair{0, fractionAlong(a, c, d)}, Pair{1, fractionAlong(b, c, d)},
                             Pair{fractionAlong(c, a, b), 0}, Pair{fractionAlong(d, a, b), 1}})
        if (distance(lerp(a, b, seed[0]), lerp(c, d, seed[1])) <= reach) seeds.push_back(seed);
    return seeds;
}

// Parameters closer than this share of a track name one place: two chords find a nearest point at their
// common end from both sides, each within its own range.
constexpr double kSamePlace = 1e-9;

// A chord's nearest point to another, for a walk.
struct Place {
    double t, distance;
};

// Of the places about as near as the nearest, the first that the walk reaches, if any.
double placeAhead(const Continuation& walk, double nearest, double nearestDistance,
                  std::span<const Place> places, double same) {
    const auto ahead = [&](double t) { return walk.descending ? walk.from - t : t - walk.from; };
    double chosen = nearest;
    for (const auto& [t, distance] : places)
        if (distance <= nearestDistance + walk.tolerance && std::abs(t - nearest) > same &&
            ahead(t) >= -same && (ahead(chosen) < -same || ahead(t) < ahead(chosen)))
            chosen = t;
    return chosen;
}

// Inside the range, so that at a corner the derivative is the chord's own and not its successor's.
double insideOf(const Interval& range, double t) {
    return std::max(range.min, std::min(t, std::nextafter(range.max, range.min)));
}

// Newton's method on both parameters. The answer is the first.
std::optional<double> refineCrossing(const Path& first, const Interval& firstRange, double s,
                                     const Path& second, const Interval& secondRange, double t) {
    for (int round = 0; round < 12; ++round) {
        s = insideOf(firstRange, s);
        t = insideOf(secondRange, t);
        const CurvePoint a = first(s), b = second(t);
        const Vec3 miss = flat(b.point - a.point);
        const double determinant = crossXY(a.derivative, b.derivative);
        if (length(miss) <= kComputedNoise * noiseAt(a.point)) {
            const double speeds = length(flat(a.derivative)) * length(flat(b.derivative));
            if (std::abs(determinant) < kMinCrossingSine * speeds) break;
            return s;
        }
        if (determinant == 0) break;
        s += crossXY(miss, b.derivative) / determinant;
        t += crossXY(miss, a.derivative) / determinant;
    }
    return std::nullopt;
}

// Of the places a step to either side of t, within the range, the nearer to the point, if it is nearer than
// `here`, the path's point at t.
std::optional<double> nearerAside(const Path& path, const Vec3& point, double t, const Vec3& here,
                                  const Interval& range, double step) {
    std::optional<double> nearer;
    double least = distanceSquared(here, point);
    for (const double next : {clampTo(range, t - step), clampTo(range, t + step)}) {
        const double away = distanceSquared(path(insideOf(range, next)).point, point);
        if (away < least) {
            nearer = next;
            least = away;
        }
    }
    return nearer;
}

} // namespace

bool samplesTellStray(const Curve& curve) { return !curve.rational && curve.knots.degree <= kCubic; }

Track::Track(Path exactPath, std::span<const double> seeds, StrayBound strayBound)
    : evaluate(std::move(exactPath)), strayBound(std::move(strayBound)) {
    followFrom(seeds);
}

Track::Track(const Curve& curve) : evaluate([&curve](double t) { return curve.evaluate(t); }), shape(&curve) {
    if (!samplesTellStray(curve))
        strayBound = [&curve](const Interval& range, const Vec3& from, const Vec3& to) {
            return curve.strayBound(range, from, to);
        };
    followFrom(subdivided(curve.knots.breaks(), std::max(1, curve.knots.degree - 1)));
}

void Track::followFrom(std::span<const double> seeds) {
    Vec3 from = at(seeds.front());
    for (std::size_t i = 1; i < seeds.size(); ++i) {
        const Vec3 to = at(seeds[i]);
        follow({{seeds[i - 1], seeds[i]}, from, to, 0}, 0);
        from = to;
    }
}

std::array<Chord, 2> Track::halves(const Chord& chord, const Vec3& centre) const {
    const double half = middle(chord.range);
    return {Chord{{chord.range.min, half}, chord.from, centre, 0},
            Chord{{half, chord.range.max}, centre, chord.to, 0}};
}

void Track::follow(Chord chord, int depth) {
    const Vec3 centre = at(middle(chord.range));
    if (depth < kMaxDepth && distanceToSegment(centre, chord.from, chord.to) > noiseAt(centre) &&
        angleBetween(centre - chord.from, chord.to - centre) > kMaxBend) {
        for (const Chord& half : halves(chord, centre)) follow(half, depth + 1);
        return;
    }
    polyline.push_back(measured(chord, centre));
}

// The path strays from the chord at its middle, and may stray further elsewhere, most of all where it has an
// inflection. Two samples tell how far a quadratic or a cubic without weights does; a curve of higher degree,
// or with weights, may bulge between them, and the track's bound, the hull of the chord's piece, tells.
//
// At the fraction s of the chord's range, such a path lies off the chord by s(1 - s)(a + b s), a vector that
// the samples at 1/4 and 1/2 fix: it reaches at most kOffsetReach times the larger of them, near s = 3/4. Its
// place along the chord, in chord lengths, is s + s(1 - s)(c + d s) likewise; where k = max(|c|, |c + d|)
// exceeds 1, the path may run back past an end, by at most (k - 1)^2 / 4k.
Chord Track::measured(Chord chord, const Vec3& centre) const {
    constexpr double kOffsetReach = 2.51;
    const Vec3 quarter = at((chord.range.min + middle(chord.range)) / 2);
    const double sag = distanceToSegment(centre, chord.from, chord.to);
    const double quarterSag = distanceToSegment(quarter, chord.from, chord.to);
    double stray = kOffsetReach * std::max(sag, quarterSag);
    const Vec3 span = chord.to - chord.from;
    if (const double squared = lengthSquared(span); squared > 0) {
        const double halfLag = dot(centre - chord.from, span) / squared - 0.5;
        const double quarterLag = dot(quarter - chord.from, span) / squared - 0.25;
        const double c = 32 / 3. * quarterLag - 4 * halfLag, d = 16 * halfLag - 64 / 3. * quarterLag;
        const double k = std::max(std::abs(c), std::abs(c + d));
        if (k > 1) stray += (k - 1) * (k - 1) / (4 * k) * std::sqrt(squared);
    }
    if (strayBound) stray = std::max(stray, strayBound(chord.range, chord.from, chord.to).value_or(stray));
    chord.margin = stray + noiseAt(centre);
    return chord;
}

double Track::closest(const Vec3& point) const { return nearest(point, nullptr); }

double Track::closest(const Vec3& point, const Continuation& walk) const { return nearest(point, &walk); }

double Track::nearest(const Vec3& point, const Continuation* walk) const {
    if (chordIndex)
        if (const std::optional<std::vector<int>> near = chordsNear(point, walk ? walk->tolerance : 0))
            return closestAmong(
                point, *near | std::views::transform([&](int i) -> const Chord& { return polyline[i]; }),
                domain(), walk);
    return closestAmong(point, std::span(polyline), domain(), walk);
}

double Track::closest(const Vec3& point, const Interval& within) const {
    // Each chord starts where the one before it ends, so those that meet the range are one run of them.
    const auto first =
        std::min(std::ranges::lower_bound(polyline, within.min, {}, &Chord::end), std::prev(polyline.end()));
    const auto last = std::max(std::ranges::upper_bound(first, polyline.end(), within.max, {}, &Chord::start),
                               std::next(first));
    const std::span run(first, last);
    // The first and last chords may reach past the range. Only where their path comes nearest beyond it, by
    // more than the parameters of the range itself are sure, is the search narrowed to the range.
    const double sure = samePlace();
    if (const double t = closestAmong(point, run, domain(), nullptr);
        t >= within.min - sure && t <= within.max + sure)
        return t;
    return closestAmong(point, run, within, nullptr);
}

// Every chord bounds how far the nearest point can be: its distance and margin, or where it reaches past the
// range, the distance of its ends within it. A chord is refined only if its path may come nearer than the
// least bound and than the nearest point found so far, or for a walk, nearer give or take its tolerance. Each
// is refined within the range, so that no point beyond it wins.
template <typename Chords>
double Track::closestAmong(const Vec3& point, const Chords& chords, const Interval& within,
                           const Continuation* walk) const {
    const Interval whole = domain();
    // Most searches are over the whole track, where every chord lies within the range.
    const bool narrowed = within.min > whole.min || within.max < whole.max;
    const auto partOf = [&](const Chord& chord) {
        if (!narrowed) return chord.range;
        return Interval{std::clamp(within.min, chord.range.min, chord.range.max),
                        std::clamp(within.max, chord.range.min, chord.range.max)};
    };
    double reach = HUGE_VAL;
    for (const Chord& chord : chords) {
        const Interval part = partOf(chord);
        reach = std::min(reach, part.min == chord.range.min && part.max == chord.range.max
                                    ? distanceToSegment(point, chord.from, chord.to) + chord.margin
                                    : std::min(distance(point, at(part.min)), distance(point, at(part.max))));
    }

    const double slack = walk ? walk->tolerance : 0;
    double best = whole.min, bestDistance = HUGE_VAL;
    boost::container::small_vector<Place, 4> places; // for a walk; most searches find one
    for (const Chord& chord : chords) {
        if (distanceToSegment(point, chord.from, chord.to) - chord.margin > reach + slack) continue;
        const Interval part = partOf(chord);
        const double seed =
            std::lerp(chord.range.min, chord.range.max, fractionAlong(point, chord.from, chord.to));
        const double t = refineClosest(evaluate, point, seed, part);
        const double away = distance(at(t), point);
        if (away < bestDistance) {
            best = t;
            bestDistance = away;
            reach = std::min(reach, away);
        }
        // The nearest of a chord at its end inside the track is no place of its own: the path comes nearer
        // in the next chord.
        if (walk && (t != part.min || t == whole.min) && (t != part.max || t == whole.max))
            places.push_back({t, away});
    }
    return walk ? placeAhead(*walk, best, bestDistance, places, samePlace()) : best;
}

double Track::samePlace() const { return kSamePlace * width(domain()); }

void Track::indexChords() {
    std::vector<Bounds> boxes;
    for (const Chord& chord : polyline) boxes.push_back(chord.bounds());
    if (!std::ranges::all_of(boxes, [](const Bounds& box) { return isFinite(box.min) && isFinite(box.max); }))
        return;
    std::vector<Vec3> ends;
    for (const Chord& chord : polyline) ends.push_back(chord.to);
    const Bounds whole = boxAround(ends);
    chordExtent = maxNorm(whole.max - whole.min) / countOf(polyline);
    chordIndex = std::make_shared<const BoxIndex>(boxes);
}

// The chords that a search of all of them would refine, ascending: those whose bounds meet the box about the
// point that reaches as far as the least bound of those found in a box grown from a chord's size, and the
// slack beyond. None where the boxes cannot tell.
std::optional<std::vector<int>> Track::chordsNear(const Vec3& point, double slack) const {
    constexpr int kMaxDoublings = 64;
    const auto around = [&](double reach) { return widened(boxAround(point, point), reach); };
    double reach = std::max(chordExtent, noiseAt(point));
    for (int doubling = 0; doubling < kMaxDoublings && std::isfinite(reach); ++doubling, reach *= 2) {
        const std::vector<int> met = chordIndex->find(around(reach));
        if (met.empty()) continue;
        double bound = HUGE_VAL;
        for (const int i : met)
            bound = std::min(bound,
                             distanceToSegment(point, polyline[i].from, polyline[i].to) + polyline[i].margin);
        // So that rounding leaves out no chord at the limit.
        constexpr double kBoundRounding = 1e-9;
        const Bounds box = around(bound * (1 + kBoundRounding) + noiseAt(point) + slack);
        if (!isFinite(box.min) || !isFinite(box.max)) return std::nullopt;
        return chordIndex->find(box);
    }
    return std::nullopt;
}

bool Track::mayPass(const Vec3& point, double reach) const {
    return std::ranges::any_of(polyline, [&](const Chord& chord) {
        return distanceToSegment(point, chord.from, chord.to) <= chord.margin + reach;
    });
}

void Track::splitAtExtremes(int axis) {
    std::vector<Chord> result;
    for (const Chord& chord : polyline) splitAtExtremes(chord, axis, 0, result);
    polyline = std::move(result);
    chordIndex.reset();
}

// The slopes at a chord's ends tell of one turn between them, or none. A curve of degree 3 or more may turn
// twice where they agree: there the chord is halved until the steps along its piece's Bezier control points
// tell that it turns once at most.
void Track::splitAtExtremes(Chord chord, int axis, int depth, std::vector<Chord>& result) const {
    if (shape && shape->knots.degree >= kCubic && depth < kMaxDepth &&
        shape->mayTurnTwice(chord.range, axis)) {
        for (const Chord& half : halves(chord, at(middle(chord.range))))
            splitAtExtremes(half, axis, depth + 1, result);
        return;
    }
    const auto slope = [&](double t) { return evaluate(t).derivative[axis]; };
    const double low = chord.range.min, high = insideOf(chord.range, chord.range.max);
    const bool turns = slope(low) * slope(high) < 0;
    if (turns) {
        const double turn = findRoot(slope, low, high);
        const Vec3 extreme = at(turn);
        result.push_back(measured({{low, turn}, chord.from, extreme, 0}));
        chord = {{turn, chord.range.max}, extreme, chord.to, 0};
    }
    // A chord that was neither halved nor cut keeps the margin it was measured with.
    result.push_back(depth > 0 || turns ? measured(chord) : chord);
}

// Gauss-Newton; a step that brings the path no nearer is halved. Where the walk takes no step from where it
// stands, as where the path stands still there or the point lies square to it at a maximum of distance, it
// goes on from a place a little to either side that is nearer, if there is one.
double refineClosest(const Path& path, const Vec3& point, double t, const Interval& range) {
    // A path may stand still at its end, where Newton's method would too: the walk starts this share of the
    // range it is given inside either end.
    constexpr double kEndOffset = 1e-9;
    constexpr double kAside = 1.0 / 16; // of the range
    const double offset = kEndOffset * width(range);
    t = std::min(std::max(t, range.min + offset), range.max - offset);
    CurvePoint here = path(t);
    double damping = 1;
    bool moved = false; // since the walk began or last stepped aside
    for (int round = 0; round < 80; ++round) {
        const double speed = lengthSquared(here.derivative);
        const double full = speed > 0 ? dot(point - here.point, here.derivative) / speed : 0;
        bool arrived = full == 0;
        if (!arrived) {
            const double next = clampTo(range, t + damping * std::clamp(full, -width(range), width(range)));
            const CurvePoint there = path(insideOf(range, next));
            arrived = distance(there.point, here.point) <= noiseAt(point);
            if (distanceSquared(there.point, point) <= distanceSquared(here.point, point)) {
                t = next;
                here = there;
                damping = 1;
                moved = moved || !arrived;
            } else {
                damping /= 2;
            }
        }
        if (!arrived) continue;
        const std::optional<double> aside =
            moved ? std::nullopt : nearerAside(path, point, t, here.point, range, kAside * width(range));
        if (!aside) break;
        t = *aside;
        here = path(insideOf(range, t));
        damping = 1;
    }
    return t;
}

void findProjectedCrossings(const Path& first, const Chord& firstChord, const Path& second,
                            const Chord& secondChord, std::vector<double>& found) {
    const Interval &firstRange = firstChord.range, &secondRange = secondChord.range;
    for (const auto& [s, t] : crossingSeeds(firstChord, secondChord))
        if (const auto crossing =
                refineCrossing(first, firstRange, std::lerp(firstRange.min, firstRange.max, s), second,
                               secondRange, std::lerp(secondRange.min, secondRange.max, t)))
            found.push_back(*crossing);
}

} // namespace fennick
