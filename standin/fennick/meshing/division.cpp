// Where a face's grid lines and an edge's points fall, from how the surface bends and the mesh's limits.
#include "standin/fennick/meshing/division.h"

#include <numeric>

namespace fennick {
namespace {

// However fine the limits, one face gets no more cells than this along an axis, nor more than half the
// nodes that it may have.
constexpr double kMaxCellsPerAxis = 1024;

// So that rounding does not give a circle 19 steps of 20 degrees.
int wholeSteps(double steps, int most) {
    return steps < most ? std::max(1, static_cast<int>(std::ceil(steps - 0.01))) : most;
}

// Appends the ends of `count` steps that each take an equal share of what the gaps between the samples need.
void appendEqualSteps(std::vector<double>& result, std::span<const double> samples,
                      std::span<const double> needs, int count) {
    const double total = std::accumulate(needs.begin(), needs.end(), 0.0);
    std::size_t gap = 0;
    double passed = 0;
    for (int step = 1; step < count; ++step) {
        const double share = double(step) / count;
        while (gap + 1 < needs.size() && passed + needs[gap] < share * total) passed += needs[gap++];
        result.push_back(
            needs[gap] > 0 ? std::lerp(samples[gap], samples[gap + 1], (share * total - passed) / needs[gap])
                           : std::lerp(samples.front(), samples.back(), share));
    }
    result.push_back(samples.back());
}

// How a surface bends along one axis: the worst of several rows, gap by gap.
struct Profile {
    std::vector<double> samples, lengths, turns;
    double meanLength = 0;

    bool bends() const { return std::accumulate(turns.begin(), turns.end(), 0.0) > 0.1 * kDegree; }
};

std::vector<double> samplesOf(const Surface& surface, int axis, const Interval& range) {
    if (surface.isAffine()) return {range.min, range.max};
    const std::vector<double> breaks = surface.knots(axis).breaks(range);
    const int degree = surface.knots(axis).degree;
    return subdivided(breaks, std::clamp(48 / countOf(breaks), degree, 3 * degree));
}

Profile profileOf(const Surface& surface, int axis, const Bounds& box) {
    constexpr int kMaxRows = 12;
    Profile profile{samplesOf(surface, axis, rangeOf(box, axis))};
    const int gaps = countOf(profile.samples) - 1;
    profile.lengths.resize(gaps);
    profile.turns.resize(gaps);
    const std::vector<double> across = samplesOf(surface, 1 - axis, rangeOf(box, 1 - axis));
    const int rows = std::min(countOf(across), kMaxRows);
    for (int row = 0; row < rows; ++row) {
        const double other = across[row * (countOf(across) - 1) / (rows - 1)];
        for (int gap = 0; gap < gaps; ++gap) {
            const Vec3 from = onAxis(axis, profile.samples[gap], other);
            const Vec3 to = onAxis(axis, profile.samples[gap + 1], other);
            const SurfacePoint a = surface.regularNear(surface.besideCreases(from, to));
            const SurfacePoint b = surface.regularNear(surface.besideCreases(to, from));
            const double gapLength = distance(a.point, b.point);
            profile.lengths[gap] = std::max(profile.lengths[gap], gapLength);
            profile.turns[gap] = std::max({profile.turns[gap], angleBetween(a.normal(), b.normal()),
                                           angleBetween(a.derivative[axis], b.derivative[axis])});
            profile.meanLength += gapLength / rows;
        }
    }
    return profile;
}

std::vector<double> needsOf(const Profile& profile, const Limits& limits) {
    std::vector<double> needs;
    for (std::size_t gap = 0; gap < profile.turns.size(); ++gap)
        needs.push_back(limits.stepsFor(profile.lengths[gap], profile.turns[gap]));
    return needs;
}

double cellCount(const Profile& profile, const Limits& limits) {
    const std::vector<double> needs = needsOf(profile, limits);
    return std::max(1.0, std::accumulate(needs.begin(), needs.end(), 0.0));
}

// The limits for the sides of a cell, such that its diagonal meets the face's.
Limits cellLimits(const std::array<Profile, 2>& profiles, const MeshLimits& meshLimits) {
    constexpr double kDiagonal = 1.42;
    Limits limits = meshLimits.faces;
    limits.maxLength /= kDiagonal;
    if (profiles[0].bends() && profiles[1].bends()) {
        limits.angle /= kDiagonal;
        limits.chord /= kDiagonal * kDiagonal;
    }
    const double cellWidth = std::min(profiles[0].meanLength / cellCount(profiles[0], limits),
                                      profiles[1].meanLength / cellCount(profiles[1], limits));
    if (cellWidth > 0) limits.maxLength = std::min(limits.maxLength, meshLimits.maxAspect * cellWidth);
    return limits;
}

// `thinning` is the share of the needed lines that is allowed. Every crease is a line.
std::vector<double> linesOf(const Profile& profile, const Limits& limits, std::span<const double> creases,
                            double thinning) {
    const std::span samples(profile.samples);
    const std::vector<double> needs = needsOf(profile, limits);
    std::vector<double> lines{samples.front()};
    for (std::size_t first = 0, last = 1; last < samples.size(); ++last) {
        if (last + 1 < samples.size() && !std::ranges::binary_search(creases, samples[last])) continue;
        const auto run = std::span(needs).subspan(first, last - first);
        const double steps = thinning * std::accumulate(run.begin(), run.end(), 0.0);
        appendEqualSteps(lines, samples.subspan(first, last - first + 1), run,
                         wholeSteps(steps, kMaxCellsPerAxis));
        first = last;
    }
    return lines;
}

} // namespace

Limits Limits::of(double chord, double degrees, double maxLength, double minLength) {
    Limits limits;
    if (chord > 0) limits.chord = chord;
    if (degrees > 0) limits.angle = std::min(limits.angle, degrees * kDegree);
    if (maxLength > 0) limits.maxLength = maxLength;
    limits.minLength = minLength;
    return limits;
}

// An arc sags by an eighth of its length times its turn. The rest of the factor is for uneven curvature.
double Limits::stepsFor(double length, double turn) const {
    return std::max({turn / angle, 1.03 * std::sqrt(length * turn / (8 * chord)), length / maxLength});
}

FaceGrid::FaceGrid(const Face& face, const MeshLimits& meshLimits) {
    const Surface& surface = face.surface();
    const Bounds box = face.parameterBox();
    const std::array profiles{profileOf(surface, 0, box), profileOf(surface, 1, box)};
    const Limits limits = cellLimits(profiles, meshLimits);
    const double mostCells = meshLimits.maxNodes / 2.0;
    const double cells = std::min(cellCount(profiles[0], limits), kMaxCellsPerAxis) *
                         std::min(cellCount(profiles[1], limits), kMaxCellsPerAxis);
    for (const int axis : {0, 1}) {
        const double thinning = std::min(1.0, kMaxCellsPerAxis / cellCount(profiles[axis], limits)) *
                                std::min(1.0, std::sqrt(mostCells / cells));
        gridLines[axis] = linesOf(profiles[axis], limits, surface.creases(axis), thinning);
    }
    // On a long tube true lengths would call for triangles as short as they are narrow; cells do not.
    const bool byCells =
        (profiles[0].bends() || profiles[1].bends()) && lines(0).size() + lines(1).size() > 4;
    for (const int axis : {0, 1})
        parameterScale[axis] =
            (byCells ? countOf(lines(axis)) - 1 : profiles[axis].meanLength) / size()[axis];
}

Vec3 FaceGrid::size() const {
    return {lines(0).back() - lines(0).front(), lines(1).back() - lines(1).front(), 0};
}

Vec3 FaceGrid::cellOf(const Vec3& uv) const {
    Vec3 cell{};
    for (const int axis : {0, 1}) {
        const std::vector<double>& values = lines(axis);
        const auto next = std::upper_bound(values.begin() + 1, values.end() - 1, uv[axis]);
        const double fraction = *next > next[-1] ? (uv[axis] - next[-1]) / (*next - next[-1]) : 0;
        cell[axis] = static_cast<double>(next - values.begin() - 1) + std::clamp(fraction, 0.0, 1.0);
    }
    return cell;
}

void CurveDivider::addUse(const UseRef& ref, const FaceGrid* grid) {
    followers.push_back({&ref.use(), grid, ref.face->trackOf(ref.use()), ref.face->body->tolerance});
    followers.back().track.indexChords();
}

Station CurveDivider::stationAt(double t) const { return locate(t, nullptr, nullptr); }

Station CurveDivider::stationAfter(double t, const Station& before) const {
    return locate(t, &before, nullptr);
}

Station CurveDivider::stationAt(double t, const Station& before, const Station& after) const {
    return locate(t, &before, &after);
}

Station CurveDivider::locate(double t, const Station* before, const Station* after) const {
    const Interval range = curve.domain();
    Station station{t, curve.at(t), {}};
    for (std::size_t i = 0; i < followers.size(); ++i) {
        const auto& [use, grid, track, tolerance] = followers[i];
        // On a closed curve, the nearest point would not tell the ends apart.
        const bool isEnd = t == range.min || t == range.max;
        const double end = (t == range.min) != use->reversed ? track.domain().min : track.domain().max;
        const double own =
            isEnd     ? end
            : !before ? track.closest(station.point)
            : !after ? track.closest(station.point, Continuation{before->uses[i].t, use->reversed, tolerance})
                     : track.closest(station.point, Interval{std::min(before->uses[i].t, after->uses[i].t),
                                                             std::max(before->uses[i].t, after->uses[i].t)});
        station.uses.push_back({own, use->pcurve.at(own)});
    }
    return station;
}

double CurveDivider::cellsBetween(const Station& a, const Station& b) const {
    double cells = 0;
    for (std::size_t i = 0; i < followers.size(); ++i)
        if (const FaceGrid* grid = followers[i].grid)
            cells = std::max(cells, maxNorm(grid->cellOf(a.uses[i].uv) - grid->cellOf(b.uses[i].uv)));
    return cells;
}

// The stations that end steps sharing the work evenly, over samples between which the curve has no corner,
// going on from the last station.
std::vector<Station> CurveDivider::evenSteps(std::span<const double> samples, int minSteps,
                                             const Station& last) const {
    std::vector<Station> passed{stationAfter(samples.front(), last)};
    std::vector<double> needs;
    for (const double t : samples.subspan(1)) {
        Station to = stationAfter(t, passed.back());
        const Station& from = passed.back();
        const double turn =
            angleBetween(curve.derivativeBeside(from.t, t), curve.derivativeBeside(t, from.t));
        needs.push_back(
            std::max(limits.edges.stepsFor(distance(from.point, to.point), turn), cellsBetween(from, to)));
        passed.push_back(std::move(to));
    }
    const int count = wholeSteps(std::accumulate(needs.begin(), needs.end(), 0.0), limits.maxSegments);
    std::vector<double> ends;
    appendEqualSteps(ends, samples, needs, std::max(count, minSteps));
    std::vector<Station> result;
    for (const double t : ends) {
        const auto after =
            std::clamp(std::ranges::upper_bound(samples, t), samples.begin() + 1, samples.end() - 1);
        const std::size_t gap = after - samples.begin();
        result.push_back(stationAt(t, passed[gap - 1], passed[gap]));
    }
    return result;
}

// Halves a step that proves too long after all, and leaves out one that is too short.
void CurveDivider::appendUpTo(std::vector<Station>& stations, Station end, int depth) const {
    // What even steps may exceed the estimate by; halving them for less would only spoil the evenness.
    constexpr double kSlack = 1.25;
    constexpr int kMaxDepth = 8;
    const Station& start = stations.back();
    const double half = (start.t + end.t) / 2, span = distance(start.point, end.point);
    const Vec3 centre = curve.at(half);
    const bool tooLong =
        distanceToSegment(centre, start.point, end.point) > limits.edges.chord ||
        2 * angleBetween(centre - start.point, end.point - centre) > kSlack * limits.edges.angle ||
        span > limits.edges.maxLength + noiseAt(centre) || cellsBetween(start, end) > kSlack;
    if (tooLong && span > limits.edges.minLength && depth < kMaxDepth &&
        countOf(stations) < limits.maxSegments) {
        appendUpTo(stations, stationAt(half, start, end), depth + 1);
        appendUpTo(stations, std::move(end), depth + 1);
    } else if (span > limits.edges.minLength) {
        stations.push_back(std::move(end));
    } else if (end.t == curve.domain().max) {
        if (stations.size() > 1) stations.pop_back();
        stations.push_back(std::move(end));
    }
}

std::vector<Station> CurveDivider::divide() const {
    const std::vector<double> corners = curve.breaksBelow(FK_G1);
    // A single segment for a shallow arc would close the face between it and its chord.
    const int minSteps = corners.size() > 2
                             ? 1
                             : std::max(limits.minSegments, curve.isStraight(limits.edges.minLength) ? 1 : 2);
    const Track track(curve);
    std::vector<Station> stations{stationAt(corners.front())};
    std::vector<double> samples{corners.front()};
    for (const Chord& chord : track.chords()) {
        samples.push_back(chord.range.max);
        if (!std::ranges::binary_search(corners, chord.range.max)) continue;
        for (Station& end : evenSteps(samples, minSteps, stations.back()))
            appendUpTo(stations, std::move(end), 0);
        samples = {chord.range.max};
    }
    return stations;
}

bool CurveDivider::fitsLengthLimit() const {
    if (limits.edges.maxLength == HUGE_VAL) return true;
    // The chords are no longer than the curve.
    const Track track(curve);
    double chords = 0;
    for (const Chord& chord : track.chords()) chords += distance(chord.from, chord.to);
    return chords <= limits.maxSegments * limits.edges.maxLength;
}

std::vector<Vec3> flatten(const Curve& curve, const Limits& limits) {
    MeshLimits meshLimits;
    meshLimits.edges = limits;
    std::vector<Vec3> points;
    for (const Station& station : CurveDivider(curve, meshLimits).divide()) points.push_back(station.point);
    return points;
}

} // namespace fennick
