// Makes the edges' NURBS forms and keeps the lists of their uses.
#include "autoface/surfaces/edge_forms.h"

#include "autoface/core/failure.h"
#include "autoface/core/work_memory.h"
#include "autoface/curves/edge_curves.h"

namespace autoface {
namespace {

// Makes an edge's NURBS form on first demand and stores it in the model, so that the faces along
// that edge share it. Each stored form carries a record of its uses, to which registerSide adds
// trim curves; the form must therefore exist before a side is registered on its edge.
constexpr int kRoomForSides = 3;

// Links the form and its use record both ways. A line is never marked closed, whatever the model
// says of its edge.
GcNurbsCurve& keepForm(Model& model, int edge, GcNurbsCurve* form) {
    auto* uses = newRecord<GcEdgeUses>(GC_EDGE_USES);
    uses->curve = form;
    uses->sides = newArray<GcTrimCurve*>(kRoomForSides);
    form->uses = uses;
    form->curved = model.kind(edge) != GC_LINE;
    form->closed = form->curved && model.edgeClosed(edge);
    model.edgeNurbs[edge] = form;
    return *form;
}

WorkingCurve lineRecordToNurbs(const GcLine& line) {
    return segmentCurve(line.start, line.start + line.direction);
}

WorkingCurve conicEdgeToNurbs(const Model& model, int edge, Spans spans) {
    const Conic conic = conicOf(model.curve(edge));
    if (model.kind(edge) == GC_ELLIPSE_ARC) return ellipseToNurbs(conic, spans);
    const EdgeEnds ends = model.edgeEnds[edge];
    return arcToNurbs(conic, spans, model.vertexPoints[ends.start], model.vertexPoints[ends.end]);
}

GcNurbsCurve* newForm(const Model& model, int edge) {
    const GcRecord& curve = model.curve(edge);
    // The input record itself serves as the form, not a copy, so keepForm writes its flags and
    // uses into the input.
    if (curve.kind == GC_NURBS_CURVE) return static_cast<GcNurbsCurve*>(model.edgeCurves[edge]);
    if (curve.kind == GC_LINE) return newNurbsRecord(lineRecordToNurbs(asLine(curve)));
    const Spans spans = automaticSpans(conicOf(curve), model.edgeClosed(edge), model.tolerances);
    return newNurbsRecord(conicEdgeToNurbs(model, edge, spans));
}

} // namespace

GcNurbsCurve& edgeForm(Model& model, int edge) {
    return model.edgeNurbs[edge] ? *model.edgeNurbs[edge] : keepForm(model, edge, newForm(model, edge));
}

WorkingCurve conicEdgeToNurbsSpans(const Model& model, int edge, int spanCount) {
    return conicEdgeToNurbs(model, edge, evenSpans(conicOf(model.curve(edge)), spanCount));
}

// Both conics get the larger of their span counts, so that their forms match span for span: 2 and
// 4 become 4 and 4. Existing forms are replaced without a check, along with their use lists, so
// call this before any side is registered on either edge.
void conicPairToNurbs(Model& model, int first, int second) {
    const auto spansOf = [&](int edge) {
        return spanCountOfSweep(conicOf(model.curve(edge)).sweep(), model.edgeClosed(edge), model.tolerances);
    };
    const int spanCount = std::max(spansOf(first), spansOf(second));
    for (const int edge : {first, second})
        atSite({1},
               [&] { keepForm(model, edge, newNurbsRecord(conicEdgeToNurbsSpans(model, edge, spanCount))); });
}

void registerSide(const Model& model, GcTrimCurve& side, GcSurface& surface, EdgeRef along) {
    side.surface = &surface;
    side.sense = along.reversed;
    // A side on no edge still has its surface and sense set, but joins no list.
    if (along.edge == GC_NO_EDGE) return;
    GcEdgeUses& uses = *model.edgeNurbs[along.edge]->uses;
    // Beyond three sides the array is always exactly full, so each further side needs a new one:
    // the fourth moves three pointers into room for four, the fifth moves four into five.
    if (uses.count >= kRoomForSides) {
        GcTrimCurve** grown = newArray<GcTrimCurve*>(uses.count + 1);
        std::copy_n(uses.sides, uses.count, grown);
        wfFree(uses.sides);
        uses.sides = grown;
    }
    uses.sides[uses.count++] = &side;
    side.uses = &uses;
}

// Takes u and v from the points' x and y and ignores z. The surface, sense and uses are left to
// registerSide.
GcTrimCurve* newTrimCurve(const WorkingCurve& curve) {
    auto* trim = newRecord<GcTrimCurve>(GC_TRIM_CURVE);
    trim->rational = curve.rational;
    trim->order = curve.order;
    trim->count = curve.count();
    trim->u = newArrayOf(curve.points, [](const WeightedPoint& point) { return point.position.x; });
    trim->v = newArrayOf(curve.points, [](const WeightedPoint& point) { return point.position.y; });
    if (curve.rational) trim->weights = newArrayOf(curve.points, &WeightedPoint::weight);
    trim->knots = newArrayOf(curve.knots);
    return trim;
}

} // namespace autoface
