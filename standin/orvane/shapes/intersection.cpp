// Where curves of any class meet in space. Both are sampled, and their chords kept in a tree of runs of
// neighbouring chords; walking the two trees together finds the pairs of chords that come near each other,
// and from each such pair a damped Gauss-Newton descent, kept to the two chords' stretches of the curves,
// finds the closest approach of the true curves there. Approaches within the tolerance that belong together
// become one contact. The cost grows with the chords that come near the other curve, not with the product of
// the counts.
#include "standin/orvane/shapes/intersection.h"

#include "common/objects.h"
#include "host/curves.h"
#include "host/geometry.h"
#include "host/shapes.h"
#include "standin/orvane/shapes/basics.h"
#include "standin/orvane/shapes/classes.h"
#include "standin/orvane/shapes/members.h"
#include "standin/orvane/shapes/sampling.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <span>
#include <unordered_map>

namespace standin {
namespace {

// At a tangency the descent only halves the error in each step.
constexpr int kMaxDescentSteps = 60;
constexpr int kMaxStepHalvings = 20;
constexpr int kProjectionSteps = 8;

// An end of a curve is preferred to a neighbouring approach unless that is closer by this share of the
// tolerance.
constexpr double kEndPreference = 1e-3;

constexpr double kSegmentTolerance = 1e-9; // of hostIntersectObjectSegment, as a fraction of the sizes

// Where curves touch, the closest place found lies where they agree to rounding, and there their directions
// have turned apart by about the square root of the rounding times their curvature: far less than this sine.
// Curves that cross at a smaller angle agree along as long a stretch as curves that touch.
constexpr double kTangencySine = 1e-6;
// The steps, as parameters, to either side of such a place from which the turning of the directions is
// measured, and the farthest that the middle of the stretch is sought. The directions are known to about
// fifteen digits; across the steps they turn apart by about a ten-millionth times the curvature.
constexpr double kTangencyStep = 1e-7, kTangencyReach = 1e-4;
// Descents from either side end where crossing curves agree to rounding, a stretch of a few digits of the
// parameter at most unless they cross at a small angle; curves that touch agree along about 1e-8 of it.
constexpr double kCrossingSpread = 1e-12;
// Directions that turn apart by no more than this across those steps are parallel to their rounding: the
// curves run together there.
constexpr double kLeastTurn = 1e-12;
// A place is as close as another when its gap exceeds the other's by no more than the rounding of its point.
constexpr double kPointRounding = 1e-13;

// Contacts compared one by one with those found before them, and no more than this.
constexpr std::size_t kFewContacts = 32;

// The chords of a leaf of a curve's tree of runs: a few, so that the tree costs little beside the samples.
constexpr std::size_t kChordsPerLeaf = 4;

// Two curves meet where they come within the least tolerance of the pair (the one asked, or a share of the
// smaller curve's size where that is finer), raised where the doubles cannot tell the curves apart so finely:
// to the rounding of the coordinates where they meet, which their closest approach reaches, and of the
// parameters there. A step of a parameter's last digit moves a point by the curve's speed times the step, and
// the point is the sum of terms as large as the speed: near the middle of a long line through the origin,
// that is far coarser than the coordinates there. Both are taken where the curves meet, never from the
// farthest coordinate of either curve, so that a small curve beside a long one is told apart at its own size.
constexpr double kCoordinateRounding = 1e-14;
// A parameter within 0 and 1 is rounded to 1.1e-16 at most; this allows a few such steps and the rounding of
// the sum.
constexpr double kParameterRounding = 1e-15;

class PairTolerance {
public:
    explicit PairTolerance(double least) : least(least) {}

    // At a place where the curves run at these speeds, summed.
    double at(const Vec3& point, double speeds) const { return raised(maxNorm(point), speeds); }
    // The widest anywhere in a box, so that a test by it misses no place of the box.
    double widestIn(const Bounds& box, double speeds) const {
        return raised(std::max(maxNorm(box.min), maxNorm(box.max)), speeds);
    }
    // The finest anywhere in a box, so that what holds by it holds at every place of the box.
    double finestIn(const Bounds& box, double speeds) const {
        double nearest = 0;
        for (int axis = 0; axis < 3; ++axis)
            nearest = std::max(nearest, std::max({box.min[axis], -box.max[axis], 0.0}));
        return raised(nearest, speeds);
    }

    double least;

private:
    double raised(double coordinate, double speeds) const {
        return std::max(least, kCoordinateRounding * coordinate + kParameterRounding * speeds);
    }
};

bool areNear(const Bounds& a, const Bounds& b, double reach) {
    for (int axis = 0; axis < 3; ++axis)
        if (!(a.min[axis] <= b.max[axis] + reach && b.min[axis] <= a.max[axis] + reach)) return false;
    return true;
}

Bounds unionOf(Bounds a, const Bounds& b) {
    extend(a, b);
    return a;
}

// Two contacts are one within the finer of their tolerances.
bool areOne(const Contact& a, const Contact& b) {
    return measuredDistance(a.point, b.point) <= std::min(a.tolerance, b.tolerance);
}

// The two sides of a seam, and neighbouring children of a container, report the same point.
void addIfNew(const Contact& contact, std::vector<Contact>& known) {
    if (std::ranges::none_of(known, [&](const Contact& other) { return areOne(other, contact); }))
        known.push_back(contact);
}

// The contacts found so far, in order. Past a few, each is also filed in a grid of cubes whose width is the
// least power of two at least its tolerance, so that a new contact is compared only with those in the cubes
// around its own in each grid in use: a contact that is one with it lies within its tolerance, and so in one
// of those cubes, however much wider the tolerance of a pair far out is than that of a pair near the origin.
class KnownContacts {
public:
    void addIfNew(const Contact& contact) {
        if (found.size() < kFewContacts) {
            if (std::ranges::any_of(found, [&](const Contact& known) { return areOne(known, contact); }))
                return;
            found.push_back(contact);
            if (found.size() == kFewContacts)
                for (std::size_t index = 0; index < found.size(); ++index) file(index);
            return;
        }
        for (const int level : levels)
            if (isKnownAround(level, contact)) return;
        found.push_back(contact);
        file(found.size() - 1);
    }

    std::vector<Contact> take() { return std::move(found); }

private:
    struct Cube {
        int level;
        std::array<std::int64_t, 3> index;
        bool operator==(const Cube&) const = default;
    };
    struct CubeHash {
        std::size_t operator()(const Cube& cube) const {
            std::size_t hash = std::hash<int>{}(cube.level);
            for (const std::int64_t index : cube.index)
                hash = hash * 0x9E3779B97F4A7C15u + std::hash<std::int64_t>{}(index);
            return hash;
        }
    };

    // The power of two of the cubes that hold a contact of this tolerance.
    static int levelOf(double tolerance) {
        constexpr int kFinest =
            std::numeric_limits<double>::min_exponent - std::numeric_limits<double>::digits;
        if (!(tolerance > 0)) return kFinest;
        int level = 0;
        std::frexp(tolerance, &level);
        return level;
    }

    // Far out, all points share the outermost cubes, which is slower but still finds every neighbour.
    static Cube cubeOf(int level, const Vec3& point) {
        constexpr double kOutermost = 0x1p62;
        Cube cube{level, {}};
        for (int axis = 0; axis < 3; ++axis) {
            const double index = std::floor(std::ldexp(point[axis], -level));
            cube.index[static_cast<std::size_t>(axis)] =
                std::isnan(index) ? 0 : static_cast<std::int64_t>(std::clamp(index, -kOutermost, kOutermost));
        }
        return cube;
    }

    void file(std::size_t index) {
        const int level = levelOf(found[index].tolerance);
        if (std::ranges::find(levels, level) == levels.end()) levels.push_back(level);
        cubes[cubeOf(level, found[index].point)].push_back(index);
    }

    bool isKnownAround(int level, const Contact& contact) const {
        const Cube home = cubeOf(level, contact.point);
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy)
                for (std::int64_t dz = -1; dz <= 1; ++dz) {
                    const Cube cube{level, {home.index[0] + dx, home.index[1] + dy, home.index[2] + dz}};
                    const auto members = cubes.find(cube);
                    if (members != cubes.end() &&
                        std::ranges::any_of(members->second,
                                            [&](std::size_t index) { return areOne(found[index], contact); }))
                        return true;
                }
        return false;
    }

    std::vector<Contact> found;
    std::vector<int> levels; // of the grids in use: as many as the tolerances' powers of two, a few
    std::unordered_map<Cube, std::vector<std::size_t>, CubeHash> cubes;
};

// The distance between two segments, at the pair of their points that come nearest: where the lines through
// them do, or else with one of the four ends (the method of Ericson's Real-Time Collision Detection). The
// products of four lengths would overflow or vanish far from a unit, so it measures in units of the largest.
double segmentsDistance(const Vec3& startA, const Vec3& endA, const Vec3& startB, const Vec3& endB) {
    const double unit = std::max({maxNorm(endA - startA), maxNorm(endB - startB), maxNorm(startA - startB)});
    if (!(unit > 0)) return 0;
    if (!std::isfinite(unit)) return 0; // too large to measure: taken as near
    const Vec3 alongA = (endA - startA) / unit, alongB = (endB - startB) / unit,
               between = (startA - startB) / unit;
    const double a = lengthSquared(alongA), e = lengthSquared(alongB), f = dot(alongB, between);
    if (a == 0) return measuredSegmentDistance(startB, endB, startA);
    if (e == 0) return measuredSegmentDistance(startA, endA, startB);
    const double b = dot(alongA, alongB), c = dot(alongA, between), denominator = a * e - b * b;
    double s = denominator > 0 ? std::clamp((b * f - c * e) / denominator, 0.0, 1.0) : 0.0;
    double t = (b * s + f) / e;
    if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0, 1.0);
    } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0, 1.0);
    }
    return length(between + alongA * s - alongB * t) * unit;
}

// How fast a curve runs along a chord: its length, and as far again as the curve may stray on either side,
// over its span of parameter.
double speedAlong(const CurveSample& start, const CurveSample& end, double slack) {
    const double span = end.t - start.t;
    return span > 0 ? (measuredDistance(start.point, end.point) + 2 * slack) / span : 0.0;
}

struct Chord {
    CurveSample start, end;
    Bounds box;
    double slack;          // the curve strays no farther from the chord, or from the box of joined ones
    double speed;          // of the curve along it, or the fastest of joined ones
    bool isJoined = false; // of several, so that the curve may stray from the chord itself by more

    double span() const { return end.t - start.t; }
    // Where the curves over two chords may come: within the tolerance anywhere in their boxes and the two
    // slacks.
    double reach(const Chord& other, const PairTolerance& tolerance) const {
        return tolerance.widestIn(unionOf(box, other.box), speed + other.speed) + slack + other.slack;
    }
    // A long slanting chord has a large box; this tells that most of what lies in it is still far away.
    bool mayReach(const Chord& other, double reach) const {
        if (isJoined || other.isJoined) return true;
        return segmentsDistance(start.point, end.point, other.start.point, other.end.point) <= reach;
    }
    double parameterNear(const Vec3& point) const {
        return std::lerp(start.t, end.t, measuredSegmentParameter(start.point, end.point, point));
    }
};

// A run of neighbouring chords, from sample `first` to sample `last`, with the box of its chords. A run of
// more than a leaf's chords is split in the middle into the two that follow it.
struct Run {
    std::size_t first, last;
    Bounds box;
    double slack, speed;    // the largest of its chords
    std::size_t halves = 0; // the index of the first half; the second comes right after it

    bool isLeaf() const { return halves == 0; }
    std::size_t chords() const { return last - first; }
};

double diagonal(const Bounds& box) { return measuredDistance(box.min, box.max); }

// Where two lines come nearest, as parameters along their directions, worked out in units of the largest
// of the numbers, since the products of four lengths would overflow or vanish far from a unit.
std::optional<std::pair<double, double>> nearestLineParameters(const Vec3& pointA, const Vec3& directionA,
                                                               const Vec3& pointB, const Vec3& directionB) {
    const Vec3 between = pointA - pointB;
    const double unit = std::max({maxNorm(directionA), maxNorm(directionB), maxNorm(between)});
    if (!(unit > 0) || !std::isfinite(unit)) return std::nullopt;
    const double scale = unit > 1e-60 && unit < 1e60 ? 1 : 1 / unit;
    double s = 0, t = 0;
    if (hostNearestLinePoints(between * scale, directionA * scale, {}, directionB * scale, &s, &t, nullptr,
                              nullptr) != 0 ||
        !std::isfinite(s) || !std::isfinite(t))
        return std::nullopt;
    return std::pair{s, t};
}

// The change of parameter that takes a point along the tangent `direction`, nearest to where `towards` leads;
// none along a tangent of nothing.
double stepAlong(const Vec3& direction, const Vec3& towards) {
    const double step = measuredShareAlong(direction, towards);
    return std::isfinite(step) ? step : 0.0;
}

// The power of two in which a search measures. Curves within this of the origin are measured in the world's
// unit; farther out, a difference, a diagonal or a derivative of theirs may leave the doubles, and the unit
// is about the size of their farthest coordinate. Within it, a chord that stands in for a derivative, ten
// million times as long as the step between its ends, stays within the doubles too.
constexpr double kWorldUnitReach = 0x1p990;

struct Unit {
    double size = 1, inverse = 1;

    explicit Unit(std::span<const Bounds> boxes) {
        double farthest = 0;
        for (const Bounds& box : boxes) farthest = std::max({farthest, maxNorm(box.min), maxNorm(box.max)});
        if (!(farthest >= kWorldUnitReach) || !std::isfinite(farthest)) return;
        size = powerOfTwoAtMost(farthest);
        inverse = 1 / size;
    }
};

// A curve on which the search moves: it stops at the ends, or goes round when the curve is closed. Its points
// and tangents are in the search's unit.
class Track {
public:
    // The box is the curve's, which the caller has already.
    Track(ObjectHeader* curve, const Bounds& box, const Unit& unit)
        : curve(curve), inverseUnit(unit.inverse), inWorldUnit(unit.inverse == 1),
          closed(endsWhereItStarts(curve, box)), sampled(sampleCurve(curve, box)) {
        if (!inWorldUnit) inUnits(sampled);
        speeds.reserve(sampled.samples.size());
        for (std::size_t i = 1; i < sampled.samples.size(); ++i)
            speeds.push_back(
                speedAlong(sampled.samples[i - 1], sampled.samples[i], sampled.samples[i].slack));
        runs.reserve(2 * (sampled.samples.size() / kChordsPerLeaf + 1));
        runs.push_back({});
        runs[0] = runOf(0, sampled.samples.size() - 1);
    }

    Vec3 point(double t) const { return inWorldUnit ? pointAt(curve, t) : pointAt(curve, t) * inverseUnit; }
    // Where the derivative is beyond the doubles, a short chord's slope stands in for it. The sum of its
    // coordinates tells: it is not finite where one of them is not, and otherwise only for a derivative near
    // the largest double, for which the chord serves as well.
    Vec3 tangent(double t) const {
        const Vec3 derivative = inWorldUnit ? tangentAt(curve, t) : tangentAt(curve, t) * inverseUnit;
        return std::isfinite(derivative.x + derivative.y + derivative.z) ? derivative : chordSlope(t);
    }
    double slack() const { return sampled.slack; }

    double confine(double t) const { return closed ? t - std::floor(t) : std::clamp(t, 0.0, 1.0); }
    bool isClosed() const { return closed; }
    bool isEnd(double t) const { return !closed && (t == 0 || t == 1); }
    double halfway(double a, double b) const {
        return confine((a + b) / 2 + (closed && std::abs(a - b) > 0.5 ? 0.5 : 0.0));
    }

    const Run& root() const { return runs[0]; }
    const Run& run(std::size_t index) const { return runs[index]; }

    Chord chord(std::size_t first) const {
        const CurveSample &start = sampled.samples[first], &end = sampled.samples[first + 1];
        return {start, end, segmentBounds(start.point, end.point), end.slack, speeds[first]};
    }
    // The run as one chord, whose box holds the curve over all of it.
    Chord joined(const Run& run) const {
        return {sampled.samples[run.first],
                sampled.samples[run.last],
                run.box,
                run.slack,
                run.speed,
                run.chords() > 1};
    }

private:
    [[gnu::cold]] Vec3 chordSlope(double t) const {
        const auto [low, high] = chordAcross(t);
        return (point(high) - point(low)) / (high - low);
    }

    [[gnu::cold]] void inUnits(CurveSamples& samples) const {
        for (CurveSample& sample : samples.samples) {
            sample.point *= inverseUnit;
            sample.slack *= inverseUnit;
        }
        samples.slack *= inverseUnit;
    }

    Run runOf(std::size_t first, std::size_t last) {
        if (last - first <= kChordsPerLeaf) {
            Bounds box = boundsOf(sampled.samples[first].point);
            double slack = 0, speed = 0;
            for (std::size_t i = first + 1; i <= last; ++i) {
                const CurveSample& end = sampled.samples[i];
                extend(box, end.point);
                slack = std::max(slack, end.slack);
                speed = std::max(speed, speeds[i - 1]);
            }
            return {first, last, box, slack, speed};
        }
        const std::size_t middle = first + (last - first) / 2, halves = runs.size();
        runs.resize(halves + 2);
        runs[halves] = runOf(first, middle);
        runs[halves + 1] = runOf(middle, last);
        const Run &left = runs[halves], &right = runs[halves + 1];
        return {first,
                last,
                unionOf(left.box, right.box),
                std::max(left.slack, right.slack),
                std::max(left.speed, right.speed),
                halves};
    }

    ObjectHeader* curve;
    double inverseUnit;
    bool inWorldUnit;
    bool closed;
    CurveSamples sampled;
    std::vector<double> speeds; // along each chord
    std::vector<Run> runs;      // the whole curve first
};

class CurvePair {
public:
    CurvePair(const Track& first, const Track& second, const PairTolerance& tolerance)
        : first(first), second(second), tolerance(tolerance) {}

    // A stretch through the seam of a closed first curve, as at a tangency there, is found as two, at the
    // two ends of the order: they are one.
    void addContacts(KnownContacts& found) const {
        std::vector<Contact> approaches = findApproaches();
        std::ranges::sort(approaches, {}, &Contact::onFirst);
        const auto endOfStretch = [&](auto start) {
            auto end = start + 1;
            while (end != approaches.end() && stayTogether(end[-1], *end)) ++end;
            return end;
        };
        auto start = approaches.begin();
        std::vector<Contact> acrossSeam;
        if (first.isClosed() && !approaches.empty()) {
            const auto firstEnd = endOfStretch(start);
            auto last = approaches.end() - 1;
            while (last > firstEnd && stayTogether(last[-1], *last)) --last;
            if (firstEnd != approaches.end() && stayTogether(approaches.back(), approaches.front(), true)) {
                acrossSeam.assign(last, approaches.end());
                acrossSeam.insert(acrossSeam.end(), approaches.begin(), firstEnd);
                approaches.erase(last, approaches.end());
                start = approaches.begin() + (firstEnd - approaches.begin());
            }
        }
        std::vector<Contact> seamContacts =
            acrossSeam.empty() ? std::vector<Contact>{} : representatives(acrossSeam);
        std::ranges::sort(seamContacts, {}, &Contact::onFirst);
        auto seam = seamContacts.begin();
        for (; start != approaches.end();) {
            const auto end = endOfStretch(start);
            for (const Contact& contact : representatives({start, end})) {
                for (; seam != seamContacts.end() && seam->onFirst < contact.onFirst; ++seam)
                    found.addIfNew(*seam);
                found.addIfNew(contact);
            }
            start = end;
        }
        for (; seam != seamContacts.end(); ++seam) found.addIfNew(*seam);
    }

private:
    struct Step {
        double onFirst, onSecond;
    };

    // The stretches of the two curves that a descent keeps to: those of a pair of chords.
    struct Window {
        double firstLow, firstHigh, secondLow, secondHigh;

        Window(const Chord& a, const Chord& b)
            : firstLow(a.start.t), firstHigh(a.end.t), secondLow(b.start.t), secondHigh(b.end.t) {}
        bool isBlocked(double s, double t, const Step& step) const {
            return (s == firstLow && step.onFirst < 0) || (s == firstHigh && step.onFirst > 0) ||
                   (t == secondLow && step.onSecond < 0) || (t == secondHigh && step.onSecond > 0);
        }
        // A window lies within the parameters of both curves, and its ends stay where they are: the end of a
        // closed curve is not taken round to its start, which would lie at the other end of the window.
        double onFirstWithin(double s) const { return std::clamp(s, firstLow, firstHigh); }
        double onSecondWithin(double t) const { return std::clamp(t, secondLow, secondHigh); }
    };

    // Where a descent stands: the parameters, the points of both curves there and the gap between them.
    // Evaluating the curves is most of the search's cost, so each point is worked out once, and again only
    // where its parameter moves.
    struct Place {
        double s, t;
        Vec3 onFirst, onSecond;
        double gap;

        Place(double s, const Vec3& onFirst, double t, const Vec3& onSecond)
            : s(s), t(t), onFirst(onFirst), onSecond(onSecond), gap(measuredDistance(onFirst, onSecond)) {}
        Contact contact() const { return {s, t, onFirst, gap, 0}; }
    };

    Place placeIn(const Window& window, double s, double t) const {
        s = window.onFirstWithin(s);
        t = window.onSecondWithin(t);
        return {s, first.point(s), t, second.point(t)};
    }

    // A place that starts from a sample of one curve, whose point is known.
    Place placeFrom(const Window& window, const CurveSample& onFirst, double t) const {
        t = window.onSecondWithin(t);
        return {onFirst.t, onFirst.point, t, second.point(t)};
    }
    Place placeFrom(const Window& window, double s, const CurveSample& onSecond) const {
        s = window.onFirstWithin(s);
        return {s, first.point(s), onSecond.t, onSecond.point};
    }

    // The place at parameters within the window that a step from `from` leads to.
    Place movedFrom(const Place& from, double s, double t) const {
        return {s, s == from.s ? from.onFirst : first.point(s), t,
                t == from.t ? from.onSecond : second.point(t)};
    }

    // Starting from all four ends finds both crossings where one chord is cut twice, and contacts at curve
    // ends. Where a corner of a curve lies in the stretch, its tangents at the ends may lead away from a
    // crossing between them: then the descent starts where the chords cross.
    std::vector<Contact> findApproaches() const {
        if (!std::isfinite(tolerance.least + first.slack() + second.slack()))
            return {}; // too large to measure, and every pair of chords would be tried
        std::vector<Contact> approaches;
        forEachNearPair([&](const Chord& a, const Chord& b) {
            const Window window(a, b);
            const std::size_t before = approaches.size();
            const auto descendFrom = [&](const Place& start) {
                const Contact contact = descend(start, window, {a.span(), b.span()});
                const double within = tolerance.at(contact.point, a.speed + b.speed);
                if (contact.gap <= within)
                    approaches.push_back({first.confine(contact.onFirst), second.confine(contact.onSecond),
                                          contact.point, contact.gap, within});
            };
            for (const CurveSample& end : {a.start, a.end})
                descendFrom(placeFrom(window, end, b.parameterNear(end.point)));
            for (const CurveSample& end : {b.start, b.end})
                descendFrom(placeFrom(window, a.parameterNear(end.point), end));
            if (approaches.size() == before)
                if (const std::optional<Step> crossing = chordsCrossing(a, b))
                    descendFrom(placeIn(window, crossing->onFirst, crossing->onSecond));
        });
        return approaches;
    }

    // Where the two chords come nearest, when they are not parallel, as parameters of the curves.
    static std::optional<Step> chordsCrossing(const Chord& a, const Chord& b) {
        const auto along = nearestLineParameters(a.start.point, a.end.point - a.start.point, b.start.point,
                                                 b.end.point - b.start.point);
        if (!along) return std::nullopt;
        const auto [alongA, alongB] = *along;
        if (!(alongA >= 0 && alongA <= 1 && alongB >= 0 && alongB <= 1)) return std::nullopt;
        return Step{std::lerp(a.start.t, a.end.t, alongA), std::lerp(b.start.t, b.end.t, alongB)};
    }

    // Visits the pairs of chords, one of each curve, that may come within the reach, by walking the two trees
    // of runs together and leaving every pair of runs whose boxes are farther apart. Where two runs lie
    // wholly within the tolerance of each other, as all of curves much smaller than the tolerance do, each is
    // one chord: every place of one is then an approach to every place of the other, and their ends stand for
    // all of them.
    template <class Visit>
    void forEachNearPair(const Visit& visit) const {
        std::vector<std::pair<const Run*, const Run*>> pending{{&first.root(), &second.root()}};
        while (!pending.empty()) {
            const auto [a, b] = pending.back();
            pending.pop_back();
            const Bounds both = unionOf(a->box, b->box);
            const double slacks = a->slack + b->slack, speeds = a->speed + b->speed;
            if (!areNear(a->box, b->box, tolerance.widestIn(both, speeds) + slacks)) continue;
            if (diagonal(both) + slacks <= tolerance.finestIn(both, speeds)) {
                visit(first.joined(*a), second.joined(*b));
            } else if (a->isLeaf() && b->isLeaf()) {
                visitChords(*a, *b, visit);
            } else if (b->isLeaf() || (!a->isLeaf() && a->chords() >= b->chords())) {
                pending.push_back({&first.run(a->halves + 1), b});
                pending.push_back({&first.run(a->halves), b});
            } else {
                pending.push_back({a, &second.run(b->halves + 1)});
                pending.push_back({a, &second.run(b->halves)});
            }
        }
    }

    template <class Visit>
    void visitChords(const Run& runA, const Run& runB, const Visit& visit) const {
        for (std::size_t i = runA.first; i < runA.last; ++i) {
            const Chord a = first.chord(i);
            for (std::size_t j = runB.first; j < runB.last; ++j) {
                const Chord b = second.chord(j);
                const double reach = a.reach(b, tolerance);
                if (areNear(a.box, b.box, reach) && a.mayReach(b, reach)) visit(a, b);
            }
        }
    }

    // Both curves move if that helps. Where they are parallel, or one is at the end of its stretch, one moves
    // alone. The tangents at a place serve all three tries.
    Contact descend(Place here, const Window& window, const Step& longest) const {
        for (int i = 0; i < kMaxDescentSteps && here.gap > 0; ++i) {
            const Vec3 tangentA = first.tangent(here.s), tangentB = second.tangent(here.t);
            if (!advance(here, window, jointStep(here, tangentA, tangentB, window), longest) &&
                !advance(here, window, {0, stepAlong(tangentB, here.onFirst - here.onSecond)}, longest) &&
                !advance(here, window, {stepAlong(tangentA, here.onSecond - here.onFirst), 0}, longest))
                break;
        }
        return here.contact();
    }

    // To where the two tangents come nearest; no step where there is no such place, or the end of a stretch
    // is in the way.
    static Step jointStep(const Place& here, const Vec3& tangentA, const Vec3& tangentB,
                          const Window& window) {
        const auto along = nearestLineParameters(here.onFirst, tangentA, here.onSecond, tangentB);
        const Step step = along ? Step{along->first, along->second} : Step{};
        return window.isBlocked(here.s, here.t, step) ? Step{} : step;
    }

    // Takes as much of the step as narrows the gap; false when no part of it does.
    bool advance(Place& here, const Window& window, const Step& step, const Step& longest) const {
        double share = 1 / std::max({1.0, std::abs(step.onFirst) / longest.onFirst,
                                     std::abs(step.onSecond) / longest.onSecond});
        for (int i = 0; i < kMaxStepHalvings; ++i, share /= 2) {
            const double s = window.onFirstWithin(here.s + share * step.onFirst),
                         t = window.onSecondWithin(here.t + share * step.onSecond);
            if (s == here.s && t == here.t) break;
            const Place there = movedFrom(here, s, t);
            if (there.gap < here.gap) {
                here = there;
                return true;
            }
        }
        return false;
    }

    // True when the curves are still within the tolerance halfway between two neighbouring approaches, or,
    // through the seam, between the last and the first.
    bool stayTogether(const Contact& a, const Contact& b, bool throughSeam = false) const {
        const Vec3 middle =
            first.point(throughSeam ? first.halfway(a.onFirst, b.onFirst) : (a.onFirst + b.onFirst) / 2);
        double t = second.halfway(a.onSecond, b.onSecond);
        return projectOnSecond(middle, t, std::max(a.tolerance, b.tolerance));
    }

    // Newton's steps of t, of the second curve, towards the foot of the point: until t no longer moves, for
    // kProjectionSteps at most, or until the second curve at t lies within `reach` of the point. Whether it
    // came within reach.
    bool projectOnSecond(const Vec3& point, double& t, double reach) const {
        for (int i = 0; i < kProjectionSteps; ++i) {
            const Vec3 onSecond = second.point(t);
            if (measuredDistance(point, onSecond) <= reach) return true;
            const double next = second.confine(t + stepAlong(second.tangent(t), point - onSecond));
            if (next == t) return false;
            t = next;
        }
        return false;
    }

    // A stretch that runs from one end of a curve to another is given by those ends, any other by its closest
    // place.
    std::vector<Contact> representatives(std::span<const Contact> stretch) const {
        const auto isAtEnd = [&](const Contact& c) {
            return first.isEnd(c.onFirst) || second.isEnd(c.onSecond);
        };
        std::vector<Contact> ends;
        for (const Contact& contact : stretch)
            if (isAtEnd(contact)) addIfNew(contact, ends);
        if (ends.size() > 1) return ends;
        const Contact& closest = *std::ranges::min_element(stretch, {}, [&](const Contact& contact) {
            return contact.gap - (isAtEnd(contact) ? kEndPreference * contact.tolerance : 0.0);
        });
        return {!isAtEnd(closest) && mayTouch(stretch, closest) ? centredTangency(closest) : closest};
    }

    // Whether the curves may touch at the closest place of the stretch: the places as close as it spread
    // along the first curve beyond where crossing curves agree, but within the reach of a tangency's middle,
    // and not along a stretch where the curves run together.
    bool mayTouch(std::span<const Contact> stretch, const Contact& closest) const {
        double farthest = 0;
        for (const Contact& contact : stretch) {
            if (!isAsClose(contact.gap, closest.gap, contact.point)) continue;
            const double apart = std::abs(contact.onFirst - closest.onFirst);
            farthest = std::max(farthest, std::min(apart, first.isClosed() ? 1 - apart : apart));
        }
        return farthest > kCrossingSpread && farthest <= kTangencyReach;
    }

    static bool isAsClose(double gap, double closestGap, const Vec3& point) {
        return gap <= closestGap + kPointRounding * maxNorm(point);
    }

    // Where two curves touch, they agree to rounding along a stretch about the square root of the rounding
    // long (1e-8 of their size), and the closest place found may lie anywhere on it. Their directions turn
    // apart in proportion to the distance from where they touch, though, so the middle of the stretch is
    // where they are parallel: one secant step on the difference of their directions, from a step to either
    // side, finds it. Where the curves cross, or the middle is not as close as the place found, that place
    // stays.
    [[gnu::cold]] Contact centredTangency(const Contact& closest) const {
        const Vec3 alongFirst = measuredUnit(first.tangent(closest.onFirst)),
                   alongSecond = measuredUnit(second.tangent(closest.onSecond));
        if (!(measuredLength(cross(alongFirst, alongSecond)) <= kTangencySine)) return closest;
        const double sense = dot(alongFirst, alongSecond) < 0 ? -1.0 : 1.0;
        const auto turnAt = [&](double offset) { return turnNear(closest, offset, sense); };
        const std::optional<Turn> before = turnAt(-kTangencyStep), after = turnAt(kTangencyStep);
        if (!before || !after) return closest;
        const Vec3 across = after->apart - before->apart;
        if (!(measuredLength(across) > kLeastTurn)) return closest;
        const double gBefore = dot(before->apart, across), gAfter = dot(after->apart, across);
        if (!(gAfter > gBefore)) return closest;
        const double offset =
            before->offset - gBefore * (after->offset - before->offset) / (gAfter - gBefore);
        if (!(std::abs(offset) <= kTangencyReach)) return closest;
        const std::optional<Turn> middle = turnAt(offset);
        if (!middle) return closest;
        const double gap = measuredDistance(middle->point, second.point(middle->t));
        if (!isAsClose(gap, closest.gap, middle->point)) return closest;
        return {middle->s, middle->t, middle->point, gap, closest.tolerance};
    }

    // A place of the first curve near a tangency, the foot of its point on the second, and how far apart the
    // directions of the two have turned there; none beyond an end of the first.
    struct Turn {
        double offset, s, t;
        Vec3 point, apart;
    };

    std::optional<Turn> turnNear(const Contact& closest, double offset, double sense) const {
        const double s = closest.onFirst + offset;
        if (!first.isClosed() && !(s >= 0 && s <= 1)) return std::nullopt;
        const double onFirst = first.confine(s);
        Turn turn{offset, onFirst, closest.onSecond, first.point(onFirst), {}};
        const Vec3 alongSecond = footOnSecond(turn.point, turn.t);
        turn.apart = measuredUnit(first.tangent(turn.s)) - measuredUnit(alongSecond) * sense;
        return turn;
    }

    // Moves t, of the second curve, to where it comes nearest the point, and gives the tangent there.
    Vec3 footOnSecond(const Vec3& point, double& t) const {
        projectOnSecond(point, t, -std::numeric_limits<double>::infinity());
        return second.tangent(t);
    }

    const Track &first, &second;
    PairTolerance tolerance;
};

// The least tolerance of two curves: the one asked, or the share of the smaller curve's size where that is
// finer. A curve that is a point meets another at one place at most.
double leastTolerance(double asked, double shareOfSize, const Bounds& a, const Bounds& b) {
    const auto sizeOf = [](const Bounds& box) {
        const double size = diagonal(box);
        return size > 0 ? size : std::numeric_limits<double>::infinity();
    };
    return std::min(asked, shareOfSize * std::min(sizeOf(a), sizeOf(b)));
}

// Whether two curves may meet, told from their boxes before either is sampled. Their speeds are not known
// yet: this allows speeds up to this many times the farthest coordinate of the two, more than a line, a
// circle or an ellipse reaches; only a curve that runs back and forth along its box many times goes faster,
// and its parameters' rounding then lies far within the tolerance of any curve of a drawing's size.
constexpr double kFastestOverFarthest = 16;

bool mayMeet(const Bounds& a, const Bounds& b, double least) {
    const double farthest = std::max({maxNorm(a.min), maxNorm(a.max), maxNorm(b.min), maxNorm(b.max)});
    const PairTolerance tolerance(least);
    return areNear(a, b, tolerance.widestIn(unionOf(a, b), kFastestOverFarthest * farthest));
}

[[gnu::cold]] void inWorldUnits(std::span<Contact> contacts, const Unit& unit) {
    for (Contact& contact : contacts) {
        contact.point *= unit.size;
        contact.gap *= unit.size;
        contact.tolerance *= unit.size;
    }
}

// Throws where memory runs out for one of them: the others alone would meet in fewer points.
void collectCurves(ObjectHeader* object, std::vector<ObjectHeader*>& curves) {
    if (isA(object, shapeClasses.curve)) curves.push_back(object);
    if (isA(object, shapeClasses.contain))
        for (ObjectHeader* child : everyChildOf(object)) collectCurves(child, curves);
}

// The result of a request lies in a host block, so that a caller who forgets to release it is found out.
const Contact& contactOf(const IntersectRequest* request, int index) {
    return static_cast<const Contact*>(request->hostData)[index];
}

void attachProcedures(IntersectRequest& request) {
    request.hostData = nullptr;
    request.getPoint = [](IntersectRequest* self, int index, Vec3* point) {
        store(point, contactOf(self, index).point);
    };
    request.getParameters = [](IntersectRequest* self, int index, double* onFirst, double* onSecond) {
        store(onFirst, contactOf(self, index).onFirst);
        store(onSecond, contactOf(self, index).onSecond);
    };
    request.release = [](IntersectRequest* self) { freeBlock(self->hostData); };
}

} // namespace

std::vector<Contact> findContacts(ObjectHeader* first, ObjectHeader* second, double tolerance,
                                  double shareOfSize) {
    std::vector<ObjectHeader*> curves;
    collectCurves(first, curves);
    const std::size_t firstCount = curves.size();
    collectCurves(second, curves);
    std::vector<Bounds> boxes;
    boxes.reserve(curves.size());
    for (ObjectHeader* curve : curves) boxes.push_back(boundsOf(curve));
    const Unit unit(boxes);
    // Each curve is sampled once, and only when it comes near one of the other side.
    std::vector<std::optional<Track>> secondTracks(curves.size() - firstCount);
    KnownContacts found;
    for (std::size_t i = 0; i < firstCount; ++i) {
        std::optional<Track> trackA;
        for (std::size_t j = firstCount; j < curves.size(); ++j) {
            const double least = leastTolerance(tolerance, shareOfSize, boxes[i], boxes[j]);
            if (!mayMeet(boxes[i], boxes[j], least)) continue;
            if (!trackA) trackA.emplace(curves[i], boxes[i], unit);
            std::optional<Track>& trackB = secondTracks[j - firstCount];
            if (!trackB) trackB.emplace(curves[j], boxes[j], unit);
            CurvePair(*trackA, *trackB, PairTolerance(least * unit.inverse)).addContacts(found);
        }
    }
    std::vector<Contact> contacts = found.take();
    if (unit.size != 1) inWorldUnits(contacts, unit);
    return contacts;
}

} // namespace standin

using namespace standin;

int hostIntersectCurves(IntersectRequest* request) {
    attachProcedures(*request);
    return guarded(-1, [&] {
        const std::vector<Contact> contacts =
            findContacts(request->first, request->second, request->tolerance);
        const int count = static_cast<int>(contacts.size());
        if (count == 0) return 0;
        Contact* block = allocateBlock<Contact>(count);
        if (!block) throw std::bad_alloc();
        std::ranges::copy(contacts, block);
        request->hostData = block;
        return count;
    });
}

int hostIntersectObjectSegment(ObjectHeader* curve, const Vec3& start, const Vec3& end, int capacity,
                               double* onCurve, double* onSegment) {
    return guarded(-1, [&] {
        const Owned<> segment(hostMakeLineObject(start, end));
        if (!segment && isFinite(start) && isFinite(end))
            throw std::bad_alloc(); // a line with such ends is sound
        const Bounds box = boundsOf(curve);
        const double tolerance =
            kSegmentTolerance * std::max({maxNorm(start), maxNorm(end), maxNorm(box.min), maxNorm(box.max)});
        const std::vector<Contact> contacts = findContacts(curve, segment.get(), tolerance);
        const int count = std::min(capacity, static_cast<int>(contacts.size()));
        for (int i = 0; i < count; ++i) {
            if (onCurve) onCurve[i] = contacts[i].onFirst;
            if (onSegment) onSegment[i] = contacts[i].onSecond;
        }
        return count;
    });
}
