// A curve together with a polyline that follows it: the polyline finds places roughly, the curve exactly.
#pragma once

#include "standin/fennick/geometry/box_index.h"
#include "standin/fennick/geometry/curve.h"

#include <array>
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

// How far a path may stray from the chord over a range, between its ends; none where that cannot be told.
using StrayBound = std::function<std::optional<double>(const Interval&, const Vec3&, const Vec3&)>;

// Whether samples at each chord's middle and first quarter tell how far the curve, or its image under an
// affine map, strays: they do for a quadratic or a cubic without weights.
bool samplesTellStray(const Curve& curve);

class Track {
public:
    // Starts from the ascending seeds and halves until the path turns little along each chord. Without a
    // bound, how far the path strays is measured at two samples of each chord, which tell it for a
    // quadratic or a cubic without weights.
    Track(Path exactPath, std::span<const double> seeds, StrayBound strayBound = {});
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
    // The two halves of a chord, at the path's point `centre` halfway along it, their margins not measured.
    std::array<Chord, 2> halves(const Chord& chord, const Vec3& centre) const;
    // The chord with the margin within which its path keeps; `centre` is the path's point halfway along it.
    Chord measured(Chord chord, const Vec3& centre) const;
    Chord measured(const Chord& chord) const { return measured(chord, at(middle(chord.range))); }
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
    StrayBound strayBound;        // where two samples may not tell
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
