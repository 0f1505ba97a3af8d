// The graphics layer: keeps the current style, and sends each primitive to OpenGL or to a recorder.
#include "standin/fennick/viewing/graphics.h"

#include "standin/fennick/interface/guard.h"
#include "standin/fennick/meshing/mesh.h"
#include "standin/fennick/meshing/planar_mesh.h"

namespace fennick {
namespace {

struct RecordingOutput final : GraphicsOutput {
    GraphicsRecorder* record = nullptr;

    FkDisplayList openList(FkDisplayList list) override {
        // Counting comes first, so a list made up here is never 0, which stands for no open list.
        // If the third list is opened with 0, it becomes 3.
        ++record->listsOpened;
        return record->openList = list ? list : record->listsOpened;
    }

    void closeList() override {
        ++record->listsClosed;
        record->openList = 0;
    }

    void draw(Shape shape, const Style& style, std::span<const Vec3> points,
              std::span<const Vec3> normals) override {
        // The points and normals are copied, since the spans may refer to temporaries of the
        // caller.
        record->primitives.push_back({shape,
                                      style,
                                      record->openList,
                                      {points.begin(), points.end()},
                                      {normals.begin(), normals.end()}});
    }
};

struct GraphicsState {
    Style style;
    int shadedMode = 0;
    void (*polylineProcedure)(double*, long) = nullptr;
    RecordingOutput recording;

    // Chosen anew at each call, so a recorder takes over from the screen as soon as it exists.
    // Null when there is neither.
    GraphicsOutput* output() { return recording.record ? &recording : screenOutput(); }
} graphics;

// The primitives drawn in this file pass through here. Null points, a count of zero or less, and a
// missing output are dropped without a report, and null normals become an empty span.
void draw(Shape shape, const Vec3* points, int count, const Vec3* normals = nullptr) {
    if (!points || count <= 0 || !graphics.output()) return;
    const auto size = static_cast<std::size_t>(count);
    graphics.output()->draw(shape, graphics.style, {points, size}, {normals, normals ? size : 0});
}

// The sides of the loops, directed so that the first loop's inside is filled and the others' is not.
std::vector<Constraint> bordersOf(std::span<const unsigned long> counts, std::span<const Vec3> corners) {
    std::vector<Constraint> borders;
    int first = 0;
    for (const int count : counts) {
        const auto loop = corners.subspan(first, count);
        const bool anticlockwise = vectorArea(loop).z > 0;
        // The sign is 1 for an anticlockwise first loop and for a clockwise later one, and -1
        // otherwise. The start position 0 also identifies the first loop, so that loop must not be
        // empty. A second loop of three corners starting at 4 gives the sides 4-5, 5-6 and 6-4.
        for (int i = 0; i < count; ++i)
            borders.push_back({first + i, first + (i + 1) % count, anticlockwise == (first == 0) ? 1 : -1});
        first += count;
    }
    return borders;
}

FkStatus drawWithHoles(std::span<const unsigned long> counts, const Vec3* points, const Vec3* normals) {
    FkAxis2Placement plane;
    // The plane passes through the first point, takes its normal from the first loop's area and
    // its x axis from that loop's first side.
    plane.SetCanonical(points[0], vectorArea({points, counts[0]}), points[1] - points[0]);
    const FkAxis2Placement toPlane = plane.Invert();
    std::vector<Vec3> corners;
    for (const unsigned long count : counts)
        for (unsigned long i = 0; i < count; ++i)
            corners.push_back(flat(toPlane.TransformPoint(points[corners.size()])));

    const auto mesh = PlanarMesh::triangulate(corners, bordersOf(counts, corners));
    if (!mesh) return FK_FAILURE;
    for (const PlanarMesh::Triangle& triangle : mesh->triangles()) {
        std::array<Vec3, 3> places{}, directions{};
        for (int i = 0; i < 3; ++i) {
            const int corner = triangle.corner[i];
            const bool isGiven = corner < countOf(corners); // else loops cross there
            // Given corners keep their original point, even when it is slightly off the plane. A
            // corner made by a crossing exists only in the plane, so it is mapped back and borrows
            // the first normal.
            places[i] = isGiven ? points[corner] : plane.TransformPoint(mesh->position(corner));
            if (normals) directions[i] = normals[isGiven ? corner : 0];
        }
        draw(Shape::Polygon, places.data(), 3, normals ? directions.data() : nullptr);
    }
    return FK_SUCCESS;
}

} // namespace

GraphicsRecorder::GraphicsRecorder() {
    // Recording starts from the default style. The shaded mode and the polyline procedure stay as
    // they were.
    graphics.style = {};
    graphics.recording.record = this;
}

GraphicsRecorder::~GraphicsRecorder() {
    // A later recorder may have taken over, and destroying this one must not cut it off.
    if (graphics.recording.record == this) graphics.recording.record = nullptr;
}

void drawPoint(const Vec3& point) { draw(Shape::Point, &point, 1); }

void drawCurve(const Curve& curve, int mode, double chord, double degrees) {
    // Without any limit a curve should still look round.
    constexpr double kUsualDegrees = 10;
    // The usual angle applies only when neither limit is given. With a chord of 0.1 and 0 degrees,
    // the 0 is passed on and the chord alone decides.
    std::vector<Vec3> points =
        flatten(curve, Limits::of(chord, chord > 0 || degrees > 0 ? degrees : kUsualDegrees));
    if (mode == FK_CURVE_WITH_POINTS) std::ranges::for_each(points, drawPoint);
    if (graphics.polylineProcedure)
        graphics.polylineProcedure(points.front().data(), countOf(points));
    else
        draw(Shape::Polyline, points.data(), countOf(points));
}

} // namespace fennick

using namespace fennick;

FkDisplayList fkgfx_OutputOpenList(FkDisplayList list) {
    // Until a colour is set inside the list, its primitives are marked as taking theirs from
    // outside. The flag changes even when there is no output, and the result is then 0.
    graphics.style.inheritsColor = true;
    return graphics.output() ? graphics.output()->openList(list) : 0;
}

void fkgfx_OutputCloseList() {
    graphics.style.inheritsColor = false;
    if (graphics.output()) graphics.output()->closeList();
}

// This value is only stored for the getter; the lighting of primitives follows
// fkgfx_OutputSetShader.
void fkgfx_SetShadedMode(int mode) { graphics.shadedMode = mode; }
int fkgfx_GetShadedMode() { return graphics.shadedMode; }

void fkgfx_OutputSetShader(int mode, bool smooth) {
    graphics.style.lit = mode != 0;
    graphics.style.smooth = smooth;
}

void fkgfx_OutputLineWidth(double pixels) { graphics.style.lineWidth = pixels; }
void fkgfx_OutputPointSize(double pixels) { graphics.style.pointSize = pixels; }

void fkgfx_OutputColor(double red, double green, double blue) {
    graphics.style.color = {red, green, blue};
    // An explicit colour ends the inheritance that opening a list began.
    graphics.style.inheritsColor = false;
}

void fkgfx_SetColor(double red, double green, double blue) { fkgfx_OutputColor(red, green, blue); }

void fkgfx_OutputLine(const FkVector3d& from, const FkVector3d& to) {
    // The temporary array lives until the end of the whole statement, so its address is good for
    // the call.
    draw(Shape::Polyline, std::array{from, to}.data(), 2);
}

// Goes to the output directly, since the polyline procedure serves drawCurve alone.
void fkgfx_OutputPolyline(const FkVector3d* points, int count) { draw(Shape::Polyline, points, count); }

// Every kind is a fan about its first point.
void fkgfx_OutputPolygons(FkPolygonKind, int count, const FkVector3d* points, const FkVector3d* normals) {
    draw(Shape::Polygon, points, count, normals);
}

FkStatus fkgfx_OutputHolyPolygon(int loopCount, const unsigned long* counts, const FkVector3d* points,
                                 const FkVector3d* normals) {
    if (loopCount < 1 || !counts || !points || counts[0] < 3) return FK_FAILURE;
    return guarded([&] {
        // A lone triangle needs no triangulation. A single loop with more corners does, because it
        // may be concave and a fan about its first point could then cover too much.
        if (loopCount > 1 || counts[0] > 3)
            return drawWithHoles({counts, counts + loopCount}, points, normals);
        draw(Shape::Polygon, points, 3, normals);
        return FK_SUCCESS;
    });
}

void fkgfx_SetDrawPolyLineCallBack(void (*procedure)(double*, long)) {
    // Null makes drawCurve send its polylines to the output again.
    graphics.polylineProcedure = procedure;
}
