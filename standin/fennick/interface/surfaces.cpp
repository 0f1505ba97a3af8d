// The surface classes.
#include "standin/fennick/interface/guard.h"

using namespace fennick;

// Holds no surface until SetExpert succeeds. Until then the evaluation fails and the domain is a
// default extent.
FkBSplineSurface::FkBSplineSurface() = default;

// The geometry is shared, not copied. `face` is a plain pointer and may be null, as
// CopyAndAddAnalytics passes it.
FkBSplineSurface::FkBSplineSurface(std::shared_ptr<const Surface> data, FkAObject* face)
    : surface(std::move(data)), owner(face) {}

FkType FkBSplineSurface::GetType() const { return FK_TYPE_BSPLINE_SURFACE; }

FkStatus FkBSplineSurface::SetExpert(int uDegree, int vDegree, int, int endKnotForm, int uKnotCount,
                                     const double* uKnots, int vKnotCount, const double* vKnots,
                                     FkPointForm pointForm, int rowStride, int stride, const double* values) {
    return guarded([&] {
        auto u = Knots::checked(uDegree, uKnotCount, uKnots), v = Knots::checked(vDegree, vKnotCount, vKnots);
        // A row must have room for its points. With 4 points and a stride of 3, a rowStride of 12
        // passes (12 / 4 = 3) and 11 does not (11 / 4 = 2).
        if (!u || !v || !values || endKnotForm != FK_END_KNOTS_GIVEN || rowStride / v->pointCount() < stride)
            return FK_FAILURE;
        std::vector<Vec4> points;
        // The wide index keeps `i * rowStride` from overflowing an int. Points go in row by row,
        // with v running fastest.
        for (std::ptrdiff_t i = 0; i < u->pointCount(); ++i) {
            const auto row = readControlPoints(values + i * rowStride, v->pointCount(), stride, 3, pointForm);
            if (!row) return FK_FAILURE;
            points.insert(points.end(), row->begin(), row->end());
        }
        // Replaces the pointer rather than changing the old Surface, so others that share it keep
        // theirs. Failures above leave the former surface in place.
        surface = std::make_shared<Surface>(std::move(*u), std::move(*v), std::move(points),
                                            pointForm == FK_POINTS_HOMOGENEOUS);
        return FK_SUCCESS;
    });
}

FkExtent2d FkBSplineSurface::GetNaturalUVDomain() const {
    if (!surface) return {};
    return {surface->knots(0).domain(), surface->knots(1).domain()};
}

FkStatus FkBSplineSurface::Evaluate(double u, double v, FkVector3d& point, FkVector3d& du,
                                    FkVector3d& dv) const {
    // On failure `point`, `du` and `dv` are left as they were.
    if (!surface || std::isnan(u) || std::isnan(v)) return FK_FAILURE;
    const SurfacePoint here = surface->evaluate({u, v, 0});
    point = here.point;
    du = here.derivative[0];
    dv = here.derivative[1];
    return FK_SUCCESS;
}

// Spare knots cost nothing but a little time here, so all stay.
FkStatus FkBSplineSurface::ReduceKnots(FkDirection, double) { return surface ? FK_SUCCESS : FK_FAILURE; }

FkStatus FkBSplineSurface::CopyAndAddAnalytics(FkContext& context, FkBSplineSurface*& result) const {
    // Set before anything can fail, so that the caller finds null after a failure.
    result = nullptr;
    if (!surface) return FK_FAILURE;
    return guarded([&] {
        // The copy shares the geometry but has no owner, so it does not lead back to the face.
        result = new (context) FkBSplineSurface(surface, nullptr);
        return FK_SUCCESS;
    });
}

FkContinuity FkSurfaceCache::GetSurfaceContinuity(const FkExtent2d& domain) const {
    return surface ? surface->continuity(boxOf(domain)) : FK_DISCONTINUOUS;
}

FkSurfaceCache fksurf_GetSurfaceCache(const FkBSplineSurface& surface) { return FkSurfaceCache(surface); }
