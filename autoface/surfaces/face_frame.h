// What every builder works with: one face, the way round in which it is to be built, and its result.
#pragma once

#include "autoface/core/failure.h"
#include "autoface/core/model.h"
#include "autoface/surfaces/patch.h"

namespace autoface {

// Where a builder's failure codes place the steps that all builders share.
struct BuilderSites {
    int radix;
    int squareSide;
    int lineForm;
    int arcForm;
    int ellipseForm;
};

// The edge along each side of the unit square, in the direction of the side. `reversed` is the side's sense.
using Sides = std::array<EdgeRef, kSideCount>;

// In place of an edge, for a side that shrinks to a point.
constexpr EdgeRef kPole{};

struct FaceFrame {
    Model& model;
    const FaceRecord& face;
    bool turnedOver; // the loop is run backwards, which turns the normal over
    BuilderSites sites;

    // The loop as it is to be run, beginning with the edge at `position` of the face record.
    Loop loopFrom(int position) const;

    int positionOf(GcKind kind) const;
    int firstCurvedPosition() const;
    Vec3 tailPoint(EdgeRef ref) const { return model.vertexPoints[model.tail(ref)]; }
    Vec3 headPoint(EdgeRef ref) const { return model.vertexPoints[model.head(ref)]; }

    template <class Step>
    decltype(auto) at(int site, Step&& step) const {
        return atSite({site, sites.radix}, step);
    }

    const GcNurbsCurve& form(int edge) const;

    // A working copy of the edge's form that runs the way of `ref`.
    WorkingCurve along(EdgeRef ref) const;

    // The result of a face that is its whole patch. `listed` gives the order of its curve indices.
    FaceResult* finish(const Patch& patch, const Sides& sides, const Loop& listed) const;
    FaceResult* finish(const Patch& patch, const Sides& sides) const {
        return finish(patch, sides, face.loop);
    }
};

GcTrimCurve* makeSquareSide(int side);

// The input curves of `loop`, padded with GC_NO_EDGE to `count` entries.
int32_t* newCurveIndices(const Model& model, const Loop& loop, size_t count);

} // namespace autoface
