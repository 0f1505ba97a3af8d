// The state of one import, which every converter is handed.
#pragma once

#include "iges/global_section.h"
#include "iges/levels.h"
#include "iges/views.h"

namespace iges {

// The part of a surface's parameter plane that becomes the unit square.
struct ParameterRange {
    double u0 = 0, u1 = 1;
    double v0 = 0, v1 = 1;
};

enum class Space {
    Model,
    FillBoundary,  // the fill is placed as a whole, later
    ParameterPlane // of a trimmed surface
};

// Where new objects go.
struct Destination {
    Space space = Space::Model;
    TransformStack transforms;
    ViewState viewState;
    ParameterRange range;
    bool singleBoundary = false; // the curve is a whole loop, so that a polyline may become lines
};

struct Import : Pinned {
    Import(IgesFile& file, bool geometryOnly);

    // The identity, and a loss, for a matrix that cannot be read.
    Matrix4 matrixAt(int pointer);
    // Part of the top-level entity is not converted, for which it will be logged.
    void noteLoss() { lostContent = true; }
    // How many entities of the type are being converted, one within another.
    int nestingOf(EntityType type) const;
    // Reads an entity that another lists. Lists can multiply, so the user gets a chance to stop.
    Entity readMember(int pointer);

    IgesFile& file;
    const bool geometryOnly;
    const GlobalSettings settings;
    MatrixReader matrices;
    DrawingViews views;
    Levels levels;

    Destination destination;
    std::vector<const IgesDirectoryEntry*> openEntities; // the top-level one first
    bool lostContent = false;
};

// Marks an entity as being converted. One that already is contains itself, which is a ReadingError.
class OpenEntity : Pinned {
public:
    OpenEntity(Import& import, const IgesDirectoryEntry& entry);
    ~OpenEntity() { import.openEntities.pop_back(); }

private:
    Import& import;
};

} // namespace iges
