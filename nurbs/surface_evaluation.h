// Points, derivatives and curvature of surfaces. Results go to the surface's work area, which is attached on
// first use; after that nothing is allocated.
#pragma once

#include "nurbs/records.h"

namespace nurbs {

// The parameter directions that nfGetIs and nfSetBf work on.
enum DirectionRequest { BOTH_DIRECTIONS = 0, ONLY_U = 1, ONLY_V = 2 };
// What nfGtPtVc gives besides the point.
enum PartialRequest { SURFACE_POINT = 0, SURFACE_DU = 1, SURFACE_DV = 2, SURFACE_DU_DV = 3 };
// What nfGtPtVn gives; each request includes the ones before it.
enum SectionRequest { SECTION_POINT = 0, SECTION_TANGENT = 1, SECTION_CURVATURE = 2 };

// Finds the knot spans of (u, v).
int nfGetIs(const NurbsTolerance& tol, int reqflg, double u, double v, int* useg, int* vseg,
            const NurbsSurface* surface);
// Sets the basis values at (u, v), in `ubxfunc` and `vbxfunc`.
int nfSetBf(const NurbsTolerance& tol, int reqflg, double u, double v, int useg, int vseg,
            NurbsSurface* surface);
// After nfSetBf, calculates every derivative up to the orders (udriv, vdriv), in `cpnt` and `cqnt`.
int nfCalVc(const NurbsTolerance& tol, int useg, int vseg, int udriv, int vdriv, NurbsSurface* surface);

// Checks for degenerate sides beside a span: a flag is 1 when two neighbours coincide in the span's part of
// the first column, of column uord - 1, of the first row and of row vord - 1. A flag may be null.
int nfCkDgSg(const NurbsTolerance& tol, int useg, int vseg, const NurbsSurface* surface, int* uStart,
             int* uEnd, int* vStart, int* vEnd);

// In the next two any output may be null, and what is not computed is zero.

// Gets the point and the partial derivatives that the PartialRequest `reqflg` asks for.
int nfGtPtVc(const NurbsTolerance& tol, int reqflg, double u, double v, NurbsSurface* surface, Vec3* point,
             Vec3* du = nullptr, Vec3* dv = nullptr);
// Gets the point, the derivative along the unit direction of (du, dv), and the unit normal times the signed
// radius of normal curvature in that direction, as far as the SectionRequest `reqflg` asks.
int nfGtPtVn(const NurbsTolerance& tol, int reqflg, double u, double v, double du, double dv,
             NurbsSurface* surface, Vec3* point, Vec3* tangent = nullptr, Vec3* curvature = nullptr);

} // namespace nurbs
