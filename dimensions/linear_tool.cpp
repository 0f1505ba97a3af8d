// The operators that make linear dimensions, one by one or in chains.
#include "common/operators.h"
#include "dimensions/geometry.h"
#include "dimensions/linear.h"
#include "dimensions/soundness.h"
#include "host/curves.h"

namespace dimensions {
namespace {

constexpr float kRunningTextRatio = 0.8f; // near the end to which the value belongs

// The steps of a stack, in text sizes. A horizontal text needs more room beside it than above it.
constexpr double kHorizontalStackStep = 2;
constexpr double kOtherStackStep = 3;

// Notes the mode both in the tool and in the dimension. Only the first dimension of a running
// chain sets a new base, its own pt0. The later ones copy that base, so all of them refer to the
// same start however far the chain goes. In the other modes the base is copied as it was left.
void joinChain(LinearMeztorRec& dimension, bool startsChain, int mode) {
    linearTool.chainMode = mode;
    dimension.ldimtype = static_cast<std::uint8_t>(mode);
    if (mode == CHAIN_RUNNING) {
        if (startsChain) linearTool.chainBase = *dimension.pt0;
        dimension.textRatio = kRunningTextRatio;
        dimension.arrow = startsChain ? AT_BOTH_ENDS : AT_END;
    }
    dimension.chainBase = linearTool.chainBase;
}

// Makes the dimension measure square to the line through the two points in linearTool.reference,
// which aPMeztorRef must have filled before.
void squareToReference(LinearMeztorRec& dimension, bool startsChain, int mode) {
    auto [nearer, other] = linearTool.reference;
    // Squared distances order the points as the distances would, without a square root.
    if (distanceSquared(other, *dimension.pt0) < distanceSquared(nearer, *dimension.pt0))
        std::swap(nearer, other);
    dimension.dimvect = nearer - other;
    // The first dimension of a continued chain starts on the reference. Its later ones, and those
    // of a running chain, keep the pt0 they came with. This has to come before the normal is
    // worked out, which reads pt0.
    if (mode != CHAIN_RUNNING && (startsChain || mode != CHAIN_CONTINUED))
        hostSetPoint(dimension.pt0, nearer);

    const Vec3 across = unit(dimension.dimvect);
    // With across (0,1,0) and pt1 - pt0 = (3,1,0), the cross product is (0,0,3), the normal
    // (0,0,1) and the axis below (1,0,0): the part of the way to pt1 that is square to the
    // reference. If pt1 - pt0 is zero or runs along the reference there is no such plane, and the
    // work plane's axis serves instead.
    const Vec3 normal = unit(cross(*dimension.pt1 - *dimension.pt0, across));
    const bool onWorkPlane = mode == CHAIN_ORDINATE || normal == Vec3{};
    hostSetPoint(dimension.ordinateAxis, cross(across, onWorkPlane ? *hostGetAxisVector(2) : normal));
}

// The dimension keeps these directions when the work plane changes.
void alignWith(LinearMeztorRec& dimension, const Vec3& along, const Vec3& across) {
    // Both directions turn together, so that the axis runs from pt0 towards pt1. For pt1 - pt0 =
    // (-4,1,0) and along (1,0,0), the product is -4 and both are reversed. A product of zero
    // leaves them as given.
    const double sign = dot(*dimension.pt1 - *dimension.pt0, along) < 0 ? -1 : 1;
    dimension.dimtype = LINEAR_ALIGNED;
    dimension.dimvect = across * sign;
    hostSetPoint(dimension.ordinateAxis, along * sign);
}

// Replaces a type that depends on the work plane by directions of its own. Vertical and horizontal
// end as LINEAR_ALIGNED, so whoever needs the type that was asked for must read it before this
// call. Types without a case keep their directions.
void fixDirections(LinearMeztorRec& dimension, bool startsChain, int mode) {
    switch (dimension.dimtype) {
    // The pair for a vertical dimension is the horizontal one turned clockwise by a quarter.
    case LINEAR_VERTICAL:       alignWith(dimension, -*hostGetAxisVector(1), *hostGetAxisVector(0)); break;
    case LINEAR_HORIZONTAL:     alignWith(dimension, *hostGetAxisVector(0), *hostGetAxisVector(1)); break;
    case LINEAR_POINT_TO_POINT: dimension.dimvect = *hostGetAxisVector(2); break;
    case LINEAR_PERPENDICULAR:  squareToReference(dimension, startsChain, mode); break;
    }
    // Comes after the switch, which needs the type as it was asked for. A ratio of 1 puts the text
    // at pt1.
    if (mode == CHAIN_ORDINATE) {
        dimension.dimtype = LINEAR_ORDINATE;
        dimension.textRatio = 1;
    }
}

// Puts the text level with the last one of the chain or, in a stack, a step beyond it.
void placeInChain(LinearMeztorRec& dimension, double stackStep) {
    const Vec3 across = frameOf(dimension).across;
    const double ratio = dimension.dimtype == LINEAR_ORDINATE ? 1
                         : dimension.isRunning()              ? kRunningTextRatio
                                                              : 0.5;
    const Vec3 anchor = lerp(*dimension.pt0, *dimension.pt1, ratio);
    double level = dot(across, linearTool.lastTextPoint);
    if (dimension.ldimtype == CHAIN_STACKED) {
        // A negative stxoffset asks for the default step: with a text size of 10 and a step of 2,
        // the level rises by 20.
        level += dimension.stxoffset < 0 ? stackStep * dimension.textSize : dimension.stxoffset;
        // The text never ends up nearer than the place that its own offset gave it.
        level = std::max(level, dot(across, *dimension.textpt));
    }
    // Moves the anchor along `across` only, which must have unit length for this. With across
    // (0,1,0), anchor (5,3,0) and level 20, the text point becomes (5,20,0).
    hostSetPoint(dimension.textpt, anchor + across * (level - dot(across, anchor)));
    placeText(dimension);
    followTextPoint(dimension);
}

// The chain goes on only from a dimension that could be made.
int aLMeztor(const ScriptValue* attributes, bool startsChain, int mode, ObjectList** result) {
    const LinearTool before = linearTool;
    // Any way out before the dismissal, an exception included, restores the tool, since the steps
    // below change its mode, base and last text point as they go.
    ScopeExit putBack([&] { linearTool = before; });
    Making<LinearMeztorRec> made(classIds.lmeztor, attributes);
    // Has to be read here: fixDirections turns LINEAR_HORIZONTAL into LINEAR_ALIGNED.
    const double stackStep = made->dimtype == LINEAR_HORIZONTAL ? kHorizontalStackStep : kOtherStackStep;
    joinChain(*made, startsChain, mode);
    fixDirections(*made, startsChain, mode);

    made->dimoffset = linearTool.defaultOffset;
    rebuildTextPoint(*made);
    if (mode != CHAIN_NONE) {
        // Reads the last text point of the chain, so that point may be replaced only afterwards.
        if (!startsChain) placeInChain(*made, stackStep);
        // Taken before a short dimension's text is moved outside, so that such a move does not
        // shift the rest of the chain.
        linearTool.lastTextPoint = *made->textpt;
    }
    moveTextOutsideIfShort(*made);
    Owned<LinearMeztorRec> kept = made.finish();
    if (!kept) return refuseTooLarge();
    *result = listOfMade(std::move(kept));
    putBack.dismiss();
    return OP_OK;
}

// Keeps the points of the first member at parameters 0 and 1 for squareToReference. If that member
// is null, the former reference stays.
void aPMeztorRef(ObjectList* list) {
    ObjectHeader* curve = membersOf(list).front();
    if (!curve) return;
    hostEvalCurvePoint(curve, 0, linearTool.reference[0]);
    hostEvalCurvePoint(curve, 1, linearTool.reference[1]);
}

// Scripts may call it; it has no effect.
int aDimPref(const ScriptValue* preferences, ObjectList*) {
    return !preferences || preferences->isArray() ? OP_OK : ERR_TYPE;
}

} // namespace

void registerLinearOperators() {
    registerOperator<"!OBI#Q/attributes # meztor/", aLMeztor>("aLMeztor");
    registerOperator<"!Q[group] /group aPMeztorRef/", aPMeztorRef>("aPMeztorRef");
    registerOperator<"!OQ[group] /group aPMeztorRef/", aDimPref>("aDimPref");
}

} // namespace dimensions
