// What the operators of a page have set so far. Lengths are in points, as they stand in the file.
#pragma once

#include "common/objects.h"
#include "host/style.h"

#include <array>
#include <list>
#include <optional>
#include <string>
#include <vector>

namespace kolvet {

// Points per drawing unit of the document that is being imported into.
inline double unitScale = 1;

struct PagePoint {
    double x = 0, y = 0;

    bool operator==(const PagePoint&) const = default;
    Vec3 inDrawing() const { return {x / unitScale, y / unitScale, 0}; }
};

// A Bezier curve is always the last three in a row; it starts at the point before them.
enum class PathOp { MoveTo, LineTo, FirstControl, SecondControl, CurveEnd };

struct PathElement {
    PathOp op;
    PagePoint point;
};

// Components from 0 to 1.
struct Color {
    double red = 0, green = 0, blue = 0;

    auto operator<=>(const Color&) const = default;
};

// What fills, or what strokes.
struct Ink {
    Color color;
    std::string colorSpace;
};

// Takes (x, y) to (a x + c y + e, b x + d y + f).
struct TextMatrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

struct GraphicsState {
    std::vector<PathElement> path;
    std::size_t subpathStart = 0; // the index of the last move-to, or 0
    PagePoint current;
    std::vector<Vec3> textFrame; // the points of the path that frames a text, in drawing units
    int compoundDepth = 0;
    bool compoundIsStroked = false;

    int groupDepth = 0;
    std::list<GroupList> openGroups; // fewer than groupDepth when groups are nested too deeply

    Ink fill, stroke;
    double lineWidth = 1;
    std::vector<double> dash;
    std::optional<std::uint8_t> layer; // none leaves new objects on the host's current layer

    std::string text; // of the text object being collected; line feeds part its lines
    TextMatrix textMatrix;
    std::string fontName;
    double fontSize = 12;
    TextAlignment alignment = ALIGN_LEFT;
    bool vertical = false;

    void appendPathElement(PathOp op, const PagePoint& point);
    void appendCurve(PagePoint firstControl, PagePoint secondControl, PagePoint end);
    // Adds the line back to the start of the subpath, unless it ends there. An empty path raises an error.
    void closePath();
    void clearPath();
    // A negative index counts from the end.
    PagePoint pathElementAt(std::ptrdiff_t index) const;
    // Keeps the path's points as the frame of a text. An empty path leaves the frame as it is.
    void computePathBounds();

    // The layer is made when it is missing. When the host cannot make it, the layer stays.
    void setLayerByName(const std::string& name);
};

} // namespace kolvet
