// A curve together with a polyline that follows it: the polyline finds places roughly, the curve exactly.
#pragma once

#include "standin/fennick/geometry/box_index.h"
#include "standin/fennick/geometry/curve.h"

#include <functional>
#include <optional>

namespace fennick {

using Path = std::function<CurvePoint(double)>;

// A segment of a track's polyline.
struct Chord {
    Interval range;
    Vec3 from, to;
    double margin; // the path keeps within this distance

    Bounds bounds() const { return widened(boxAround(from, to), margin); }
    double start() const { return range.min; }
    double end() const { return range.max; }
};

// Where a path passes about as near to a point more than once, as the image of a pcurve does on a surface
// that folds onto itself, nearness cannot tell the places apart; going on from where a walk along the path
// was can.
struct Continuation {
    double from;      // the parameter at which the walk was
    bool descending;  // it walks towards lower parameters
    double tolerance; // within which of the nearest distance a place counts as about as near
};

class Track {
public:
    // Starts from the ascending seeds and halves until the path turns little along each chord.
    Track(Path exactPath, std::span<const double> seeds);
    // The curve must outlive the track.
    explicit Track(const Curve& curve);

    const Path& path() const { return evaluate; }
    Vec3 at(double t) const { return evaluate(t).point; }
    Interval domain() const { return {polyline.front().range.min, polyline.back().range.max}; }
    const std::vector<Chord>& chords() const { return polyline; }

    // The parameter of the point nearest to one that lies on or near the path. Linear in the chords, unless
    // they are indexed.
    double closest(const Vec3& point) const;
    // Of the places about as near as the nearest, the first that the walk reaches; the nearest where the walk
    // reaches none.
    double closest(const Vec3& point, const Continuation& walk) const;
    // The nearest within the range: logarithmic in the chords, linear in those that meet it.
    double closest(const Vec3& point, const Interval& within) const;
    // False only if the path keeps farther from the point than `reach`. Much cheaper than `closest`.
    bool mayPass(const Vec3& point, double reach) const;
    // Divides the chords so that along each of them the coordinate only rises or only falls.
    void splitAtExtremes(int axis);
    // Makes `closest` logarithmic in the chords, with the same answers, for a track that is searched often.
    void indexChords();

private:
    void followFrom(std::span<const double> seeds);
    void follow(Chord chord, int depth);
    void splitAtExtremes(Chord chord, int axis, int depth, std::vector<Chord>& result) const;
    // The parameters closer than this name one place.
    double samePlace() const;
    double nearest(const Vec3& point, const Continuation* walk) const;
    std::optional<std::vector<int>> chordsNear(const Vec3& point, double slack) const;
    template <typename Chords>
    double closestAmong(const Vec3& point, const Chords& chords, const Interval& within,
                        const Continuation* walk) const;

    Path evaluate;
    const Curve* shape = nullptr; // the curve that the path follows, where the track was made from one
    std::vector<Chord> polyline;
    std::shared_ptr<const BoxIndex> chordIndex; // of the chords' bounds; none where one is not finite
    double chordExtent = 0;                     // about that of a chord
};

// Moves the parameter t, within the range, to where the path is nearest to the point.
double refineClosest(const Path& path, const Vec3& point, double t, const Interval& range);

// Appends the first path's parameters at which it crosses the second in the xy projection, along the given
// chords; some may come twice. Paths that only touch or run together do not cross.
void findProjectedCrossings(const Path& first, const Chord& firstChord, const Path& second,
                            const Chord& secondChord, std::vector<double>& found);

} // namespace fennick
