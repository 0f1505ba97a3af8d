// Orients the shells of a sewn body.
#include "standin/fennick/topology/sewing.h"

#include <unordered_set>

namespace fennick {
namespace {

struct Shell {
    std::vector<Face*> faces;
    bool closed = true;
};

// The other uses of the edge that bound a face.
std::vector<UseRef> partnersOf(const Use& use) {
    std::vector<UseRef> partners;
    for (const UseRef& ref : use.edge->uses)
        if (&ref.use() != &use && !ref.use().isInner()) partners.push_back(ref);
    return partners;
}

// Spreads a face's orientation over the edges that have just two faces: they must run along it in opposite
// ways.
Shell spreadFrom(Face& seed, std::unordered_set<const Face*>& reached) {
    Shell shell{{&seed}};
    for (std::size_t i = 0; i < shell.faces.size(); ++i) {
        const Face& face = *shell.faces[i];
        for (const Use& use : face.uses) {
            if (!use.edge || use.isInner()) continue;
            const std::vector<UseRef> partners = partnersOf(use);
            if (partners.empty()) shell.closed = false;
            if (partners.size() != 1 || !reached.insert(partners[0].face).second) continue;
            partners[0].face->flipped = face.flipped != (use.reversed == partners[0].use().reversed);
            shell.faces.push_back(partners[0].face);
        }
    }
    return shell;
}

// The signed volume of the cone from the apex over the face. Green's theorem turns the integral over the
// trimmed region into one along the loops, of integrals along u.
double coneVolume(const Face& face, const Vec3& apex) {
    const Surface& surface = face.surface();
    const double firstU = face.parameterBox().min.x;
    const auto acrossTo = [&](const Vec3& uv) {
        const auto density = [&](double u) {
            const SurfacePoint here = surface.evaluate({u, uv.y, 0});
            return dot(here.point - apex, cross(here.derivative[0], here.derivative[1])) / 3;
        };
        return integrate(density, surface.knots(0).breaks({firstU, uv.x}));
    };
    double volume = 0;
    for (const Use& use : face.uses) {
        if (use.isInner()) continue;
        const auto strip = [&](double t) {
            const CurvePoint uv = use.pcurve.evaluate(t);
            return uv.derivative.y == 0 ? 0 : acrossTo(uv.point) * uv.derivative.y;
        };
        const std::vector<double> breaks = use.pcurve.knots.breaks();
        const int spansPassed = countOf(surface.knots(1).breaks(rangeOf(use.pcurve.bounds(), 1)));
        volume += integrate(strip, subdivided(breaks, 1 + 2 * spansPassed / countOf(breaks)));
    }
    return face.flipped ? -volume : volume;
}

double signedVolume(const Shell& shell) {
    const Vec3 apex = shell.faces.front()->uses.front().start().point;
    double volume = 0;
    for (const Face* face : shell.faces) volume += coneVolume(*face, apex);
    return volume;
}

} // namespace

void orientShells(Body& body) {
    std::unordered_set<const Face*> reached;
    for (Face& seed : body.faces) {
        if (!reached.insert(&seed).second) continue;
        const Shell shell = spreadFrom(seed, reached);
        if (shell.closed && signedVolume(shell) < 0)
            for (Face* face : shell.faces) face->flipped = !face->flipped;
    }
}

} // namespace fennick
