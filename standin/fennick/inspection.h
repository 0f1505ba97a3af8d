// What tests may see of the kernel beyond its interface.
#pragma once

#include "host/fennick/display.h"

#include <array>

namespace fennick {

// The codes given to fkos_ErrorMessage since the last call, oldest first.
FENNICK_API std::vector<int> takeErrors();

// The objects made with `new (context)` and not yet deleted, in all contexts.
FENNICK_API std::size_t liveBlockCount();

// How often FkTess::DoTessellation has run.
FENNICK_API std::size_t tessellationCount();

// What the last hidden-curve removal searched: the chords of its curves, the pairs of chords whose crossings
// in the view it looked for, and the pairs of a chord and a facet where it looked for a piercing.
struct HiddenCurveSearches {
    std::size_t chords = 0, crossings = 0, piercings = 0;
};

FENNICK_API HiddenCurveSearches lastHiddenCurveSearches();

// While one exists, the faces that a tessellation meshes have at most this many nodes each, in place of
// the bound that keeps a mesh within a 32-bit process.
class FENNICK_API FaceNodeBound {
public:
    explicit FaceNodeBound(std::size_t nodes);
    FaceNodeBound(const FaceNodeBound&) = delete;
    FaceNodeBound& operator=(const FaceNodeBound&) = delete;
    ~FaceNodeBound();

    // The bound in force: the latest one's that still exists, or the 32-bit one.
    static std::size_t nodes() { return inForce(); }

private:
    static std::size_t& inForce();

    std::size_t before;
};

// A facet of the coarse mesh by which the intersection and the hidden curves search a B-rep's faces.
struct SearchFacet {
    std::array<Vec3, 3> corners;
    double margin; // how far its part of the face may be from it
};

FENNICK_API std::vector<SearchFacet> searchFacetsOf(const FkBrep& brep);

// The farthest that a face's inner edge, where it crossed another face, lies from the edge's curve in space,
// taken at points along the edge's curve in the face's parameters.
FENNICK_API double farthestInnerEdgeStray(const FkBrep& brep);

// How far beyond its chord's margin the image of a face's loop strays, at 255 points inside each chord of the
// track by which the kernel follows it, the most over every use of every face; 0 where none strays beyond.
FENNICK_API double farthestStrayBeyondUseMargins(const FkBrep& brep);

// A chord of the polyline by which the kernel's searches follow a curve: its parameters, its ends, and how
// far the curve may stray from it.
struct TrackChord {
    double start, end;
    Vec3 from, to;
    double margin;
};

// Asked to, the chords are split at the extremes of either coordinate, as a trimming region splits them.
FENNICK_API std::vector<TrackChord> trackChordsOf(const FkCurve& curve, bool splitAtExtremes = false);
// The parameter of the curve's point nearest to the given one, as a search along those chords finds it.
FENNICK_API double closestOnTrack(const FkCurve& curve, const Vec3& point);

struct Style {
    Vec3 color{0, 0, 0};
    double lineWidth = 1, pointSize = 1;
    bool lit = false, smooth = true;
    bool inheritsColor = false; // OpenGL's current colour counts, since the open list has output none
    bool operator==(const Style&) const = default;
};

enum class Shape { Point, Polyline, Polygon };

struct Primitive {
    Shape shape;
    Style style;
    FkDisplayList list; // 0 outside a list
    std::vector<Vec3> points, normals;
};

// While one exists, the graphics layer's output goes to it and not to OpenGL. It starts from the default
// style.
class FENNICK_API GraphicsRecorder {
public:
    GraphicsRecorder();
    GraphicsRecorder(const GraphicsRecorder&) = delete;
    GraphicsRecorder& operator=(const GraphicsRecorder&) = delete;
    ~GraphicsRecorder();

    std::vector<Primitive> primitives;
    int listsOpened = 0, listsClosed = 0;
    FkDisplayList openList = 0;
};

} // namespace fennick
