// Building the current path, and choosing the layer.
#include "illustrator/import/graphics_state.h"

#include "common/vec3.h"
#include "host/document.h"
#include "illustrator/import/errors.h"

namespace kolvet {

void GraphicsState::appendPathElement(PathOp op, const PagePoint& point) {
    // Taken before the element is added, so the size is the index that the move-to is about to
    // get: 3 in a path of three elements.
    if (op == PathOp::MoveTo) subpathStart = path.size();
    path.push_back({op, point});
    current = point;
}

void GraphicsState::appendCurve(PagePoint firstControl, PagePoint secondControl, PagePoint end) {
    appendPathElement(PathOp::FirstControl, firstControl);
    appendPathElement(PathOp::SecondControl, secondControl);
    appendPathElement(PathOp::CurveEnd, end);
}

void GraphicsState::closePath() {
    // A copy of the point, which stays valid when appending makes the vector grow. The comparison
    // is exact, so a start missed by a rounding error still gets its closing line.
    const PagePoint start = pathElementAt(static_cast<std::ptrdiff_t>(subpathStart));
    if (start != pathElementAt(-1)) appendPathElement(PathOp::LineTo, start);
}

void GraphicsState::clearPath() {
    path.clear();
    subpathStart = 0;
}

PagePoint GraphicsState::pathElementAt(std::ptrdiff_t index) const {
    // With five elements, -1 becomes 4, the last one, while -6 becomes -1 and raises the error.
    if (index < 0) index += std::ssize(path);
    if (index < 0 || index >= std::ssize(path)) raiseImportError("index out of range");
    return path[static_cast<std::size_t>(index)].point;
}

void GraphicsState::computePathBounds() {
    if (path.empty()) return;
    textFrame.clear();
    // Control points of curves go in along with the ends, each divided by unitScale: at 72 points
    // per unit, x = 144 becomes 2.
    for (const PathElement& element : path) textFrame.push_back(element.point.inDrawing());
}

void GraphicsState::setLayerByName(const std::string& name) {
    if (const int index = hostFindLayer(name.c_str(), 1); index >= 0)
        layer = static_cast<std::uint8_t>(index);
}

} // namespace kolvet
