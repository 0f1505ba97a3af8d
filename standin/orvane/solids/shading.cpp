// The words that draw surfaces and solids with OpenGL.
#include "common/objects.h"
#include "common/vec3.h"
#include "standin/orvane/document.h"
#include "standin/orvane/script/words.h"
#include "standin/orvane/solids/interface.h"
#include "standin/orvane/solids/opengl_view.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/views.h"

namespace standin {
namespace {

constexpr double kOutlineMillimetres = 0.55; // two pixels
// Enough to keep a face behind the lines of that width on it.
constexpr double kPolygonOffset = 1.5;
constexpr unsigned long kParameterLines = 3;

// One drawing of every object.
struct Pass {
    // Handed to qwDrawBrep, while the flags below go to beginPass, which sets the interface's
    // modes from them.
    DisplayType type;
    bool lit = false;
    bool flat = false;
    bool outline = false;
    bool visibleCurves = false;
};

constexpr Pass kSmooth{.type = DISPLAY_SHADED, .lit = true};
constexpr Pass kOutline{.type = DISPLAY_SHADED, .outline = true};

// The order of the answer is the order of drawing: "edged" gives the shaded pass first and the
// outline over it. An unknown style fails the word.
std::vector<Pass> passesOf(const std::string& style) {
    if (style == "smooth") return {kSmooth};
    if (style == "flat") return {{.type = DISPLAY_SHADED, .lit = true, .flat = true}};
    if (style == "edged") return {kSmooth, kOutline};
    if (style == "outline") return {kOutline};
    if (style == "visible") return {{.type = DISPLAY_EDGES, .visibleCurves = true}};
    if (style == "wire") return {{DISPLAY_WIREFRAME}};
    fail(ERR_RANGE, "the styles are smooth, flat, edged, outline, visible and wire");
}

// The white fill of an outline lies deeper than a shaded one, so that over that only its lines show.
void beginPass(const Pass& pass) {
    // The modes are set in full for each pass, also where a flag is false, so that nothing carries
    // over from the pass before.
    const View& view = windowView();
    quorlin::qwSetShadedMode(pass.lit, pass.flat, pass.outline);
    // Twice 1.5 gives an offset of 3 for the outline's fill, against the 1.5 set below for
    // ordinary filled polygons.
    quorlin::qwSetHLRGL(kOutlineMillimetres, kOutlineMillimetres, 2 * kPolygonOffset, 2 * kPolygonOffset);
    quorlin::qwSetHiddenCurve(pass.visibleCurves, 0, view.worldCentre(), view.axes().out, view.axes().up,
                              /*invert*/ 1, /*perspective*/ 0);
    setOpenGlPolygonOffset(kPolygonOffset);
}

// Answers the number of objects that were not drawn in full.
int drawPass(const Pass& pass, std::span<ObjectHeader* const> objects) {
    const ShadingSettings& limits = shadingSettings();
    beginPass(pass);
    int failures = 0;
    for (ObjectHeader* object : objects) {
        // Starts at 0 for each object and pass, so no display list is handed on from one drawing
        // to the next.
        FkDisplayList list = 0;
        setOpenGlColor(object->color);
        failures += quorlin::qwDrawBrep(cachedBrepOf(object), pass.type, 1, limits.chord, limits.angle,
                                        kParameterLines, kParameterLines, limits.edge, limits.aspect, &list);
    }
    return failures;
}

// Besides choosing the objects, this fills their caches, so drawPass finds the B-reps ready.
// Hidden objects are passed over before any B-rep is made for them.
std::vector<ObjectHeader*> shownSolidsOf(ObjectList* list) {
    std::vector<ObjectHeader*> solids;
    for (ObjectHeader* object : membersOf(list))
        if (isShown(*object) && cachedBrepOf(object)) solids.push_back(object);
    if (solids.empty()) fail(OP_NOTHING, "there is no surface to draw");
    return solids;
}

void shade(ObjectList* list, const std::string& style, const std::string& path) {
    // Comes first, so a misspelt style fails before the B-reps are made.
    const std::vector<Pass> passes = passesOf(style);
    const std::vector<ObjectHeader*> solids = shownSolidsOf(list);
    // front() needs a member, which shownSolidsOf ensures by failing on an empty list.
    Bounds scene = boundsOf(solids.front());
    for (ObjectHeader* solid : solids) extend(scene, boundsOf(solid));

    int failures = 0;
    const std::optional<Image> picture = renderWithOpenGl(scene, [&] {
        // One pass covers all objects before the next begins: "edged" with three objects makes six
        // drawings, three shaded and then three outlined. An object that fails in both passes
        // counts twice, which does no harm as the sum is only compared with 0.
        for (const Pass& pass : passes) failures += drawPass(pass, solids);
    });
    // Known only after the drawing, since renderWithOpenGl calls the lambda even when it has no
    // context.
    if (!picture) fail(ERR_FAILED, "there is no OpenGL here");
    if (!writePng(*picture, path)) fail(ERR_FAILED, "cannot write " + path);
    // Reported last, so the picture of what could be drawn is already in the file when the word
    // fails.
    if (failures > 0) fail(ERR_FAILED, "not every surface could be drawn");
}

void setShading(const std::string& key, const Value& value) {
    ShadingSettings& settings = shadingSettings();
    if (key == "antialias") {
        // Returns early, as this is no limit of the tessellation and the cached ones can stay.
        settings.antialias = value.asBool();
        return;
    }
    double* limit = key == "angle"    ? &settings.angle
                    : key == "chord"  ? &settings.chord
                    : key == "edge"   ? &settings.edge
                    : key == "aspect" ? &settings.aspect
                                      : nullptr;
    if (!limit) fail(ERR_UNDEFINED, "the keys are angle, chord, edge, aspect and antialias");
    // Written as a negation so that a NaN is refused along with negative numbers; 0 is accepted.
    // The setting is still unchanged when this fails.
    if (!(value.asReal() >= 0)) fail(ERR_RANGE);
    *limit = value.asReal();
    // Tessellations made under the old limits would otherwise be drawn again. The B-reps do not
    // depend on the limits and are kept.
    dropTessellations();
}

const WordSet kShadingWords([] {
    // Lets a script ask beforehand, since aShade finds out about missing OpenGL only after its
    // work.
    defineWord("aCanShade", hasOpenGl);
    defineWord("aShade", shade);
    defineWord("aSetShading", setShading);
});

} // namespace
} // namespace standin
