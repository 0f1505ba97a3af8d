// Splits closed curves and maps between them and their pieces.
#include "autoface/network/closed_curves.h"

#include "autoface/core/failure.h"
#include "autoface/curves/edge_curves.h"

namespace autoface {
namespace {

using Pieces = std::array<GcRecord*, kPiecesPerCurve>;

// Cuts each closed curve that has a plane into three edges that meet end to end, and finds the
// pieces of a curve, or the curve of a piece, by arithmetic alone. Conics are divided by angle,
// other curves by the spline splitter. The arithmetic needs the pieces to be the first edges after
// the input ones, three per entry of `splitCurves` and in its order, so splitting must come before
// seams are added.
Pieces splitConic(const GcRecord& record) {
    const Conic whole = conicOf(record);
    const double third = whole.sweep() * (1.0 / kPiecesPerCurve);
    Pieces pieces;
    for (int k = 0; k < kPiecesPerCurve; ++k) {
        Conic piece = whole;
        // For angles 0 to 3 the pieces run 0 to 1, 1 to 2 and 2 to 3. The outermost ends stay
        // exactly those of the curve.
        piece.startAngle += k * third;
        piece.endAngle -= (kPiecesPerCurve - 1 - k) * third;
        pieces[k] = newConicRecord(record.kind, piece);
    }
    return pieces;
}

Pieces splitSpline(const GcNurbsCurve& spline) {
    Pieces pieces;
    std::ranges::transform(splitRecordInThree(copyNurbsRecord(spline)), pieces.begin(), newNurbsRecord);
    return pieces;
}

void split(Model& model, int edge) {
    const GcRecord& curve = model.curve(edge);
    const Pieces pieces =
        isConic(curve.kind) ? splitConic(curve) : atSite({3}, [&] { return splitSpline(asSpline(curve)); });
    const EndPoints middle = curveEndPoints(*pieces[1]);
    const int vertex = model.edgeEnds[edge].start;
    const int first = model.vertexPoints.findOrAdd(middle.start);
    const int second = model.vertexPoints.findOrAdd(middle.end);
    model.addEdge(pieces[0], {vertex, first});
    model.addEdge(pieces[1], {first, second});
    model.addEdge(pieces[2], {second, vertex});
    model.splitCurves.push_back(edge);
}

} // namespace

void splitClosedCurves(Model& model) {
    // Ascending order keeps `splitCurves` sorted for the binary search in piecesOf.
    for (int edge = 0; edge < model.originalEdgeCount; ++edge)
        if (model.edgeClosed(edge) && model.edgePlane[edge] != kNoPlane) split(model, edge);
}

Loop piecesOf(const Model& model, int edge) {
    const auto entry = std::ranges::lower_bound(model.splitCurves, edge);
    if (entry == model.splitCurves.end() || *entry != edge) return {};
    const int first =
        model.originalEdgeCount + kPiecesPerCurve * static_cast<int>(entry - model.splitCurves.begin());
    return {{first}, {first + 1}, {first + 2}};
}

int sourceCurveOfEdge(const Model& model, int edge) {
    if (edge < model.originalEdgeCount) return edge;
    // With 10 input edges and `splitCurves` {2, 5}, edge 14 gives 4 / 3 = 1, hence curve 5; edge
    // 16 gives 2, past the list, so it is a seam.
    const int position = (edge - model.originalEdgeCount) / kPiecesPerCurve;
    return position < std::ssize(model.splitCurves) ? model.splitCurves[position] : GC_NO_EDGE;
}

Loop reversedLoop(const Loop& loop) {
    Loop reversed;
    for (auto ref = loop.rbegin(); ref != loop.rend(); ++ref) reversed.push_back(ref->flipped());
    return reversed;
}

} // namespace autoface
