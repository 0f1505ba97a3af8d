// Drops repeated curves, found by sorting their sample points, and lines that lie on other lines.
#include "autoface/autoface.h"
#include "autoface/core/box_tree.h"
#include "autoface/core/failure.h"
#include "autoface/core/geometry.h"
#include "autoface/frontend/curve_records.h"
#include "autoface/frontend/lists.h"
#include "autoface/prepass/prepass.h"
#include "host/curves.h"

#include <array>
#include <optional>

namespace autoface {
namespace {

// Reads each usable curve once into a SampledCurve, lets two passes mark entries of that one
// vector as removed, and groups the unmarked ones in their input order. Sort records and line
// lists hold pointers into the vector, so it must not grow after sampling. No object is deleted
// here: a dropped curve is just absent from the new list.
constexpr int kNoObjects = 1;
constexpr int kOnlyOneObject = -1;
constexpr int kNoMemoryToClean = 9;

constexpr double kNoDirection = 1e-9;         // a shorter vector is not normalised
constexpr double kCollinear = 1e-5;           // a sine, and also the least length of a line
constexpr double kPlanesApartSquared = 0.001; // the squared sine of about 2 degrees

struct SampledCurve {
    ObjectHeader* object;
    double length;
    Vec3 start, middle, end;
    bool removed = false;
};

// Each curve is sorted in twice, once per direction, so that it meets a duplicate drawn either way.
struct SampleRecord {
    SampledCurve* curve;
    bool reversed;

    // The middle comes last as it is the same in both directions. A line from x = 0 to 4 and one
    // from 4 to 0 meet because the first's forward key and the second's reversed key are both 0,
    // 4, 2.
    std::array<Vec3, 3> key() const {
        return {reversed ? curve->end : curve->start, reversed ? curve->start : curve->end, curve->middle};
    }
};

Vec3 normalised(const Vec3& v) { return vecNormalizeTol(v, kNoDirection); }

std::optional<Vec3> pointOf(ObjectHeader* curve, double t) {
    Vec3 point;
    return hostEvalCurvePoint(curve, t, point) == 0 ? std::optional(point) : std::nullopt;
}

std::vector<SampledCurve> sampleCurves(const ObjectList* list) {
    std::vector<SampledCurve> curves;
    for (ObjectHeader* object : membersOf(list)) {
        if (!hostIsObjectOfClass(object, "curve")) continue;
        // A length that cannot be measured counts as 0, so the curve is dropped as too short.
        const double length = curveLength(object).value_or(0);
        const std::optional<Vec3> start = pointOf(object, 0), middle = pointOf(object, 0.5),
                                  end = pointOf(object, 1);
        if (length > shortestUsefulLength() && start && middle && end)
            curves.push_back({object, length, *start, *middle, *end});
    }
    return curves;
}

// Larger values sort first.
int compareSampleRecords(SampleRecord a, SampleRecord b, double tolerance) {
    // The first coordinate that differs by more than the tolerance decides. With 0.01, x values of
    // 5.005 and 5 tie and y is looked at next, while 5.02 sorts before 5.
    const std::array<Vec3, 3> first = a.key(), second = b.key();
    for (size_t point = 0; point < first.size(); ++point)
        for (int axis = 0; axis < 3; ++axis) {
            if (first[point][axis] > second[point][axis] + tolerance) return -1;
            if (first[point][axis] < second[point][axis] - tolerance) return 1;
        }
    return 0;
}

// A merge sort of our own: equality within a tolerance is not transitive, which the library's sorts rely on.
void sortRecords(std::vector<SampleRecord>& records, double tolerance) {
    const size_t count = records.size();
    std::vector<SampleRecord> merged(count);
    // Each pass merges runs of `width` into `merged`, and the swap makes that the input of the
    // next. Five records take widths 1, 2 and 4; a last run without a partner is copied as it is.
    for (size_t width = 1; width < count; width *= 2, records.swap(merged))
        for (size_t first = 0; first < count; first += 2 * width) {
            const size_t middle = std::min(first + width, count);
            const size_t end = std::min(middle + width, count);
            for (size_t left = first, right = middle, out = first; out < end; ++out) {
                // An exhausted right run is tested first, so that no record past the end is
                // compared. Ties take the left one, which keeps equal records in their earlier
                // order.
                const bool takeLeft =
                    right == end ||
                    (left < middle && compareSampleRecords(records[left], records[right], tolerance) <= 0);
                merged[out] = records[takeLeft ? left++ : right++];
            }
        }
}

bool bothOfClass(const SampledCurve& a, const SampledCurve& b, const char* className) {
    return hostIsObjectOfClass(a.object, className) && hostIsObjectOfClass(b.object, className);
}

std::optional<Vec3> normalIfClosed(const SampledCurve& curve, double tolerance) {
    const std::optional<Vec3> quarter = pointOf(curve.object, 0.25);
    if (!quarter || distance(curve.start, curve.end) > tolerance) return std::nullopt;
    // On a unit circle with samples (1,0), (0,1) and (-1,0) this is the cross product of (1,-1)
    // and (-1,-1), which points along -z.
    return normalised(cross(curve.start - *quarter, curve.middle - *quarter));
}

// Two closed curves can share start, middle and length and still lie in different planes, like
// circles about a common diameter. The squared sine ignores the normals' signs, so the drawing
// direction does not matter.
bool closedConicsApart(const SampledCurve& a, const SampledCurve& b, double tolerance) {
    if (!bothOfClass(a, b, "arc") && !bothOfClass(a, b, "ellipse")) return false;
    const std::optional<Vec3> first = normalIfClosed(a, tolerance), second = normalIfClosed(b, tolerance);
    return first && second && lengthSquared(cross(*first, *second)) >= kPlanesApartSquared;
}

bool splinesApart(const SampledCurve& a, const SampledCurve& b, double tolerance) {
    // A point that cannot be evaluated counts as no match, so such splines are both kept.
    const auto meet = [&](double onA, double onB) {
        const std::optional<Vec3> first = pointOf(a.object, onA), second = pointOf(b.object, onB);
        return first && second && maxNorm(*first - *second) <= tolerance;
    };
    // A spline drawn backwards has its quarter point at the other's three-quarter point, so both
    // pairings are tried.
    return bothOfClass(a, b, "spline") && !(meet(0.25, 0.25) && meet(0.75, 0.75)) &&
           !(meet(0.25, 0.75) && meet(0.75, 0.25));
}

// Three shared points do not make two curves the same.
bool differBetweenSamples(const SampledCurve& a, const SampledCurve& b, double tolerance) {
    return std::abs(a.length - b.length) > shortestUsefulLength() || closedConicsApart(a, b, tolerance) ||
           splinesApart(a, b, tolerance);
}

void removeDuplicates(std::vector<SampledCurve>& curves, double tolerance) {
    std::vector<SampleRecord> records;
    for (SampledCurve& curve : curves) records.insert(records.end(), {{&curve, false}, {&curve, true}});
    sortRecords(records, tolerance);
    for (auto kept = records.begin(); kept != records.end(); ++kept) {
        if (kept->curve->removed) continue;
        for (auto later = kept + 1; later != records.end(); ++later) {
            // A closed curve's two records tie with each other; without this test it would remove
            // itself.
            if (later->curve == kept->curve) continue;
            // Ties lie together after the sort, so the first record that differs ends the search.
            // A tie that fails the closer test below does not end it, as a true duplicate may
            // still follow.
            if (compareSampleRecords(*kept, *later, tolerance) != 0) break;
            if (!differBetweenSamples(*kept->curve, *later->curve, tolerance)) later->curve->removed = true;
        }
    }
}

bool lineInsideLine(const SampledCurve& outer, const SampledCurve& inner) {
    const Vec3 along = normalised(outer.end - outer.start);
    const auto holds = [&](const Vec3& point) {
        // A point at the outer line's start gives no usable direction, so its sine and dot product
        // are near 0 and it passes. For an outer line from 0 to 10, a point at 12 fails the last
        // test, as 12 - 10 > 0.
        const Vec3 fromStart = normalised(point - outer.start);
        return length(cross(along, fromStart)) < kCollinear && dot(along, fromStart) >= 0 &&
               dot(along, point - outer.end) <= 0;
    };
    return length(along) >= kCollinear && distance(inner.start, inner.end) >= kCollinear &&
           holds(inner.start) && holds(inner.end);
}

void removeCoveredLines(std::vector<SampledCurve>& curves) {
    std::vector<SampledCurve*> lines;
    std::vector<Bounds> boxes;
    for (SampledCurve& curve : curves) {
        if (!hostIsObjectOfClass(curve.object, "line")) continue;
        lines.push_back(&curve);
        boxes.push_back(grownBy(boxAround(curve.start, curve.end), 2 * kCollinear * curve.length));
    }
    const BoxTree tree(boxes);
    for (int outer = 0; outer < std::ssize(lines); ++outer) {
        // Of two lines that cover each other, the first removes the second, which must then not
        // remove the first.
        if (lines[outer]->removed) continue;
        for (const int inner : tree.touching(boxes[outer]))
            if (inner != outer && lineInsideLine(*lines[outer], *lines[inner])) lines[inner]->removed = true;
    }
}

Owned<ObjectList> cleanedList(const ObjectList* list, double tolerance) {
    std::vector<SampledCurve> curves = sampleCurves(list);
    removeDuplicates(curves, tolerance);
    removeCoveredLines(curves);
    std::vector<ObjectHeader*> kept;
    for (const SampledCurve& curve : curves)
        if (!curve.removed) kept.push_back(curve.object);
    return groupObjects(kept);
}

} // namespace

int cleanUpCurves(const ObjectList* list, Owned<ObjectList>& cleaned, double tolerance) {
    const int count = membersOf(list).size();
    if (count < 2) return count == 0 ? kNoObjects : kOnlyOneObject;
    return statusOf([&] { cleaned = cleanedList(list, tolerance); }, kNoMemoryToClean);
}

} // namespace autoface

// When no new list was made, as for a single curve, `cleaned` receives the input list itself, so a
// caller must compare the two before it frees both. A new list passes into the caller's ownership.
int zqCleanUp2(ObjectList* list, double tolerance, ObjectList** cleaned, int* status) {
    Owned<ObjectList> made;
    *status = autoface::cleanUpCurves(list, made, tolerance);
    *cleaned = made ? made.release() : list;
    return *status;
}
