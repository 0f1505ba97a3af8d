// Draws B-reps into display lists: as edges, wireframes, facets or visible curves.
#include "common/guards.h"
#include "solidmodel/colors.h"
#include "solidmodel/hidden_curves.h"
#include "solidmodel/shading.h"

namespace solidmodel {
namespace {

// Draws a B-rep either through hidden-curve removal, when a hidden-line mode is set, or into a
// list opened here, by display type. The current colour is a state of the graphics layer, so the
// helpers put it out before the element it belongs to, and an element without a colour takes the
// one set last. Failures come back as a status, and the first one ends the drawing of a row of
// elements.
constexpr double kLineWidth = 2; // pixels
constexpr double kPointSize = 4;
// Of the B-rep's diagonal: far below a pixel, even after a strong zoom.
constexpr double kVisibleCurveTolerance = 1e-6;

constexpr Color kRed{1, 0, 0};
constexpr Color kBlue{0, 0, 1};
constexpr Color kCyan{0, 1, 1};

// An open display list.
class ListRecording : Pinned {
public:
    explicit ListRecording(FkDisplayList& list) {
        // The caller's variable gets the new list at once, so it holds the list even if the
        // drawing then fails.
        list = fkgfx_OutputOpenList(0);
        fkgfx_OutputLineWidth(kLineWidth);
        fkgfx_OutputPointSize(kPointSize);
    }
    // Closes the list on each way out of a draw, be it an early return or an exception.
    ~ListRecording() { fkgfx_OutputCloseList(); }
};

// One draw of a B-rep.
struct Drawing {
    const FkBrep& brep;
    int type;
    bool filled;
    TessSettings settings;
    unsigned long uLines, vLines;
    double maxEdge, maxAspect;

    bool isDiagnostic() const { return type == DISPLAY_DIAGNOSTIC; }

    FkStatus output(const FkFace& face, bool fill, bool reversed) const {
        return face.OutputGraphics(type, fill, reversed, settings.tessChord, settings.tessAngle, uLines,
                                   vLines, maxEdge, maxAspect);
    }
};

// Stops at the first element that fails.
template <class Element, class Draw>
FkStatus drawEach(const FkTA<Element*>& elements, const Draw& draw) {
    for (const Element* element : elements)
        if (const FkStatus status = draw(*element); status != FK_SUCCESS) return status;
    return FK_SUCCESS;
}

template <class Element>
FkTA<Element*> allOf(const FkBrep& brep) {
    FkTA<Element*> elements;
    brep.GetAll(elements);
    return elements;
}

// The lines of a B-rep with a colour of its own come in the colour that the host is drawing in.
void outputLineColor(const FkBrep& brep) {
    // A B-rep with its own colour puts out nothing here, so the colour already in force stays.
    if (!colorOf(brep)) outputColor(kBlack);
}

void outputDiagnosticColor(const FkEdge& edge) {
    if (edge.IsWire())
        fkgfx_SetColor(kCyan.x, kCyan.y, kCyan.z);
    else
        outputColor(edge.IsManifold() ? kBlack : edge.IsLamina() ? kRed : kBlue);
}

void outputDiagnosticColor(const FkVertex& vertex) {
    outputColor(vertex.IsLaminaVertex() ? kRed : vertex.IsWireVertex() ? kBlue : kBlack);
}

void outputDiagnosticColor(const FkFace&) { outputColor(kRed); }

template <class Element>
void outputElementColor(const Element& element, const Drawing& drawing) {
    outputColor(colorOf(element));
    // Comes after the element's own colour, so that a diagnostic draw has the last word.
    if (drawing.isDiagnostic()) outputDiagnosticColor(element);
}

FkStatus drawEdges(const Drawing& drawing) {
    const bool withPoints =
        drawing.type == DISPLAY_EDGES_WITH_POINTS || drawing.type == DISPLAY_WIREFRAME_WITH_POINTS;
    outputLineColor(drawing.brep);
    const FkStatus status = drawEach(allOf<FkEdge>(drawing.brep), [&](const FkEdge& edge) {
        outputElementColor(edge, drawing);
        return edge.OutputGraphics(withPoints ? FK_CURVE_WITH_POINTS : FK_CURVE_PLAIN,
                                   drawing.settings.tessChord, drawing.settings.tessAngle);
    });
    if (status != FK_SUCCESS) return status;
    // Vertices follow only when all edges have succeeded.
    return drawEach(allOf<FkVertex>(drawing.brep), [&](const FkVertex& vertex) {
        outputElementColor(vertex, drawing);
        return vertex.OutputGraphics();
    });
}

FkStatus drawWireframe(const Drawing& drawing) {
    if (const FkStatus status = drawEdges(drawing); status != FK_SUCCESS) return status;
    // Edges and vertices may have left colours of their own behind, so the faces of a B-rep
    // without a colour start from black again.
    outputLineColor(drawing.brep);
    return drawEach(facesOf(drawing.brep), [&](const FkFace& face) {
        outputElementColor(face, drawing);
        return drawing.output(face, false, drawing.filled);
    });
}

// Filled facets of a coloured B-rep start in the host's colour, like its lines; all others in black or grey.
void outputFacetColor(const FkBrep& brep, bool filled) {
    const Color own = colorOf(brep).value_or(kBlack);
    // With `filled` set, a red B-rep puts out nothing, while one that is black or has no colour
    // puts out grey. Without `filled` the result is black in each case.
    if (!filled || visibleColor(own, true) != own) outputColor(visibleColor(kBlack, filled));
}

FkStatus drawFacets(const Drawing& drawing) {
    outputFacetColor(drawing.brep, drawing.filled);
    return drawEach(facesOf(drawing.brep), [&](const FkFace& face) {
        if (const auto color = colorOf(face)) outputColor(visibleColor(*color, drawing.filled));
        // The infinite region is the space around the body. A face that belongs to another region
        // has its front towards the inside, and is drawn reversed.
        const bool facesInwards = face.GetRegion() != drawing.brep.GetInfiniteRegion();
        return drawing.output(face, drawing.filled, facesInwards);
    });
}

FkStatus drawVisibleCurves(const FkBrep& brep, double chord, double angle, FkDisplayList& list) {
    FkHCR removal(brep.GetContext(), brep, displaySettings().viewPlacement,
                  hiddenCurveTolerance(brep, extentOf(brep), kVisibleCurveTolerance), kTracingAngle);
    // Must come before the drawing, which goes by the visibility worked out here.
    removal.ComputeGlobalVisibility();
    removal.DrawVisibleCurves(FK_CURVE_PLAIN, chord, angle, list);
    return FK_SUCCESS;
}

void drawPolyFace(const FkPolyFace& face) {
    std::vector<unsigned long> counts;
    std::vector<FkVector3d> points;
    for (const FkTA<FkVector3d>& loop : face.GetLoops()) {
        // Fewer than three points enclose no area. Such a loop is left out of both arrays, since
        // the counts must add up to the number of points.
        if (loop.size() < 3) continue;
        counts.push_back(loop.size());
        points.insert(points.end(), loop.begin(), loop.end());
    }
    // One normal for each point, all alike, so the polygon is shaded flat. Loops of 4 and 3 points
    // give counts {4, 3}, 7 points and 7 normals.
    const std::vector normals(points.size(), face.GetNormal(true, true));
    outputColor(colorOf(face));
    fkgfx_OutputHolyPolygon(static_cast<int>(counts.size()), counts.data(), points.data(), normals.data());
}

} // namespace

FkStatus zkCachedBrep::draw(int displayType, bool filled, double chord, double angle, unsigned long uLines,
                            unsigned long vLines, double maxEdge, double maxAspect, FkDisplayList& list) {
    // Decided before a ListRecording exists, since DrawVisibleCurves is given the list itself.
    // `displayType` and `filled` play no part on this path.
    if (displaySettings().hiddenLineMode) return drawVisibleCurves(*this, chord, angle, list);

    // `chord` and `angle` are left out: they serve only the hidden curves above, while the other
    // ways of drawing use the limits just read from the host.
    const Drawing drawing{*this, displayType, filled, readTessSettings(), uLines, vLines, maxEdge, maxAspect};
    const ListRecording recording(list);
    switch (displayType) {
    case DISPLAY_EDGES:
    case DISPLAY_EDGES_WITH_POINTS:     return drawEdges(drawing);
    case DISPLAY_WIREFRAME:
    case DISPLAY_WIREFRAME_WITH_POINTS:
    case DISPLAY_DIAGNOSTIC:            return drawWireframe(drawing);
    case DISPLAY_SMOOTH_FACETS:
    case DISPLAY_FLAT_FACETS:           return drawFacets(drawing);
    case DISPLAY_SHADED:                return drawShaded(*this, filled, drawing.settings);
    // An unknown type is no error: the list is opened and closed with only the line width and
    // point size in it.
    default:                            return FK_SUCCESS;
    }
}

FkStatus zkCachedPolyBrep::draw(int /*displayType*/, bool /*filled*/, FkDisplayList& list) {
    // `list` is left as it was, so the caller must not expect a new one while a hidden-line mode
    // is set.
    if (displaySettings().hiddenLineMode) return FK_SUCCESS;

    const ListRecording recording(list);
    outputColor(colorOf(*this).value_or(kBlack));
    FkTA<const FkPolyFace*> polygons;
    GetPolyFaces(polygons);
    for (const FkPolyFace* face : polygons) drawPolyFace(*face);
    return FK_SUCCESS;
}

} // namespace solidmodel

int qwDrawBrep(FkObject* object, int displayType, int filled, double chord, double angle,
               unsigned long uLines, unsigned long vLines, double maxEdge, double maxAspect,
               FkDisplayList* list) {
    using namespace solidmodel;
    // Only the lowest byte counts: 1 is filled, 256 is not.
    const bool isFilled = static_cast<std::uint8_t>(filled) != 0;
    return resultOf(guarded(FK_FAILURE, [&] {
        // The test tells a B-rep from a poly B-rep, but not that it is the cached class the cast
        // assumes, so callers must pass objects of that class. `list` must not be null.
        if (isKindOf(object, FK_TYPE_BREP))
            return static_cast<zkCachedBrep*>(object)->draw(displayType, isFilled, chord, angle, uLines,
                                                            vLines, maxEdge, maxAspect, *list);
        if (isKindOf(object, FK_TYPE_POLY_BREP))
            return static_cast<zkCachedPolyBrep*>(object)->draw(displayType, isFilled, *list);
        // An object of any other kind is reported to the kernel and answered as a failure.
        fkos_ErrorMessage(FK_FAILURE);
        return FK_FAILURE;
    }));
}
