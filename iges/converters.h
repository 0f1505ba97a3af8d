// The converters, one for each entity type, and the dispatchers that choose among them.
//
// A converter reads the entity's parameters and hands what it makes to ksetup. It answers a Result, or throws
// a ReadingError.
#pragma once

#include "iges/object_setup.h"

namespace iges {

// Any other positive result is a reading error too. A trimmed surface also answers a SkeldaTrimResult.
enum Result : int {
    RESULT_DONE = 0,
    RESULT_READING_ERROR = 1,
    RESULT_UNKNOWN_TYPE = 100,
    RESULT_DEGREE_TOO_HIGH = -1, // of a surface
    RESULT_BASE_NOT_BSPLINE = -6 // of a trimmed surface
};

// Converts an entity of the directory pass, and answers what is to be logged.
int igesDispatchEntity(Import& import, const IgesDirectoryEntry& entry);
// Converts a member of a subfigure, a symbol or a drawing. What fails or is passed over is noted as a loss.
void IGESentity(Import& import, Entity& member);
// Converts a member of any type under its own matrix, and answers the converter's result.
int convert(Import& import, Entity& member);

// Curves
int igesArc(Import& import, Entity& entity);
int igesComposite(Import& import, Entity& entity);
int igesConic(Import& import, Entity& entity);
int igesCopious(Import& import, Entity& entity);
int igesLine(Import& import, Entity& entity);
int igesCubicSpline(Import& import, Entity& entity);
int igesPoint(Import& import, Entity& entity);
int igesBSplineCurve(Import& import, Entity& entity);

// Surfaces
int ratBSplineSurf(Import& import, Entity& entity);
int trimmedSurf(Import& import, Entity& entity);

// Annotation
int igesNote(Import& import, Entity& entity);
int igesLeader(Import& import, Entity& entity);
int igesLabel(Import& import, Entity& entity);
int igesOrdinate(Import& import, Entity& entity);
int igesSymbol(Import& import, Entity& entity);
int igesSectionedArea(Import& import, Entity& entity);

// Dimensions
int igesLinearDim(Import& import, Entity& entity);
int igesAngularDim(Import& import, Entity& entity);
int igesDiameterDim(Import& import, Entity& entity);
int igesRadiusDim(Import& import, Entity& entity);

// Structure
int igesSubfigureInstance(Import& import, Entity& entity);
int igesDrawingAnnotations(Import& import, Entity& entity);

// Runs `step`. A ReadingError ends only the step, and is noted as a loss.
template <class Step>
void tolerantly(Import& import, Step step) {
    try {
        step();
    } catch (const ReadingError&) {
        import.noteLoss();
    }
}

} // namespace iges
