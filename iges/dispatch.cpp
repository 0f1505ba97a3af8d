// Which entity types are converted, by what, and where.
#include "iges/converters.h"

namespace iges {
namespace {

// Chooses a converter from one table and guards how it is run. Directory entries come in through
// igesDispatchEntity and members through IGESentity; each checks the table's use bits for its own
// setting, then both meet in convert, which places the entity and calls the converter. Failures
// travel as results, as exceptions or as a noted loss, and igesDispatchEntity folds the three into
// the one result that is logged.
enum Use : unsigned {
    AT_TOP = 1,   // of the directory
    NESTED = 2,   // in a subfigure, a symbol or a drawing
    GEOMETRY = 4, // also when only geometry is wanted
};

struct Converter {
    EntityType type;
    int (*convert)(Import&, Entity&);
    unsigned uses;
};

// For types that are known but yield no object, so that they are answered as done and not as
// unknown.
int makeNothing(Import&, Entity&) { return RESULT_DONE; }

// A type without a row is unknown everywhere, and one without the needed bit is unknown in that
// setting. So a point that stands alone is answered as unknown, while a subfigure may hold one.
constexpr Converter kConverters[] = {
    {ENTITY_ARC, igesArc, AT_TOP | NESTED | GEOMETRY},
    {ENTITY_COMPOSITE, igesComposite, AT_TOP | NESTED | GEOMETRY},
    {ENTITY_CONIC, igesConic, AT_TOP | NESTED | GEOMETRY},
    {ENTITY_COPIOUS_DATA, igesCopious, AT_TOP | NESTED},
    {ENTITY_LINE, igesLine, AT_TOP | NESTED | GEOMETRY},
    {ENTITY_CUBIC_SPLINE, igesCubicSpline, AT_TOP | NESTED | GEOMETRY},
    {ENTITY_POINT, igesPoint, NESTED | GEOMETRY},
    {ENTITY_BSPLINE_CURVE, igesBSplineCurve, AT_TOP | NESTED | GEOMETRY},
    {ENTITY_BSPLINE_SURFACE, ratBSplineSurf, AT_TOP | GEOMETRY},
    {ENTITY_TRIMMED_SURFACE, trimmedSurf, AT_TOP | GEOMETRY},
    {ENTITY_ANGULAR_DIMENSION, igesAngularDim, AT_TOP | NESTED},
    {ENTITY_DIAMETER_DIMENSION, igesDiameterDim, AT_TOP | NESTED},
    {ENTITY_LABEL, igesLabel, AT_TOP | NESTED},
    {ENTITY_NOTE, igesNote, AT_TOP | NESTED},
    {ENTITY_LEADER, igesLeader, AT_TOP | GEOMETRY},
    {ENTITY_LINEAR_DIMENSION, igesLinearDim, AT_TOP | NESTED},
    {ENTITY_ORDINATE_DIMENSION, igesOrdinate, AT_TOP},
    {ENTITY_POINT_DIMENSION, makeNothing, AT_TOP},
    {ENTITY_RADIUS_DIMENSION, igesRadiusDim, AT_TOP | NESTED},
    {ENTITY_SYMBOL, igesSymbol, AT_TOP | NESTED},
    {ENTITY_SECTIONED_AREA, igesSectionedArea, AT_TOP},
    {ENTITY_DRAWING, igesDrawingAnnotations, AT_TOP},
    {ENTITY_PROPERTY, makeNothing, AT_TOP | GEOMETRY},
    {ENTITY_SUBFIGURE_INSTANCE, igesSubfigureInstance, AT_TOP | NESTED},
};

// The type comes from the file as a plain number, so callers must expect null.
const Converter* findConverter(int type) {
    const Converter* const found = std::ranges::find(kConverters, type, &Converter::type);
    return found == std::end(kConverters) ? nullptr : found;
}

bool hasUse(int type, Use use) {
    const Converter* const converter = findConverter(type);
    return converter && (converter->uses & use) != 0;
}

int convertAtTop(Import& import, const IgesDirectoryEntry& entry) {
    Entity entity = import.file.read(entry);
    // Tested before the geometry filter, so unknown types are reported in either kind of import,
    // whereas a known type that is merely unwanted passes silently as done.
    if (!hasUse(entity.type, AT_TOP)) {
        hostDebugPrint("[igesIn] Unknown entity type:%d\n", entity.type);
        return RESULT_UNKNOWN_TYPE;
    }
    if (import.geometryOnly && !hasUse(entity.type, GEOMETRY)) return RESULT_DONE;
    import.destination.viewState = import.views.viewStateOf(entity);
    return convert(import, entity);
}

} // namespace

// Checks no use bits; that is left to the callers. igesComposite relies on this and applies its
// own list of types.
int convert(Import& import, Entity& member) {
    const Converter* const converter = findConverter(member.type);
    if (!converter) return RESULT_UNKNOWN_TYPE;
    const OpenEntity open(import, member);
    // An instance applies its matrix itself, between its scale and its shift.
    const int matrix = member.type == ENTITY_SUBFIGURE_INSTANCE ? 0 : member.matrix;
    // The scope lasts for the converter's call and also ends when it throws, so the next member
    // does not inherit this matrix.
    const TransformScope placed(import.destination.transforms, Placement{matrix});
    return converter->convert(import, member);
}

// Both marks of damage are cleared first, since they may remain from an earlier entry and would be
// blamed on this one.
int igesDispatchEntity(Import& import, const IgesDirectoryEntry& entry) {
    import.lostContent = false;
    import.file.forgetMalformedReal();
    // Stays done if convertAtTop throws, but tolerantly then notes a loss, so the answer below
    // becomes a reading error.
    int result = RESULT_DONE;
    tolerantly(import, [&] { result = convertAtTop(import, entry); });
    const bool damaged = import.lostContent || import.file.metMalformedReal();
    // A specific failure, such as RESULT_DEGREE_TOO_HIGH, is kept even when content was lost too.
    return result == RESULT_DONE && damaged ? RESULT_READING_ERROR : result;
}

// Nothing that holds such members is converted when only geometry is wanted.
void IGESentity(Import& import, Entity& member) {
    hostDebugPrint("[IGESentity] entitynum:%d\n", member.type);
    // Having a converter is not enough: a surface or a sectioned area has one, yet is refused as a
    // member.
    if (!hasUse(member.type, NESTED)) {
        hostDebugPrint("[IGESentity] Unknown entity:%d\n", member.type);
        return import.noteLoss();
    }
    // A result other than done is made into an exception, so both kinds of failure end as one loss
    // and the holder goes on to its next member.
    tolerantly(import, [&] { require(convert(import, member) == RESULT_DONE); });
}

} // namespace iges
