// Giving a new object its colour, line font and layer, the one matrix that places it in the drawing, and its
// copies in the views.
#include "iges/object_setup.h"

#include "host/shapes.h"

namespace iges {
namespace {

// Looks

// By the file's colour number: none, black, red, green, blue, yellow, magenta, cyan, white.
constexpr std::array<std::uint8_t, 9> kColors{0, 0, 1, 3, 5, 2, 6, 4, 0};
constexpr std::array<std::uint8_t, 9> kCidasColors{23, 51, 1, 3, 5, 2, 6, 4, 23};

// By the file's line font: none, solid, dashed, phantom, centre line, dotted.
constexpr std::array<int, 6> kDashPatterns{0, 0, 5, 7, 4, 1};

// A negative number points to a colour definition, and counts as none.
std::uint8_t igesMapColor(const GlobalSettings& settings, int number) {
    if (number >= std::ssize(kColors)) return static_cast<std::uint8_t>(number);
    return (settings.fromCidas ? kCidasColors : kColors)[std::max(number, 0)];
}

int igesMapFont(int lineFont) {
    return lineFont >= 0 && lineFont < std::ssize(kDashPatterns) ? kDashPatterns[lineFont] : 0;
}

void setColorAndLayer(Import& import, ObjectHeader* object, const Appearance& appearance) {
    object->color = igesMapColor(import.settings, appearance.color);
    import.levels.igesSetLevel(object, appearance.level);
}

// Placement. The steps are multiplied out, so that each object is transformed once.

enum class Shape { Arc, Text, Other };

Matrix4 fittedTo(Shape shape, const Matrix4& matrix) {
    return shape == Shape::Arc ? igesRectifyAxes(matrix) : matrix;
}

Matrix4 scaledBy(const Matrix4& matrix, double factor) {
    return factor == 1 ? matrix : concatenate(matrix, scalingMatrix({factor, factor, factor}));
}

Matrix4 matrixOf(Import& import, const Placement& placement, Shape shape) {
    if (!placement.isInstance) return import.matrixAt(placement.matrix);
    const Matrix4 own = shape == Shape::Text ? kIdentityMatrix : import.matrixAt(placement.matrix);
    const Matrix4 scale = scaledBy(kIdentityMatrix, placement.scale);
    return concatenate(concatenate(scale, own), translationMatrix(placement.shift));
}

Matrix4 stackMatrix(Import& import, Shape shape) {
    const std::span<const Placement> placements = import.destination.transforms.placements();
    if (placements.empty()) return kIdentityMatrix;
    Matrix4 product = matrixOf(import, placements.front(), shape);
    for (const Placement& inner : placements.subspan(1))
        product = concatenate(matrixOf(import, inner, shape), product);
    return fittedTo(shape, product);
}

// Follows the matrix by the step from the file's unit to the drawing's.
Matrix4 igesApplyUnits(const Import& import, const Matrix4& matrix) {
    return import.destination.space == Space::Model ? scaledBy(matrix, import.settings.unitScale) : matrix;
}

// An object that its class will not place so, as beyond the range of what it can hold, is left out and the
// loss is logged: placed elsewhere, it would be in the drawing where the file does not put it. Whether it
// succeeds or not, the transform answers the object as it now is: the one given, or a replacement that its
// class made, for which the host has already let the one given go.
Owned<> transformed(Import& import, Owned<> object, const Matrix4& matrix) {
    if (matrix == kIdentityMatrix || !object) return object;
    ObjectHeader* result = object.release();
    const int status = hostTransformObject(result, matrix, &result, kNoFeedback);
    Owned<> placed(result);
    if (status == 0) return placed;
    import.noteLoss();
    return nullptr;
}

ObjectHeader* addToList(Owned<> object) {
    if (!object) return nullptr;
    ObjectHeader* const added = object.release();
    return hostAddToGroupList(added) == 0 ? added : nullptr;
}

ObjectHeader* addToUnitSquare(Import& import, Owned<> curve) {
    constexpr double kLeastRange = 1e-9; // a narrower one cannot be stretched to 1
    const ParameterRange& range = import.destination.range;
    const double width = range.u1 - range.u0, height = range.v1 - range.v0;
    if (std::abs(width) < kLeastRange || std::abs(height) < kLeastRange) return nullptr;
    const Matrix4 toSquare =
        concatenate(translationMatrix({-range.u0, -range.v0, 0}), scalingMatrix({1 / width, 1 / height, 1}));
    return addToList(
        transformed(import, std::move(curve), concatenate(stackMatrix(import, Shape::Other), toSquare)));
}

std::vector<ObjectHeader*> addToModel(Import& import, Owned<> object, const Appearance& appearance) {
    const Shape shape = hostIsObjectOfClass(object.get(), "arc") ? Shape::Arc : Shape::Other;
    const Matrix4 toModel = stackMatrix(import, shape);
    std::vector<ObjectHeader*> added;
    const auto add = [&](Owned<> shown, const DrawingView* view) {
        const Matrix4 matrix = view ? concatenate(toModel, fittedTo(shape, view->placement)) : toModel;
        if (ObjectHeader* const placed = addAsPlaced(
                import, transformed(import, std::move(shown), igesApplyUnits(import, matrix)), appearance))
            added.push_back(placed);
    };

    const std::span views(import.destination.viewState.views);
    if (views.empty()) {
        add(std::move(object), nullptr);
        return added;
    }
    for (const DrawingView* view : views.subspan(1)) {
        if (!view) continue;
        pollUserBreak();
        ObjectHeader* copy = nullptr;
        if (hostDuplicateObject(object.get(), &copy) != 0) throw std::bad_alloc();
        add(Owned<>(copy), view);
    }
    if (views.front()) add(std::move(object), views.front());
    return added;
}

} // namespace

std::vector<ObjectHeader*> ksetup(Import& import, ObjectHeader* object, const Appearance& appearance) {
    if (!object) {
        hostDebugPrint("[ksetup] skip a gobject !!!\n");
        return {};
    }
    if (import.destination.space == Space::ParameterPlane) {
        ObjectHeader* const added = addToUnitSquare(import, Owned<>(object));
        return added ? std::vector{added} : std::vector<ObjectHeader*>{};
    }
    return addToModel(import, Owned<>(object), appearance);
}

ObjectHeader* addAsPlaced(Import& import, Owned<> object, const Appearance& appearance) {
    if (!object) return nullptr;
    setColorAndLayer(import, object.get(), appearance);
    object->setDashPattern(igesMapFont(appearance.lineFont));
    if (const double width = appearance.lineWeight * import.settings.penWidthUnit; width > 0)
        hostSetObjectLineWidth(object.get(), width);
    return addToList(std::move(object));
}

void addText(Import& import, Owned<> text, const Matrix4& turn, const Appearance& appearance) {
    Matrix4 matrix = concatenate(turn, stackMatrix(import, Shape::Text));
    if (const DrawingView* view = import.destination.viewState.soleView)
        matrix = concatenate(matrix, view->placement);
    text = transformed(import, std::move(text), igesApplyUnits(import, matrix));
    if (!text) return;
    setColorAndLayer(import, text.get(), appearance);
    addToList(std::move(text));
}

Owned<ObjectList> closeList(GroupList& list) {
    Owned<ObjectList> closed(list.release());
    if (!closed) throw std::bad_alloc();
    return closed;
}

void addAsGroup(GroupList& members) {
    const Owned<ObjectList> list = closeList(members);
    if (membersOf(list.get()).empty()) return;
    ObjectList* grouped = nullptr;
    if (hostGroupObjectList(list.get(), 0, &grouped) != 0) throw std::bad_alloc();
    const Owned<ObjectList> holder(grouped);
    hostAddToGroupList(membersOf(grouped).front());
}

} // namespace iges
