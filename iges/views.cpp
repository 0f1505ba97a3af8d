// Reading the views of the first drawing and their origins, and which views an entity is shown in.
#include "iges/views.h"

#include <algorithm>

namespace iges {
namespace {

constexpr int kDrawingWithAngles = 1;

// Forms of the associativity "views visible".
constexpr int kViewsVisible = 3;
constexpr int kViewsVisibleWithPens = 4;

} // namespace

std::vector<DrawingView> readViewOrigins(Entity& drawing, int count) {
    Parameters& fields = drawing.parameters;
    return fields.list(count, 3, [&] {
        const DrawingView view{fields.integer(), fields.pointAt(0)};
        if (drawing.form == kDrawingWithAngles) fields.skip(1);
        return view;
    });
}

void DrawingViews::igesReadDrawing(MatrixReader& matrices) {
    if (file.firstDrawing() == 0) return;
    try {
        Entity drawing = file.read(file.firstDrawing());
        const int count = drawing.parameters.integer();
        if (isListLength(count)) views = readViewOrigins(drawing, count);
    } catch (const ReadingError&) {
        // The pass logs the drawing when it comes to it.
    }
    for (DrawingView& view : views) readView(view, matrices);
}

void DrawingViews::readView(DrawingView& view, MatrixReader& matrices) {
    Matrix4 orientation = kIdentityMatrix;
    try {
        Entity entity = file.read(view.pointer);
        if (entity.matrix > 0) orientation = matrices.igesReadTransform(entity.matrix).value_or(orientation);
        entity.parameters.skip(1); // the view's number
        if (const double scale = entity.parameters.real(); scale != 0) view.scale = scale;
    } catch (const ReadingError&) {
        // The view keeps its origin, at full scale.
    }
    const Matrix4 scaled = concatenate(orientation, scalingMatrix({view.scale, view.scale, view.scale}));
    view.placement = concatenate(scaled, translationMatrix(view.origin));
}

ViewState DrawingViews::viewStateOf(const IgesDirectoryEntry& entry) const {
    ViewState state;
    if (views.empty() || !entry.isGeometryOrAnnotation() || entry.view < 0) return state;
    if (entry.view == 0) {
        for (const DrawingView& view : views) state.views.push_back(&view);
        if (views.size() == 1) state.soleView = &views.front();
    } else if (const DrawingView* const view = igesFindView(entry.view)) {
        state = {{view}, view};
    } else {
        for (const int pointer : igesReadViewList(entry.view)) state.views.push_back(igesFindView(pointer));
    }
    return state;
}

// Empty when there is no such list at the pointer.
std::vector<int> DrawingViews::igesReadViewList(int pointer) const {
    try {
        Entity list = file.read(pointer);
        const bool withPens = list.is(ENTITY_ASSOCIATIVITY, kViewsVisibleWithPens);
        if (!withPens && !list.is(ENTITY_ASSOCIATIVITY, kViewsVisible)) return {};
        Parameters& fields = list.parameters;
        const int count = fields.integer();
        fields.skip(1); // the number of entities that use the list
        const int penFields = withPens ? 4 : 0;
        return fields.list(count, 1 + penFields, [&] {
            const int view = fields.integer();
            fields.skip(penFields);
            return view;
        });
    } catch (const ReadingError&) {
        return {};
    }
}

const DrawingView* DrawingViews::igesFindView(int pointer) const {
    const auto found = std::ranges::find(views, pointer, &DrawingView::pointer);
    return found == views.end() ? nullptr : &*found;
}

} // namespace iges
