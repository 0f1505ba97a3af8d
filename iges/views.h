// The views of the file's first drawing, and which of them show an entity.
#pragma once

#include "iges/transforms.h"

namespace iges {

struct DrawingView {
    int pointer;
    Vec3 origin; // in the drawing
    double scale = 1;
    Matrix4 placement = kIdentityMatrix; // from the model into the drawing
};

// Reads the list of views with which the parameters of a drawing entity begin, after its count.
std::vector<DrawingView> readViewOrigins(Entity& drawing, int count);

// Where the objects of one top-level entity go. Without views they are placed once, as they are.
struct ViewState {
    std::vector<const DrawingView*> views; // null for a listed view that the drawing does not show
    const DrawingView* soleView = nullptr; // unless the views come from a list or are several
};

class DrawingViews {
public:
    explicit DrawingViews(IgesFile& file) : file(file) {}

    // A drawing that cannot be read, or has too many views, gives none.
    void igesReadDrawing(MatrixReader& matrices);
    ViewState viewStateOf(const IgesDirectoryEntry& entry) const;

private:
    void readView(DrawingView& view, MatrixReader& matrices);
    std::vector<int> igesReadViewList(int pointer) const;
    const DrawingView* igesFindView(int pointer) const;

    IgesFile& file;
    std::vector<DrawingView> views;
};

} // namespace iges
