// Pairs of facets give points near each curve. From there the curve is traced on the two true surfaces, which
// unlike chaining the facets' own crossings does not mind a curve that runs through mesh points or along
// sides.
#include "standin/fennick/topology/intersection.h"

#include "standin/fennick/geometry/fitting.h"
#include "standin/fennick/geometry/least_squares.h"
#include "standin/fennick/meshing/facet_index.h"
#include "standin/fennick/topology/trimming.h"

#include <map>
#include <numeric>
#include <ranges>
#include <set>

namespace fennick {
namespace {

// Surfaces that meet at a smaller angle (as a sine) are tangent: their gaps decide where they cross.
constexpr double kMinSeedSine = 0.01;
constexpr std::size_t kMaxSteps = 20000;
// Seeds from one facet that settle nowhere, after which it gives no more in that pair of faces. A facet whose
// face strays far from it meets every facet of the other face within its wide margin, and most of those
// pairs give seeds from which Newton's method cannot settle. Unbounded, their cost grows with how finely
// the other face is meshed, to a minute for one pair of faces; a facet of an ordinary mesh meets few enough
// facets never to reach the bound.
constexpr int kMaxUnsettledSeeds = 256;
// How near a seed that settles on a curve traced already lies to it, in tolerances, and how near the curve's
// fits in both faces' parameters keep to it. Within the tolerance two places are one, so another curve of the
// same faces that runs this close is the one traced, and one farther off is another. A seed on the curve lies
// on it to Newton's precision, and its fits within a quarter of the tolerance.
constexpr double kKnownReach = 1;
// The least stretch a parameter's fit is scaled by, as a share of the other's: a parameter that the surface
// hardly stretches at all along the curve still keeps near its own values.
constexpr double kLeastStretchShare = 1e-9;
// How far to either side of a meeting a surface's normals are taken to tell how it bends, as a share of the
// longest step.
constexpr double kBendProbe = 1e-5;
// The most that the sine of the angle at which the surfaces meet may change within a step, as a ratio.
constexpr double kMostAngleChange = 2;
// Where surfaces meet at a smaller angle than this (as a sine), a meeting is placed across the crossing no
// better than its miss divided by the sine: Newton's method goes on until that is within the precision too.
constexpr double kFairSine = 0.1;
// What a further round of Newton's method must take off the miss to be worth another.
constexpr double kLeastGain = 0.5;
// Newton's method squares the miss each round once it is near: from a seed that it can settle, a few rounds
// suffice, and this many bound the work of one it cannot.
constexpr int kMostRounds = 50;
// The first rounds may miss by more as they find their way from a rough seed; after them, a round that keeps
// this much of the miss makes no headway, as where the surfaces do not meet there or come no nearer than a
// face's side lets them.
constexpr int kRoundsToFindTheWay = 3;
constexpr double kMostMissKept = 0.9;

// The samples, evenly along a piece of a curve between its ends, by which it is told where the piece lies
// on a face, and whether an edge of the face runs along it. The piece's ends lie on the border.
constexpr int kPieceSamples = 8;

using ParameterPair = std::array<Vec3, 2>;

// A point on both surfaces.
struct Meeting {
    ParameterPair uv;
    Vec3 point;
    Vec3 direction;       // the cross product of the unit normals
    double curvature = 0; // of the crossing there, once a march has worked it out
    // Whether it lies where the crossing runs just outside a face's parameter box, halfway between that
    // face's side and the other surface, which lie within the tolerance of one another there.
    bool onBorder = false;
};

// The plane in which a meeting is looked for. With a zero normal, anywhere.
struct Section {
    Vec3 origin{}, normal{};
};

struct Side {
    Face* face;
    const TrimRegion* region;
};

// The parameter at which the track's polyline passes nearest to the point, a seed for Newton's method on its
// path: linear in the chords, with no point of the path worked out.
double nearOnChords(const Track& track, const Vec3& point) {
    double best = track.domain().min, bestDistance = HUGE_VAL;
    for (const Chord& chord : track.chords()) {
        const double away = distanceToSegment(point, chord.from, chord.to);
        if (away >= bestDistance) continue;
        bestDistance = away;
        best = std::lerp(chord.start(), chord.end(), fractionAlong(point, chord.from, chord.to));
    }
    return best;
}

// Where the edges of faces' borders pass through other faces' surfaces. A crossing that leaves a face across
// an edge ends there, on the faces to both sides of that edge alike: found apart, as where each face's curve
// crosses its own border, the two ends lie no nearer than the fits' error over the sine at which the crossing
// meets the border, which for a shallow crossing is far more than the tolerance, and the faces would split
// their common edge at different places. So each end is found once, for the edge and the surface.
class BorderMeetings {
public:
    struct Meeting {
        Vec3 point;
        // How far along the edge rounding may move it: the tolerance over the sine at which the edge meets
        // the surface. Another end found within it is the same.
        double spread;
    };

    // The meeting of the edge and the surface known already within its spread of this one; else this one,
    // kept.
    const Meeting& keep(const Edge* edge, const Surface* surface, const Meeting& found) {
        std::deque<Meeting>& known = meetings[{edge, surface}];
        for (const Meeting& meeting : known)
            if (distance(meeting.point, found.point) <= std::max(meeting.spread, found.spread))
                return meeting;
        return known.emplace_back(found);
    }

private:
    std::map<std::pair<const Edge*, const Surface*>, std::deque<Meeting>> meetings;
};

class FacePair {
public:
    FacePair(const std::array<Side, 2>& both, double curveTolerance, double angle)
        : sides(both), units{unitOf(both[0]), unitOf(both[1])}, tolerance(curveTolerance), maxTurn(angle / 2),
          maxStep(std::min(sizeOf(both[0]), sizeOf(both[1])) / 8) {}

    // What a trace from a pair of facets' parameters came to: Newton's method settled (on a curve found, one
    // known already, or where the surfaces touch), settled where a trace takes no step either way, settled
    // nowhere, or found a curve that a face's parameters cannot follow within the tolerance.
    enum class Trace { settled, wentNowhere, unsettled, refused };

    // Traces the curve near these parameters, which the two facets gave, unless it is known already or a
    // trace from there went nowhere.
    Trace traceFrom(const ParameterPair& guess, const std::array<const Facet*, 2>& facets) {
        const auto isSpent = [&](const Facet* facet) {
            const auto entry = unsettled.find(facet);
            return entry != unsettled.end() && entry->second >= kMaxUnsettledSeeds;
        };
        if (std::ranges::any_of(facets, isSpent)) return Trace::settled;
        bool onKnownCurve = false;
        const auto seed = settle(guess, {}, &onKnownCurve);
        if (!seed) {
            for (const Facet* facet : facets) ++unsettled[facet];
            return Trace::unsettled;
        }
        if (onKnownCurve || length(seed->direction) < kMinSeedSine || isKnown(*seed)) return Trace::settled;
        if (deadEnds.contains(cellOf(seed->point))) return Trace::wentNowhere;
        const std::vector<Meeting> chain = trace(*seed);
        if (chain.size() < 2) {
            deadEnds.insert(cellOf(seed->point));
            return Trace::wentNowhere;
        }
        std::optional<Crossing> curve = fit(chain);
        if (!curve) return Trace::refused;
        if (!isClosed(chain))
            for (const Meeting* end : {&chain.front(), &chain.back()})
                if (!isAtSideOfBox(*end) && !isAtTouch(*end) && isOnBothFaces(*end))
                    looseEnds.push_back(end->point);
        tracks.emplace_back(curves.emplace_back(*std::move(curve)).inSpace);
        return Trace::settled;
    }

    // Whether every curve traced ends where a face's parameters do, outside either face, where the surfaces
    // touch, or where another curve ends, as at a crease. A trace that stops anywhere else has lost the
    // crossing, as where weights crowd a face's parameters so that Newton's method cannot follow the curve
    // on: its edges would be only part of it.
    bool isWhole() const {
        const auto meetsAnother = [&](const Vec3& end) {
            return std::ranges::any_of(looseEnds, [&](const Vec3& other) {
                return &other != &end && distance(other, end) <= knownReach();
            });
        };
        return std::ranges::all_of(looseEnds, meetsAnother);
    }

    // Finds where each curve passes an edge of either face's border through the other surface, before any
    // pair of faces splits an edge: a face's edges along a border it shares all end at the meetings found
    // there.
    void findBorderMeetings(BorderMeetings& shared) {
        std::vector<Bounds> extents;
        for (const Crossing& curve : curves) extents.push_back(curve.inSpace.bounds());
        for (const int side : {0, 1}) {
            for (const Use& use : sides[side].face->uses) {
                if (use.isInner() || !use.edge) continue;
                const Bounds reach = widened(use.edge->curve.bounds(), maxStep);
                std::optional<Track> along;
                for (std::size_t i = 0; i < curves.size(); ++i) {
                    if (!overlap(reach, extents[i])) continue;
                    if (!along) along.emplace(use.edge->curve);
                    findMeetingsOfEdge(i, *use.edge, *along, side, shared);
                }
            }
        }
    }

    // Makes edges of the pieces of the curves where the surfaces cross, and keeps those along a face's side
    // for insertEdgesAlongSides.
    void insertEdges() {
        for (const Crossing& curve : curves) {
            std::vector<double> cuts;
            for (const int side : {0, 1}) {
                // A face's own cut near a meeting on its border is the same crossing, placed less well.
                std::vector<double> own = sides[side].region->crossings(curve.onFace[side]);
                std::erase_if(own, [&](double t) {
                    return std::ranges::any_of(curve.borderCuts, [&](const BorderCut& cut) {
                        return cut.side == side && std::abs(t - cut.t) <= cut.meeting.spread + tolerance;
                    });
                });
                std::ranges::copy(own, std::back_inserter(cuts));
            }
            for (const BorderCut& cut : curve.borderCuts) cuts.push_back(cut.t);
            for (const Interval& along : curve.alongSides) cuts.insert(cuts.end(), {along.min, along.max});
            cuts = breaksOf(curve.inSpace.domain(), std::move(cuts), tolerance);
            for (std::size_t i = 1; i < cuts.size(); ++i) {
                const Interval piece{cuts[i - 1], cuts[i]};
                if (std::ranges::any_of(curve.alongSides, [&](const Interval& along) {
                        return along.min < middle(piece) && middle(piece) < along.max;
                    }))
                    piecesAlongSides.emplace_back(&curve, piece);
                else
                    insertPiece(curve, piece, false);
            }
        }
    }

    // Makes edges of the pieces along a face's side, once every pair of faces has made its others: where the
    // body goes on past that side, the crossing runs on into the face beyond it and gives the other face its
    // edge there.
    void insertEdgesAlongSides() const {
        for (const auto& [curve, piece] : piecesAlongSides) insertPiece(*curve, piece, true);
    }

private:
    // Where a curve ends on an edge of a face's border: at its parameter t, the meeting found there, with
    // its parameters on both faces.
    struct BorderCut {
        double t;
        int side; // whose border it is
        BorderMeetings::Meeting meeting;
        ParameterPair uv;
    };

    // All three have the same parameter, which is nearly the arc length.
    struct Crossing {
        Curve inSpace;
        std::array<Curve, 2> onFace;
        // Where it runs along a face's side, just outside that face's parameter box: there it is the other
        // face's edge only.
        std::vector<Interval> alongSides;
        // Where it passes an edge of either face's border, clear of the stretches along sides.
        std::vector<BorderCut> borderCuts;
    };

    static double sizeOf(const Side& side) {
        const Bounds& box = side.region->box();
        const Vec3 centre = midpoint(box.min, box.max);
        Bounds image = boundsOf(side.face->surface().at(centre));
        for (int corner = 0; corner < 4; ++corner)
            for (const double share : {0.5, 1.0})
                extend(image, side.face->surface().at(lerp(centre, cornerOf(box, corner), share)));
        return diagonal(image);
    }

    // The size of the face's parameters, by which their rounding goes.
    static double unitOf(const Side& side) {
        const Bounds& box = side.region->box();
        return maxNorm(box.max - box.min);
    }

    // The cell of the tolerance's size that holds the point. Within reach of the tolerance, its number fits.
    std::array<std::int64_t, 3> cellOf(const Vec3& point) const {
        return {std::llround(point.x / tolerance), std::llround(point.y / tolerance),
                std::llround(point.z / tolerance)};
    }

    const Surface& surface(int side) const { return sides[side].face->surface(); }
    double knownReach() const { return kKnownReach * tolerance; }
    // How nearly the surfaces must meet at a point of a fit where Newton's method settles nowhere, as where
    // the crossing runs just outside a face's parameter box.
    double fitReach() const { return kFitShare * tolerance; }
    // How nearly a face's side and the other surface must meet for the faces to meet there.
    double borderReach() const { return tolerance; }
    double precisionAt(const Vec3& point) const { return 1e-3 * tolerance + noiseAt(point); }

    // Whether the points, one on each surface, lie within reach of the traced curve at its parameter t, and
    // the curve's parameters on each face there agree with theirs: halfway between, the surface lies within
    // reach of the curve too.
    bool meetsCurveAt(std::size_t i, double t, const ParameterPair& uv,
                      const std::array<Vec3, 2>& points) const {
        const double reach = knownReach();
        const Vec3 onCurve = tracks[i].at(t);
        const auto agrees = [&](int side) {
            return distance(points[side], onCurve) <= reach &&
                   distance(surface(side).at(midpoint(curves[i].onFace[side].at(t), uv[side])), onCurve) <=
                       reach;
        };
        return agrees(0) && agrees(1);
    }

    // Whether a seed lies on a curve traced already, or at one of its ends: the two sides of a seam are one
    // place in space, but a curve traced up to one does not go on from the other.
    bool isKnown(const Meeting& seed) const {
        const std::array points{seed.point, seed.point};
        for (std::size_t i = 0; i < curves.size(); ++i) {
            if (!tracks[i].mayPass(seed.point, knownReach())) continue;
            for (const double t :
                 {tracks[i].closest(seed.point), tracks[i].domain().min, tracks[i].domain().max})
                if (meetsCurveAt(i, t, seed.uv, points)) return true;
        }
        return false;
    }

    // Whether both surfaces' points lie on a curve traced already, inside the stretch that it covers.
    // Newton's method would settle there on that curve, within the tolerance of where it passes, which is
    // where isKnown looks.
    bool liesOnKnownCurve(const ParameterPair& uv, const std::array<Vec3, 2>& points) const {
        for (std::size_t i = 0; i < curves.size(); ++i) {
            if (!tracks[i].mayPass(points[0], knownReach())) continue;
            const double t = tracks[i].closest(points[0]);
            const Interval covered = tracks[i].domain();
            if (t > covered.min && t < covered.max && meetsCurveAt(i, t, uv, points)) return true;
        }
        return false;
    }

    // Whether the meeting lies, in space, where a face's surface reaches a side of its parameter box across
    // the axis: near the point of that side at its other parameter.
    bool isNearSide(const Meeting& meeting, int side, int axis) const {
        const Interval range = rangeOf(sides[side].region->box(), axis);
        return std::ranges::any_of(std::array{range.min, range.max}, [&](double edge) {
            Vec3 uv = meeting.uv[side];
            uv[axis] = edge;
            return distance(surface(side).at(uv), meeting.point) <= knownReach();
        });
    }

    // Whether the test holds at a side of either face's parameter box, across either axis.
    static bool isAtAnySide(const std::function<bool(int side, int axis)>& test) {
        for (const int side : {0, 1})
            for (int axis = 0; axis < 2; ++axis)
                if (test(side, axis)) return true;
        return false;
    }

    // The same, across either axis of either face.
    bool isAtSideOfBox(const Meeting& end) const {
        return isAtAnySide([&](int side, int axis) { return isNearSide(end, side, axis); });
    }

    // Whether the surfaces meet there so nearly along one another that Newton's precision, spread across the
    // crossing, reaches the tolerance: they touch there, as at a cusp or where two crossings meet, and no
    // trace follows on. Where they cross at a fair angle, a trace that stops has lost the crossing. The
    // length of the meeting's direction is the sine of that angle.
    bool isAtTouch(const Meeting& end) const {
        return length(end.direction) * tolerance <= precisionAt(end.point);
    }

    // Whether the meeting lies inside or on the border of both faces, where a piece of the curve may become
    // edges.
    bool isOnBothFaces(const Meeting& meeting) const {
        return std::ranges::none_of(std::array{0, 1}, [&](int side) {
            return sides[side].region->locate(meeting.uv[side], tolerance) == Place::Outside;
        });
    }

    // A parameter that is at the side of its box and would leave it stays, and the others do the work.
    std::array<double, 4> stepInside(const ParameterPair& uv, std::array<Vec4, 4> columns,
                                     const Vec4& target) const {
        const std::array<double, 4> step = newtonStep(columns, target);
        bool held = false;
        for (int i = 0; i < 4; ++i) {
            const Interval range = rangeOf(sides[i / 2].region->box(), i % 2);
            if (uv[i / 2][i % 2] != (step[i] < 0 ? range.min : range.max)) continue;
            columns[i] = {};
            held = true;
        }
        return held ? newtonStep(columns, target) : step;
    }

    // Newton's method on both surfaces at once, kept inside the faces' parameter boxes. Given `onKnownCurve`,
    // it stops where the points lie on a curve traced already, and says so: most seeds settle on one. Where
    // it settles nowhere, the nearest it came, if that was within `enough`, with no direction.
    std::optional<Meeting> settle(ParameterPair uv, const Section& section, bool* onKnownCurve = nullptr,
                                  double enough = 0) const {
        double lastMiss = HUGE_VAL;
        std::optional<Meeting> nearest;
        double nearestMiss = enough;
        // Met within the precision, but where the surfaces meet at a small angle, placed across the crossing
        // less well than that: a few more rounds place it better, if the rounding lets them.
        std::optional<Meeting> near;
        double nearMiss = HUGE_VAL;
        for (int round = 0; round < kMostRounds; ++round) {
            for (const int side : {0, 1}) uv[side] = clampTo(sides[side].region->box(), uv[side]);
            const SurfacePoint a = surface(0).evaluate(uv[0]), b = surface(1).evaluate(uv[1]);
            const Vec4 target{b.point - a.point, dot(section.origin - a.point, section.normal)};
            const double miss = length(target.xyz) + std::abs(target.w);
            if (miss <= precisionAt(a.point)) {
                if (near && !(miss < kLeastGain * nearMiss)) return near;
                near = Meeting{uv, a.point, cross(surface(0).normal(uv[0]), surface(1).normal(uv[1]))};
                nearMiss = miss;
                if (miss <= precisionAt(a.point) * std::min(1.0, length(near->direction) / kFairSine))
                    return near;
            }
            // Two points within reach of one curve are at most twice that apart.
            if (onKnownCurve && miss <= 2 * knownReach() && liesOnKnownCurve(uv, {a.point, b.point})) {
                *onKnownCurve = true;
                return Meeting{uv, a.point, {}};
            }
            if (miss <= nearestMiss) {
                nearest = Meeting{uv, a.point, {}};
                nearestMiss = miss;
            }
            if (round >= kRoundsToFindTheWay && miss > kMostMissKept * lastMiss) break;
            lastMiss = miss;

            const auto ofFirst = [&](const Vec3& slope) { return Vec4{slope, dot(slope, section.normal)}; };
            const auto step = stepInside(uv,
                                         {ofFirst(a.derivative[0]), ofFirst(a.derivative[1]),
                                          Vec4{-b.derivative[0], 0}, Vec4{-b.derivative[1], 0}},
                                         target);
            uv[0] += {step[0], step[1], 0};
            uv[1] += {step[2], step[3], 0};
        }
        return near ? near : nearest;
    }

    // Whether the straight way in both parameter planes keeps near the chord. Beside a pole that takes short
    // steps.
    bool areNeighbours(const Meeting& a, const Meeting& b) const {
        const double reach = maxTurn / 2 * distance(a.point, b.point) + precisionAt(a.point);
        const auto keepsNear = [&](int side) {
            return distanceToSegment(surface(side).at(midpoint(a.uv[side], b.uv[side])), a.point, b.point) <=
                   reach;
        };
        return keepsNear(0) && keepsNear(1);
    }

    // How much the surface bends along the way in space at a point of it: the curvature of its section there,
    // signed towards its normal. From the normals a short way to either side, within the face's box.
    double bendAlong(int side, const Vec3& uv, const SurfacePoint& here, const Vec3& way) const {
        const auto& [du, dv] = here.derivative;
        const double uu = dot(du, du), uv_ = dot(du, dv), vv = dot(dv, dv), det = uu * vv - uv_ * uv_;
        if (!(det > 0)) return 0; // no step in the parameters goes that way
        const double a = dot(du, way), b = dot(dv, way);
        const Vec3 step{(vv * a - uv_ * b) / det, (uu * b - uv_ * a) / det, 0};
        const double reach = kBendProbe * maxStep;
        const Bounds& box = sides[side].region->box();
        const Vec3 before = clampTo(box, uv - step * reach), after = clampTo(box, uv + step * reach);
        const SurfacePoint p = surface(side).evaluate(before), q = surface(side).evaluate(after);
        const double along = dot(q.point - p.point, way);
        if (!(along > 0)) return 0;
        return -dot(q.normal() - p.normal(), way) / along;
    }

    // The curvature of the crossing at a meeting. Its curvature vector lies across both normals, and its
    // share along each is how much that surface bends along the way; where the surfaces meet at a small
    // angle, a little bend of either turns the crossing sharply.
    double curvatureAt(const Meeting& meeting) const {
        const double sine = length(meeting.direction);
        if (!(sine > 0)) return HUGE_VAL;
        const Vec3 way = meeting.direction / sine;
        const SurfacePoint a = surface(0).regularNear(meeting.uv[0]),
                           b = surface(1).regularNear(meeting.uv[1]);
        const double first = bendAlong(0, meeting.uv[0], a, way),
                     second = bendAlong(1, meeting.uv[1], b, way);
        const double cosine = dot(a.normal(), b.normal());
        return std::sqrt(std::max(0.0, first * first + second * second - 2 * first * second * cosine)) / sine;
    }

    // Whether a step from one meeting to the other, both with their curvature, follows the crossing: where it
    // starts, where it ends and halfway, where the surfaces must still meet near the chord's middle, it turns
    // the crossing within the limit, the angle at which the surfaces meet changes by less than half, and the
    // crossing keeps to both faces' parameter boxes between them.
    // Where they meet at a small angle they can lie within far less than the chord's sag of one another where
    // they do not meet, as between two branches of a crossing that both cross a plane across the way; a step
    // from one to the other passes over the bend that joins them, where the angle falls away and the crossing
    // turns sharply.
    bool keepsToBend(const Meeting& a, const Meeting& b) const {
        const double step = distance(a.point, b.point);
        const auto turnsWithin = [&](double curvature) { return step * curvature <= maxTurn; };
        const auto sine = [](const Meeting& meeting) { return length(meeting.direction); };
        const auto isNear = [](double x, double y) {
            return std::max(x, y) <= kMostAngleChange * std::min(x, y);
        };
        if (!turnsWithin(a.curvature) || !turnsWithin(b.curvature) || !isNear(sine(a), sine(b))) return false;
        const Vec3 centre = midpoint(a.point, b.point);
        const auto halfway = meet({midpoint(a.uv[0], b.uv[0]), midpoint(a.uv[1], b.uv[1])},
                                  {centre, unit(b.point - a.point)}, a.onBorder || b.onBorder);
        return halfway && distance(halfway->point, centre) <= maxTurn / 2 * step + precisionAt(centre) &&
               isNear(sine(*halfway), sine(a)) && isNear(sine(*halfway), sine(b)) &&
               turnsWithin(curvatureAt(*halfway)) && keepsToBoxes(a, *halfway, b);
    }

    // Whether a face's parameter lies at either end of its box's range, where Newton's method holds it.
    bool isAtSide(const ParameterPair& uv, int side, int axis) const {
        const Interval range = rangeOf(sides[side].region->box(), axis);
        return uv[side][axis] == range.min || uv[side][axis] == range.max;
    }

    // Whether either face's parameters lie at a side of its box, as where a crossing leaves it.
    bool isHeldAtSide(const ParameterPair& uv) const {
        return isAtAnySide([&](int side, int axis) { return isAtSide(uv, side, axis); });
    }

    // Whether the crossing leaves a face's parameter box at a side it runs nearly along, as one that comes
    // back within a step does: a step that passed over the stretch outside would turn by twice the angle
    // at which the crossing leaves, and a step turns by no more than the limit. Within reach of a corner,
    // where the side ends, none runs on.
    bool leavesAlongSide(const Meeting& end) const {
        const Vec3 way = unit(end.direction);
        return isAtAnySide([&](int side, int axis) {
            if (!isAtSide(end.uv, side, axis) || isNearSide(end, side, 1 - axis)) return false;
            const Vec3 along = surface(side).evaluate(end.uv[side]).derivative[1 - axis];
            return length(cross(way, unit(along))) <= std::sin(maxTurn / 2);
        });
    }

    // A meeting in the section, as Newton's method settles on one. Given `alongBorder`, where the surfaces
    // do not meet since the crossing runs just outside a face's parameter box, as past a side it nearly
    // touches, that side may still lie within the tolerance of the other surface: the faces meet there,
    // and the meeting lies halfway between the two, its direction where their tangent planes cross.
    std::optional<Meeting> meet(const ParameterPair& uv, const Section& section, bool alongBorder) const {
        if (!alongBorder) return settle(uv, section);
        std::optional<Meeting> found = settle(uv, section, nullptr, borderReach());
        if (!found || found->direction != Vec3{}) return found;
        if (!isHeldAtSide(found->uv)) return std::nullopt;
        const ParameterPair& at = found->uv;
        found->point = midpoint(found->point, surface(1).at(at[1]));
        found->direction = cross(surface(0).normal(at[0]), surface(1).normal(at[1]));
        found->onBorder = true;
        return found;
    }

    // Whether the crossing from one meeting to the other, through the one halfway, keeps within both faces'
    // parameter boxes, or close enough to them for the fit's points to settle where it runs outside. All
    // three meetings can lie inside a box while the crossing runs out of it between them, as where it
    // passes a side it nearly touches: there the surfaces meet at the side only as closely as the crossing
    // keeps to it, and a fit point that cannot settle falls back to the chord. Between the meetings the
    // crossing is taken as the parabola through them, in the parameters and in space alike.
    bool keepsToBoxes(const Meeting& a, const Meeting& halfway, const Meeting& b) const {
        const auto along = [](const Vec3& from, const Vec3& middle, const Vec3& to, double t) {
            return from * ((1 - t) * (1 - 2 * t)) + middle * (4 * t * (1 - t)) + to * (t * (2 * t - 1));
        };
        const Vec3 heading = unit(b.point - a.point);
        for (const int side : {0, 1}) {
            const Bounds& box = sides[side].region->box();
            const Vec3 &from = a.uv[side], &middle = halfway.uv[side], &to = b.uv[side];
            for (int axis = 0; axis < 2; ++axis) {
                // The parabola's farthest reach along the axis, where its slope is naught.
                const double slope = 4 * middle[axis] - 3 * from[axis] - to[axis],
                             bend = 2 * (from[axis] + to[axis]) - 4 * middle[axis];
                if (!(std::abs(bend) > 0)) continue;
                const double t = -slope / (2 * bend);
                if (!(t > 0 && t < 1)) continue;
                const double reach = along(from, middle, to, t)[axis];
                const Interval range = rangeOf(box, axis);
                if (reach >= range.min && reach <= range.max) continue;
                const ParameterPair guess{along(a.uv[0], halfway.uv[0], b.uv[0], t),
                                          along(a.uv[1], halfway.uv[1], b.uv[1], t)};
                if (!settle(guess, {along(a.point, halfway.point, b.point, t), heading}, nullptr, fitReach()))
                    return false;
            }
        }
        return true;
    }

    // The meeting one step on, with its direction the way of travel; none if the step is too bold. Given
    // `alongBorder`, it may lie along a face's side where the faces meet there.
    std::optional<Meeting> advance(const Meeting& from, double step, bool alongBorder) const {
        const Vec3 heading = unit(from.direction), aim = from.point + heading * step;
        auto next = meet(from.uv, {aim, heading}, alongBorder);
        if (!next || next->direction == Vec3{}) return std::nullopt;
        if (dot(next->direction, heading) < 0) next->direction = -next->direction;
        if (angleBetween(next->direction, heading) > maxTurn ||
            distance(next->point, aim) > maxTurn * step + precisionAt(aim) || !areNeighbours(from, *next))
            return std::nullopt;
        next->curvature = curvatureAt(*next);
        if (!keepsToBend(from, *next)) return std::nullopt;
        return next;
    }

    // The short steps that close in on an end only move the chain's last point.
    void extendChain(std::vector<Meeting>& chain, const Meeting& next) const {
        if (chain.size() > 1) {
            const Meeting &before = chain[chain.size() - 2], &last = chain.back();
            if (distance(last.point, next.point) < 0.6 * distance(before.point, last.point) &&
                distance(before.point, next.point) < 2 * maxStep &&
                angleBetween(before.direction, next.direction) < 2 * maxTurn && areNeighbours(before, next) &&
                keepsToBend(before, next))
                chain.pop_back();
        }
        chain.push_back(next);
    }

    bool isClosed(const std::vector<Meeting>& chain) const {
        return chain.size() > 2 && distance(chain.front().point, chain.back().point) <= kFitShare * tolerance;
    }

    // Steps on until the curve closes or no step succeeds: at the side of a parameter box, or at a crease.
    // Where it stops at a side, the crossing may have left the box past a side it nearly touches and come
    // back: it goes on from there if a bridge along the side reaches it.
    std::vector<Meeting> march(Meeting start) const {
        start.curvature = curvatureAt(start);
        std::vector<Meeting> chain{start};
        std::size_t steps = 0;
        while (true) {
            stepOn(chain, start.point, steps);
            if (isClosed(chain) || !leavesAlongSide(chain.back())) return chain;
            const std::vector<Meeting> bridge = bridgeFrom(chain.back(), start.point, steps);
            if (bridge.empty()) return chain;
            chain.insert(chain.end(), bridge.begin(), bridge.end());
        }
    }

    // Extends the chain by steps along the crossing, each as long as the crossing's bend allows.
    void stepOn(std::vector<Meeting>& chain, const Vec3& start, std::size_t& steps) const {
        double step = maxStep / 2;
        for (; steps < kMaxSteps && step > 4 * precisionAt(start) && !isClosed(chain); ++steps) {
            const Meeting& here = chain.back();
            const Vec3 home = start - here.point;
            if (const double ahead = dot(home, unit(here.direction));
                ahead > tolerance && ahead < step && length(home) < 1.1 * ahead)
                step = ahead;
            if (const auto next = advance(here, step, false)) {
                extendChain(chain, *next);
                step = std::min(1.5 * step, maxStep);
            } else {
                step /= 2;
            }
        }
    }

    // From a meeting at the side of a face's parameter box, the way along that side while it lies within the
    // tolerance of the other surface, up to the meeting at the side where the crossing comes back into the
    // box; none if it does not within a longest step, the most that a step could pass over.
    std::vector<Meeting> bridgeFrom(const Meeting& from, const Vec3& start, std::size_t& steps) const {
        std::vector<Meeting> bridge;
        double step = maxStep / 2;
        for (; steps < kMaxSteps && step > 4 * precisionAt(start); ++steps) {
            const auto next = advance(bridge.empty() ? from : bridge.back(), step, true);
            if (next && !next->onBorder && !bridge.empty() && isHeldAtSide(next->uv)) {
                bridge.push_back(*next);
                return bridge;
            }
            if (next && next->onBorder && distance(from.point, next->point) <= maxStep) {
                extendChain(bridge, *next);
                step = std::min(1.5 * step, maxStep);
            } else {
                step /= 2;
            }
        }
        return {};
    }

    std::vector<Meeting> trace(Meeting seed) const {
        const std::vector<Meeting> ahead = march(seed);
        if (isClosed(ahead)) return ahead;
        seed.direction = -seed.direction;
        std::vector<Meeting> all = march(seed);
        std::ranges::reverse(all);
        all.insert(all.end(), ahead.begin() + 1, ahead.end());

        // A seed next to an end leaves steps that are too short to have a direction.
        std::vector<Meeting> chain{all.front()};
        for (const Meeting& meeting : all)
            if (distance(meeting.point, chain.back().point) > tolerance) chain.push_back(meeting);
        chain.back() = all.back();
        return chain;
    }

    // The most that a surface stretches a step in each of its parameters, at the meetings; none if the
    // rounding of the parameters, so stretched, reaches the tolerance. Beyond that no curve in the parameters
    // keeps to the curve in space, and its fit would only halve its spans until their count runs out.
    std::optional<Vec3> stretchAlong(const std::vector<Meeting>& chain, int side) const {
        Vec3 stretch{};
        for (const Meeting& meeting : chain) {
            const SurfacePoint at = surface(side).evaluate(meeting.uv[side]);
            stretch.x = std::max(stretch.x, length(at.derivative[0]));
            stretch.y = std::max(stretch.y, length(at.derivative[1]));
            if (!(maxNorm(stretch) * noiseAt(meeting.uv[side], units[side]) <= tolerance))
                return std::nullopt;
        }
        return stretch;
    }

    // The curve in a face's parameters through theirs at the meetings, fitted where each parameter is scaled
    // by how far the surface stretches a step in it, so that the fit's tolerance is one in space for both. A
    // parameter that the surface hardly stretches is settled by Newton's method only to the tolerance of its
    // image, and held to the other's scale its fit would follow the rounding.
    Curve fitOnFace(const std::function<Vec3(double)>& uvAt, std::span<const double> breaks, Vec3 stretch,
                    int side) const {
        if (!(maxNorm(stretch) > 0)) stretch = {1, 1, 0};
        const double most = maxNorm(stretch);
        for (double* scale : {&stretch.x, &stretch.y}) *scale = std::max(*scale, kLeastStretchShare * most);
        const auto scaled = [&](double t) {
            const Vec3 uv = uvAt(t);
            return Vec3{uv.x * stretch.x, uv.y * stretch.y, 0};
        };
        Curve curve = fitCurve(scaled, breaks, kFitShare * tolerance, units[side] * most);
        for (Vec4& point : curve.points) {
            point.xyz.x /= stretch.x;
            point.xyz.y /= stretch.y;
        }
        return curve;
    }

    // None if a face's parameters cannot follow the curve.
    std::optional<Crossing> fit(const std::vector<Meeting>& chain) const {
        std::array<Vec3, 2> stretch{};
        for (const int side : {0, 1}) {
            const std::optional<Vec3> most = stretchAlong(chain, side);
            if (!most) return std::nullopt;
            stretch[side] = *most;
        }
        std::vector<Vec3> corners;
        for (const Meeting& meeting : chain) corners.push_back(meeting.point);
        const std::vector<double> breaks = distancesAlong(corners);

        std::map<double, Meeting> known; // the three fits ask for much the same points
        const auto meetingAt = [&](double t) -> const Meeting& {
            const auto [entry, isNew] = known.try_emplace(t);
            if (!isNew) return entry->second;
            const auto [i, fraction] = placeAt(breaks, t);
            const Meeting &a = chain[i], &b = chain[i + 1];
            const Meeting guess{{lerp(a.uv[0], b.uv[0], fraction), lerp(a.uv[1], b.uv[1], fraction)},
                                lerp(a.point, b.point, fraction),
                                {}};
            // Where the curve runs outside a face's parameter box by less than the tolerance, as past a side
            // it touches, the surfaces at its side meet within that only.
            const Section section{guess.point, unit(b.point - a.point)};
            if (a.onBorder || b.onBorder)
                return entry->second = meet(guess.uv, section, true).value_or(guess);
            return entry->second = settle(guess.uv, section, nullptr, fitReach()).value_or(guess);
        };

        Crossing curve{fitCurve([&](double t) { return meetingAt(t).point; }, breaks, kFitShare * tolerance),
                       {}};
        for (const int side : {0, 1})
            curve.onFace[side] =
                fitOnFace([&](double t) { return meetingAt(t).uv[side]; }, breaks, stretch[side], side);
        if (!keepsToCurve(curve, breaks)) return std::nullopt;
        curve.alongSides = stretchesAlongSides(chain, breaks);
        return curve;
    }

    // The stretches of the chain, at its parameters `breaks`, between the meetings on both surfaces that lead
    // into and out of a run of meetings along a face's side.
    static std::vector<Interval> stretchesAlongSides(const std::vector<Meeting>& chain,
                                                     std::span<const double> breaks) {
        std::vector<Interval> stretches;
        for (std::size_t i = 0; i < chain.size(); ++i) {
            if (!chain[i].onBorder) continue;
            const std::size_t first = i;
            while (i < chain.size() && chain[i].onBorder) ++i;
            stretches.push_back({breaks[first > 0 ? first - 1 : 0], breaks[std::min(i, chain.size() - 1)]});
        }
        return stretches;
    }

    // Whether both faces' curves in their parameters lead near enough to the curve in space, at the meetings
    // and halfway between them, for a seed on it to be known there. Where a surface's stretch changes by
    // orders of magnitude along the curve, as where weights crowd its parameters, the fitted curve in the
    // parameters can stray from it by more; every seed would then trace the curve again.
    bool keepsToCurve(const Crossing& curve, std::span<const double> breaks) const {
        const auto keepsAt = [&](double t) {
            const Vec3 point = curve.inSpace.at(t);
            const auto keepsOn = [&](int side) {
                return distance(surface(side).at(curve.onFace[side].at(t)), point) <= knownReach();
            };
            return keepsOn(0) && keepsOn(1);
        };
        for (std::size_t i = 1; i < breaks.size(); ++i)
            if (!keepsAt(breaks[i - 1]) || !keepsAt(std::midpoint(breaks[i - 1], breaks[i]))) return false;
        return keepsAt(breaks.back());
    }

    // The meetings with the other face's surface of an edge of the side's border, followed by the track
    // `along`, that lie on curve i. The ends of the curve's chords near the edge seed Newton's method;
    // where the curve runs along the edge at a small angle, seeds to either side of a meeting settle on it.
    void findMeetingsOfEdge(std::size_t i, const Edge& edge, const Track& along, int side,
                            BorderMeetings& shared) {
        Crossing& curve = curves[i];
        const Track& track = tracks[i];
        // The ends of each chord that passes within its own length of the edge.
        std::vector<std::pair<double, Vec3>> seeds;
        for (const Chord& chord : track.chords()) {
            const double reach = distance(chord.from, chord.to) + chord.margin;
            if (!along.mayPass(chord.from, reach) && !along.mayPass(chord.to, reach)) continue;
            if (seeds.empty() || seeds.back().first != chord.start())
                seeds.emplace_back(chord.start(), chord.from);
            seeds.emplace_back(chord.end(), chord.to);
        }
        std::vector<Vec3> judged; // most seeds settle on a meeting found already
        for (const auto& [t, point] : seeds) {
            const std::optional<BorderMeetings::Meeting> found = edgeMeetsSurface(
                edge.curve, nearOnChords(along, point), curve.onFace[1 - side].at(t), 1 - side);
            if (!found) continue;
            const BorderMeetings::Meeting meeting = shared.keep(&edge, &surface(1 - side), *found);
            if (std::ranges::find(judged, meeting.point) != judged.end()) continue;
            judged.push_back(meeting.point);
            if (!track.mayPass(meeting.point, knownReach())) continue;
            const double at = track.closest(meeting.point);
            const double clearance = meeting.spread + tolerance;
            if (distance(track.at(at), meeting.point) > knownReach() ||
                std::ranges::any_of(curve.alongSides, [&](const Interval& run) {
                    return at > run.min - clearance && at < run.max + clearance;
                }))
                continue;
            curve.borderCuts.push_back({at,
                                        side,
                                        meeting,
                                        {footOn(0, meeting.point, curve.onFace[0].at(at)),
                                         footOn(1, meeting.point, curve.onFace[1].at(at))}});
        }
    }

    // Where the edge, from its parameter s, meets the surface of the face on that side, from its parameters
    // uv, by Newton's method kept to the edge and the face's parameter box; none where it settles nowhere, at
    // the edge's ends, whose vertices the faces share already, or outside that face. Where the edge meets the
    // surface at a small angle, a miss within the precision still places the meeting along the edge no better
    // than the miss over the sine: as in settle, further rounds place it better while they gain. Where the
    // edge keeps within the tolerance of the surface over a longest step, no one point of it is where they
    // meet, and the faces' own cuts stand.
    std::optional<BorderMeetings::Meeting> edgeMeetsSurface(const Curve& edge, double s, Vec3 uv,
                                                            int side) const {
        const Interval range = edge.domain();
        const Bounds& box = sides[side].region->box();
        double lastMiss = HUGE_VAL;
        std::optional<std::pair<Vec3, Vec3>> met; // the point on the edge and the parameters on the face
        double sine = 0;
        for (int round = 0; round < kMostRounds; ++round) {
            s = clampTo(range, s);
            uv = clampTo(box, uv);
            const CurvePoint on = edge.evaluate(s);
            const SurfacePoint at = surface(side).evaluate(uv);
            const Vec3 miss = at.point - on.point;
            if (length(miss) <= precisionAt(on.point)) {
                if (met && !(length(miss) < kLeastGain * lastMiss)) break;
                met = {on.point, uv};
                sine = std::abs(dot(unit(on.derivative), at.normal()));
                if (!(sine * maxStep > tolerance)) return std::nullopt;
                if (length(miss) <= precisionAt(on.point) * std::min(1.0, sine / kFairSine)) break;
            } else if (round >= kRoundsToFindTheWay && length(miss) > kMostMissKept * lastMiss) {
                break;
            }
            lastMiss = length(miss);
            const std::array<double, 4> step = newtonStep(
                {Vec4{on.derivative, 0}, Vec4{-at.derivative[0], 0}, Vec4{-at.derivative[1], 0}, Vec4{}},
                Vec4{miss, 0});
            s += step[0];
            uv += Vec3{step[1], step[2], 0};
        }
        if (!met) return std::nullopt;
        const auto& [point, parameters] = *met;
        if (std::min(distance(point, edge.start()), distance(point, edge.end())) <= tolerance ||
            sides[side].region->locate(parameters, tolerance) == Place::Outside)
            return std::nullopt;
        return BorderMeetings::Meeting{point, tolerance / sine};
    }

    // The parameters, from uv on, of the side's surface nearest to the point, by the Gauss-Newton method kept
    // to the face's parameter box.
    Vec3 footOn(int side, const Vec3& point, Vec3 uv) const {
        for (int round = 0; round < kMostRounds; ++round) {
            uv = clampTo(sides[side].region->box(), uv);
            const SurfacePoint at = surface(side).evaluate(uv);
            const std::array<double, 4> step =
                newtonStep({Vec4{at.derivative[0], 0}, Vec4{at.derivative[1], 0}, Vec4{}, Vec4{}},
                           Vec4{point - at.point, 0});
            const Vec3 change{step[0], step[1], 0};
            if (!(length(at.along(change)) > precisionAt(point))) break;
            uv += change;
        }
        return clampTo(sides[side].region->box(), uv);
    }

    // A piece of a curve, in space or in a face's parameters, with its ends at the meetings on borders there.
    static Curve pieceOf(const Curve& whole, const Interval& range, const std::vector<BorderCut>& cuts,
                         const std::function<Vec3(const BorderCut&)>& placeOfCut, double tolerance) {
        Curve piece = whole.segment(range);
        for (const BorderCut& cut : cuts) {
            if (std::abs(cut.t - range.min) <= tolerance)
                piece.points.front().xyz = placeOfCut(cut) * piece.points.front().w;
            if (std::abs(cut.t - range.max) <= tolerance)
                piece.points.back().xyz = placeOfCut(cut) * piece.points.back().w;
        }
        return piece;
    }

    // Where a piece lies on a face: where its middle does, unless that is on the border. A piece that only
    // touches the border there, as a curve that meets it at a tangent, lies where it runs off it; one that
    // keeps to the border all along follows it.
    Place placeOf(const Crossing& curve, const Interval& range, int side) const {
        const auto at = [&](double share) {
            return sides[side].region->locate(curve.onFace[side].at(std::lerp(range.min, range.max, share)),
                                              tolerance);
        };
        if (const Place middle = at(0.5); middle != Place::Border) return middle;
        for (int i = 1; i < kPieceSamples; ++i)
            if (const Place place = at(double(i) / kPieceSamples); place != Place::Border) return place;
        return Place::Border;
    }

    // A face whose border the piece follows has that edge already; so has one that an edge runs along all
    // of a piece along the other face's side.
    void insertPiece(const Crossing& curve, const Interval& range, bool isAlongSide) const {
        std::array<Place, 2> places{};
        for (const int side : {0, 1}) {
            places[side] = placeOf(curve, range, side);
            if (places[side] == Place::Outside) return;
        }
        for (const int side : {0, 1}) {
            Face& face = *sides[side].face;
            if (places[side] != Place::Inside || (isAlongSide && hasEdgeAlong(face, curve.inSpace, range)))
                continue;
            addInnerEdge(face,
                         pieceOf(
                             curve.onFace[side], range, curve.borderCuts,
                             [side](const BorderCut& cut) { return cut.uv[side]; }, tolerance),
                         pieceOf(
                             curve.inSpace, range, curve.borderCuts,
                             [](const BorderCut& cut) { return cut.meeting.point; }, tolerance));
        }
    }

    // Whether an inner edge of the face keeps within reach of the curve all along the range, at the samples
    // by which placeOf tells where a piece lies. The edge that the face beyond a side gives, and the piece
    // along that side, each lie within the tolerance of where the faces meet, and so within twice that of
    // one another.
    bool hasEdgeAlong(const Face& face, const Curve& curve, const Interval& range) const {
        const double reach = 2 * knownReach();
        const Bounds extent = widened(curve.segment(range).bounds(), reach);
        std::vector<Track> near;
        for (const Use& use : face.uses)
            if (use.isInner() && use.edge && overlap(use.edge->curve.bounds(), extent))
                near.emplace_back(use.edge->curve);
        for (int i = 1; i < kPieceSamples; ++i) {
            const Vec3 point = curve.at(std::lerp(range.min, range.max, double(i) / kPieceSamples));
            if (std::ranges::none_of(near, [&](const Track& edge) {
                    return edge.mayPass(point, reach) &&
                           distance(edge.at(edge.closest(point)), point) <= reach;
                }))
                return false;
        }
        return true;
    }

    std::array<Side, 2> sides;
    std::array<double, 2> units;
    double tolerance, maxTurn, maxStep;
    std::deque<Crossing> curves;
    std::vector<Track> tracks;
    // Where a trace took no step either way. Every facet about such a point gives a seed that settles there.
    std::set<std::array<std::int64_t, 3>> deadEnds;
    std::map<const Facet*, int> unsettled; // seeds that settled nowhere, by the facets that gave them
    std::vector<Vec3> looseEnds; // of the curves traced, those on both faces but at no side of either's box
    std::vector<std::pair<const Crossing*, Interval>> piecesAlongSides; // that insertEdges left
};

// Whether a side of the cutter passes right through the target: its ends beyond both margins on either side
// of the target's plane, and its way through within the target's sides by as much, or within a side that
// another facet of the face goes on from (one whose middle lies inside the face). There the two faces cross.
bool passesThrough(const Facet& cutter, const Facet& target, const TrimRegion& targetFace, double tolerance) {
    const std::array<Vec3, 3>& corners = target.corners;
    const Vec3 normal = unit(cross(corners[1] - corners[0], corners[2] - corners[0]));
    const double reach = cutter.margin + target.margin + tolerance;
    std::array<double, 3> inset{};
    for (int i = 0; i < 3; ++i)
        inset[i] =
            targetFace.locate(midpoint(target.uv[i], target.uv[(i + 1) % 3]), tolerance) == Place::Inside
                ? 0
                : reach;
    const auto isWellInside = [&](const Vec3& point) {
        for (int i = 0; i < 3; ++i)
            if (!(dot(point - corners[i], unit(cross(corners[(i + 1) % 3] - corners[i], normal))) <
                  -inset[i]))
                return false;
        return true;
    };
    for (int i = 0; i < 3; ++i) {
        const Vec3 &from = cutter.corners[i], &to = cutter.corners[(i + 1) % 3];
        const double a = dot(from - corners[0], normal), b = dot(to - corners[0], normal);
        if (!(std::min(a, b) < -reach && std::max(a, b) > reach)) continue;
        if (isWellInside(lerp(from, to, (a - reach) / (a - b))) &&
            isWellInside(lerp(from, to, (a + reach) / (a - b))))
            return true;
    }
    return false;
}

// Where the sides of each facet pass through the other, give or take their margins.
std::vector<Vec3> nearCrossings(const Facet& a, const Facet& b, double tolerance) {
    std::vector<Vec3> points;
    for (const auto& [cutter, target] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        for (int i = 0; i < 3; ++i) {
            const Vec3 &from = cutter->corners[i], &to = cutter->corners[(i + 1) % 3];
            if (const auto inside = target->clip(from, to, cutter->margin + tolerance))
                points.push_back(lerp(from, to, middle(*inside)));
        }
    }
    return points;
}

std::vector<Face*> facesOf(Body& body) {
    std::vector<Face*> faces;
    for (Face& face : body.faces) faces.push_back(&face);
    return faces;
}

} // namespace

bool insertIntersections(Body& first, Body& second, double tolerance, double angle) {
    const FacetIndex &ours = first.facets(), &theirs = second.facets();
    const bool complete = ours.mesh().complete && theirs.mesh().complete;
    if (!ours.bounds() || !theirs.bounds() || !overlap(widened(*ours.bounds(), tolerance), *theirs.bounds()))
        return complete;
    if (!isWithinReach(*ours.bounds(), tolerance) || !isWithinReach(*theirs.bounds(), tolerance))
        return false;

    const std::vector<Face*> ourFaces = facesOf(first), theirFaces = facesOf(second);
    std::map<std::pair<int, int>, FacePair> pairs;
    for (const Facet& a : ours.facets()) {
        for (const Facet* b : theirs.meeting(widened(a.bounds(), tolerance))) {
            const std::vector<Vec3> points = nearCrossings(a, *b, tolerance);
            if (points.empty()) continue;
            const std::array sides{Side{ourFaces[a.face], &ours.region(a)},
                                   Side{theirFaces[b->face], &theirs.region(*b)}};
            FacePair& pair = pairs.try_emplace({a.face, b->face}, sides, tolerance, angle).first->second;
            // A pair of facets gives a point where each side of either passes the other. Each is tried:
            // where two crossings pass the same facets, the first points may all settle on the one. Where
            // the faces surely cross but Newton's method settles from none of them, or only where no trace
            // takes a step, as where a surface crowds its parameters, the crossing would be missing.
            bool settled = false;
            for (const Vec3& point : points) {
                const FacePair::Trace trace =
                    pair.traceFrom({a.parametersNear(point), b->parametersNear(point)}, {&a, b});
                if (trace == FacePair::Trace::refused) return false;
                settled |= trace == FacePair::Trace::settled;
            }
            if (!settled && (passesThrough(a, *b, *sides[1].region, tolerance) ||
                             passesThrough(*b, a, *sides[0].region, tolerance)))
                return false;
        }
    }
    if (!std::ranges::all_of(pairs, [](const auto& entry) { return entry.second.isWhole(); })) return false;
    BorderMeetings meetings;
    for (auto& [faces, pair] : pairs) pair.findBorderMeetings(meetings);
    for (auto& [faces, pair] : pairs) pair.insertEdges();
    for (const auto& [faces, pair] : pairs) pair.insertEdgesAlongSides();
    return complete;
}

} // namespace fennick
