// Where curves of any class meet in space. Both are sampled; from each pair of chords that come near each
// other a damped Gauss-Newton descent finds the closest approach of the true curves; approaches within the
// tolerance that belong together become one contact. The cost is the product of the chord counts within each
// other's box.
#include "standin/orvane/shapes/intersection.h"

#include "common/objects.h"
#include "host/curves.h"
#include "host/geometry.h"
#include "host/shapes.h"
#include "standin/orvane/shapes/basics.h"
#include "standin/orvane/shapes/classes.h"
#include "standin/orvane/shapes/members.h"
#include "standin/orvane/shapes/sampling.h"

#include <span>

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

// Pairs of chords that are near each other, and each costs a few descents. Curves that cross or run together
// give a few pairs per chord, however many chords they have and however often they cross; many more than that
// come of a tolerance that is large beside the curves, and the chords are then joined in pairs until the
// count is within the bound.
constexpr std::size_t kNearPairsPerChord = 4;
constexpr std::size_t kLeastNearPairBound = 1 << 11;

bool areNear(const Bounds& a, const Bounds& b, double reach) {
    for (int axis = 0; axis < 3; ++axis)
        if (!(a.min[axis] <= b.max[axis] + reach && b.min[axis] <= a.max[axis] + reach)) return false;
    return true;
}

// The two sides of a seam, and neighbouring children of a container, report the same point.
void addIfNew(const Contact& contact, double tolerance, std::vector<Contact>& known) {
    const auto isSame = [&](const Contact& other) {
        return distance(other.point, contact.point) <= tolerance;
    };
    if (std::ranges::none_of(known, isSame)) known.push_back(contact);
}

struct Chord {
    CurveSample start, end;
    Bounds box;
    bool isJoined = false; // of several, so that the curve may stray from it by more than the slack

    double span() const { return end.t - start.t; }
    // A long slanting chord has a large box; this tells that most of what lies in it is still far away.
    bool mayReach(const Chord& other, double reach) const {
        if (isJoined || other.isJoined) return true;
        return segmentDistance(start.point, end.point, midpoint(other.start.point, other.end.point)) <=
               reach + distance(other.start.point, other.end.point) / 2;
    }
    double parameterNear(const Vec3& point) const {
        return std::lerp(start.t, end.t, segmentParameter(start.point, end.point, point));
    }
};

// Each chord with the next, which halves their number; the box of the two holds the curve over both.
std::vector<Chord> joinedInPairs(std::span<const Chord> chords) {
    std::vector<Chord> joined;
    for (std::size_t i = 0; i < chords.size(); i += 2) {
        Chord chord = chords[i];
        if (i + 1 < chords.size()) {
            chord.end = chords[i + 1].end;
            extend(chord.box, chords[i + 1].box);
            chord.isJoined = true;
        }
        joined.push_back(chord);
    }
    return joined;
}

// A curve on which the search moves: it stops at the ends, or goes round when the curve is closed.
class Track {
public:
    explicit Track(ObjectHeader* curve)
        : curve(curve), closed(endsWhereItStarts(curve)), sampled(sampleCurve(curve)) {}

    Vec3 point(double t) const { return pointAt(curve, t); }
    Vec3 tangent(double t) const { return tangentAt(curve, t); }
    double slack() const { return sampled.slack; }

    double confine(double t) const { return closed ? t - std::floor(t) : std::clamp(t, 0.0, 1.0); }
    bool isEnd(double t) const { return !closed && (t == 0 || t == 1); }
    bool isBlocked(double t, double step) const { return isEnd(t) && (t == 0 ? step < 0 : step > 0); }
    double halfway(double a, double b) const {
        return confine((a + b) / 2 + (closed && std::abs(a - b) > 0.5 ? 0.5 : 0.0));
    }

    // The change of parameter that takes the curve's point at t along its tangent, nearest to the target.
    double stepTowards(double t, const Vec3& target) const {
        const Vec3 direction = tangent(t);
        const double step = dot(target - point(t), direction) / lengthSquared(direction);
        return std::isfinite(step) ? step : 0.0;
    }

    std::vector<Chord> chordsNear(const Bounds& box, double reach) const {
        std::vector<Chord> chords;
        for (std::size_t i = 1; i < sampled.samples.size(); ++i) {
            const CurveSample &start = sampled.samples[i - 1], &end = sampled.samples[i];
            const Chord chord{start, end, segmentBounds(start.point, end.point)};
            if (areNear(chord.box, box, reach)) chords.push_back(chord);
        }
        return chords;
    }

private:
    ObjectHeader* curve;
    bool closed;
    CurveSamples sampled;
};

class CurvePair {
public:
    CurvePair(ObjectHeader* first, ObjectHeader* second, double tolerance)
        : first(first), second(second), tolerance(tolerance) {}

    void addContacts(const Bounds& firstBox, const Bounds& secondBox, std::vector<Contact>& found) const {
        std::vector<Contact> approaches = findApproaches(firstBox, secondBox);
        std::ranges::sort(approaches, {}, &Contact::onFirst);
        for (auto start = approaches.begin(); start != approaches.end();) {
            auto end = start + 1;
            while (end != approaches.end() && stayTogether(end[-1], *end)) ++end;
            for (const Contact& contact : representatives({start, end})) addIfNew(contact, tolerance, found);
            start = end;
        }
    }

private:
    struct Step {
        double onFirst, onSecond;
    };

    Contact contactAt(double s, double t) const {
        s = first.confine(s), t = second.confine(t);
        const Vec3 point = first.point(s);
        return {s, t, point, distance(point, second.point(t))};
    }

    // Starting from all four ends finds both crossings where one chord is cut twice, and contacts at curve
    // ends.
    std::vector<Contact> findApproaches(const Bounds& firstBox, const Bounds& secondBox) const {
        const double reach = tolerance + first.slack() + second.slack();
        if (!std::isfinite(reach)) return {}; // too large to measure, and every pair of chords would be tried
        std::vector<Chord> firstChords = first.chordsNear(secondBox, reach);
        std::vector<Chord> secondChords = second.chordsNear(firstBox, reach);
        std::vector<Contact> approaches;
        for (const auto& [a, b] : nearPairs(firstChords, secondChords, reach)) {
            const auto descendFrom = [&](double s, double t) {
                const Contact contact = descend(contactAt(s, t), {a->span(), b->span()});
                if (contact.gap <= tolerance) approaches.push_back(contact);
            };
            for (const CurveSample& end : {a->start, a->end}) descendFrom(end.t, b->parameterNear(end.point));
            for (const CurveSample& end : {b->start, b->end}) descendFrom(a->parameterNear(end.point), end.t);
        }
        return approaches;
    }

    // The pairs of chords, one of each curve, that may come within the reach; no more than a few for each
    // chord, for which the longer list of chords may be joined in pairs, again and again. Two single chords
    // make at most one pair, so that this ends.
    static std::vector<std::pair<const Chord*, const Chord*>>
    nearPairs(std::vector<Chord>& firstChords, std::vector<Chord>& secondChords, double reach) {
        std::vector<std::pair<const Chord*, const Chord*>> pairs;
        const auto collect = [&] {
            const std::size_t bound = std::max(
                kLeastNearPairBound, kNearPairsPerChord * (firstChords.size() + secondChords.size()));
            pairs.clear();
            for (const Chord& a : firstChords)
                for (const Chord& b : secondChords)
                    if (areNear(a.box, b.box, reach) && a.mayReach(b, reach) && b.mayReach(a, reach)) {
                        if (pairs.size() == bound) return false;
                        pairs.emplace_back(&a, &b);
                    }
            return true;
        };
        while (!collect()) {
            std::vector<Chord>& longer =
                firstChords.size() >= secondChords.size() ? firstChords : secondChords;
            longer = joinedInPairs(longer);
        }
        return pairs;
    }

    // Both curves move if that helps. Where they are parallel, or one is at its end, one moves alone.
    Contact descend(Contact here, const Step& longest) const {
        for (int i = 0; i < kMaxDescentSteps && here.gap > 0; ++i) {
            const double s = here.onFirst, t = here.onSecond;
            if (!advance(here, jointStep(s, t), longest) &&
                !advance(here, {0, second.stepTowards(t, here.point)}, longest) &&
                !advance(here, {first.stepTowards(s, second.point(t)), 0}, longest))
                break;
        }
        return here;
    }

    // To where the two tangents come nearest; no step where there is no such place, or an end is in the way.
    Step jointStep(double s, double t) const {
        Step step{};
        hostNearestLinePoints(first.point(s), first.tangent(s), second.point(t), second.tangent(t),
                              &step.onFirst, &step.onSecond, nullptr, nullptr);
        return first.isBlocked(s, step.onFirst) || second.isBlocked(t, step.onSecond) ? Step{} : step;
    }

    // Takes as much of the step as narrows the gap; false when no part of it does.
    bool advance(Contact& here, const Step& step, const Step& longest) const {
        double share = 1 / std::max({1.0, std::abs(step.onFirst) / longest.onFirst,
                                     std::abs(step.onSecond) / longest.onSecond});
        for (int i = 0; i < kMaxStepHalvings; ++i, share /= 2) {
            const double s = here.onFirst + share * step.onFirst, t = here.onSecond + share * step.onSecond;
            if (s == here.onFirst && t == here.onSecond) break;
            if (const Contact there = contactAt(s, t); there.gap < here.gap) {
                here = there;
                return true;
            }
        }
        return false;
    }

    // True when the curves are still within the tolerance halfway between two neighbouring approaches.
    bool stayTogether(const Contact& a, const Contact& b) const {
        const Vec3 middle = first.point((a.onFirst + b.onFirst) / 2);
        double t = second.halfway(a.onSecond, b.onSecond);
        for (int i = 0; i < kProjectionSteps; ++i) {
            if (distance(middle, second.point(t)) <= tolerance) return true;
            t = second.confine(t + second.stepTowards(t, middle));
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
            if (isAtEnd(contact)) addIfNew(contact, tolerance, ends);
        if (ends.size() > 1) return ends;
        return {*std::ranges::min_element(stretch, {}, [&](const Contact& contact) {
            return contact.gap - (isAtEnd(contact) ? kEndPreference * tolerance : 0.0);
        })};
    }

    Track first, second;
    double tolerance;
};

void collectCurves(ObjectHeader* object, std::vector<ObjectHeader*>& curves) {
    if (isA(object, shapeClasses.curve)) curves.push_back(object);
    if (isA(object, shapeClasses.contain))
        for (ObjectHeader* child : childrenOf(object)) collectCurves(child, curves);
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

std::vector<Contact> findContacts(ObjectHeader* first, ObjectHeader* second, double tolerance) {
    std::vector<ObjectHeader*> firstCurves, secondCurves;
    collectCurves(first, firstCurves);
    collectCurves(second, secondCurves);
    std::vector<Contact> contacts;
    for (ObjectHeader* a : firstCurves) {
        for (ObjectHeader* b : secondCurves) {
            const Bounds boxA = boundsOf(a), boxB = boundsOf(b);
            if (areNear(boxA, boxB, tolerance)) CurvePair(a, b, tolerance).addContacts(boxA, boxB, contacts);
        }
    }
    return contacts;
}

} // namespace standin

using namespace standin;

int hostIntersectCurves(IntersectRequest* request) {
    attachProcedures(*request);
    return guarded(0, [&] {
        const std::vector<Contact> contacts =
            findContacts(request->first, request->second, request->tolerance);
        const int count = static_cast<int>(contacts.size());
        Contact* block = count > 0 ? allocateBlock<Contact>(count) : nullptr;
        if (!block) return 0;
        std::ranges::copy(contacts, block);
        request->hostData = block;
        return count;
    });
}

int hostIntersectObjectSegment(ObjectHeader* curve, const Vec3& start, const Vec3& end, int capacity,
                               double* onCurve, double* onSegment) {
    return guarded(0, [&] {
        const Owned<> segment(hostMakeLineObject(start, end));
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
