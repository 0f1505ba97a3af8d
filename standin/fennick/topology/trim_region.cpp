// Whether a point of the parameter plane is inside a face's loops, and where curves and iso-lines cross them.
#include "standin/fennick/topology/trim_region.h"

namespace fennick {

TrimRegion::TrimRegion(const Face& face)
    : surface(face.handle.data()), parameterBox(face.parameterBox()), faceTolerance(face.body->tolerance) {
    for (const Use& use : face.uses) {
        if (use.isInner()) continue;
        add(use.pcurve);
        // Not even a gap of rounding size may let a ray through.
        const Curve& next = face.uses[use.next].pcurve;
        // The last piece comes from the curve just added, so its end is where that curve stops.
        // The comparison is exact, so even a difference in the last bit gets a line.
        const Vec3 end = pieces.back().chord.to, start = next.at(next.domain().min);
        if (end != start) add(Curve::line(end, start));
    }
    std::vector<Bounds> boxes;
    for (const Piece& piece : pieces) boxes.push_back(piece.chord.bounds());
    index.emplace(boxes);
}

// Pieces point at their track, so the tracks sit in a deque, whose elements keep their address as
// more are added.
void TrimRegion::add(Curve curve) {
    Track& track = tracks.emplace_back(curves.emplace_back(std::move(curve)));
    track.splitAtExtremes(0);
    track.splitAtExtremes(1);
    for (const Chord& chord : track.chords()) pieces.push_back({&track, chord});
}

// The winding number, from the crossings of a ray in the direction of u.
bool TrimRegion::contains(const Vec3& uv) const {
    int winding = 0;
    for (const int i : index->find({uv, {HUGE_VAL, uv.y, 0}})) {
        const Track& track = *pieces[i].track;
        const Chord& chord = pieces[i].chord;
        // Only one end of a counted piece may be at or below the ray, so a shared corner counts
        // once. With uv.y = 1, a piece from 0 to 1 is skipped and the next, from 1 to 2, counts.
        if ((chord.from.y <= uv.y) == (chord.to.y <= uv.y)) continue;
        double crossing = chord.from.x;
        // Both parameters are monotone along a piece, so a root is needed only when its ends lie
        // on different sides of the point in u.
        if ((chord.from.x <= uv.x) != (chord.to.x <= uv.x)) {
            const auto height = [&](double t) { return track.at(t).y - uv.y; };
            crossing = track.at(findRoot(height, chord.range.min, chord.range.max)).x;
        }
        if (crossing > uv.x) winding += chord.to.y > chord.from.y ? 1 : -1;
    }
    return winding > 0;
}

Place TrimRegion::locate(const Vec3& uv, double tolerance) const {
    // Towards a pole the tolerance stands for ever more of the parameter's range.
    constexpr double kMaxShare = 1e-3;
    const SurfacePoint here = surface->evaluate(uv);
    Vec3 slack{};
    // This turns a distance in space into a parameter step: 0.01 over a derivative of length 5
    // gives 0.002. A zero derivative gives infinity, and the share of the box takes over.
    for (const int axis : {0, 1})
        slack[axis] = std::min(tolerance / length(here.derivative[axis]),
                               kMaxShare * width(rangeOf(parameterBox, axis)));
    int inside = 0;
    for (int corner = 0; corner < 4; ++corner) inside += contains(cornerOf({uv - slack, uv + slack}, corner));
    return inside == 4 ? Place::Inside : inside == 0 ? Place::Outside : Place::Border;
}

std::vector<double> TrimRegion::crossings(const Curve& pcurve) const {
    const Track track(pcurve);
    std::vector<double> found;
    for (const Chord& chord : track.chords())
        for (const int i : index->find(chord.bounds()))
            findProjectedCrossings(track.path(), chord, pieces[i].track->path(), pieces[i].chord, found);
    return found;
}

std::vector<Interval> TrimRegion::clipIsoLine(int axis, double value) const {
    const Interval range = rangeOf(parameterBox, 1 - axis);
    if (!(width(range) > 0)) return {};
    // The line's own parameter is the other surface parameter, so the crossings can be used as
    // cuts directly.
    const Curve line = Curve::line(onAxis(axis, value, range.min), onAxis(axis, value, range.max), range);
    const std::vector<double> cuts = breaksOf(range, crossings(line), 1e-9 * width(range));
    std::vector<Interval> inside;
    for (std::size_t i = 1; i < cuts.size(); ++i) {
        const Interval piece{cuts[i - 1], cuts[i]};
        // Between two cuts the line meets no loop, so its middle speaks for the piece. A piece
        // that runs along a loop is Border and is left out.
        if (locate(line.at(middle(piece)), faceTolerance) == Place::Inside) inside.push_back(piece);
    }
    return inside;
}

} // namespace fennick
