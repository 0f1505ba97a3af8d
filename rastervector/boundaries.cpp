// Moore-neighbour tracing on the paper side. The cost is that of the raster's bytes, plus those of each outer
// boundary's box, plus the lengths of the boundaries.
#include "rastervector/boundaries.h"

#include "host/progress.h"
#include "rastervector/run.h"

namespace rastervector {
namespace {

// Counterclockwise on the screen.
enum Direction { NO_MOVE, UP, UP_LEFT, LEFT, DOWN_LEFT, DOWN, DOWN_RIGHT, RIGHT, UP_RIGHT };

constexpr Pixel kMoves[] = {{0, 0}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}};
constexpr int kNeighbours = 8;
constexpr std::size_t kShortestContour = 5;
constexpr PixelBox kEmptyBox{{100'000, 100'000}, {0, 0}};

Direction reverse(Direction d) { return static_cast<Direction>(d < DOWN ? d + 4 : d - 4); }
Direction nextClockwise(Direction d) { return d == UP ? UP_RIGHT : static_cast<Direction>(d - 1); }

// A position, and the move that led to it.
struct Step {
    Pixel to;
    Direction direction;
};

// To the first paper neighbour, looking clockwise from where the walk came; no move when there is none.
Step stepAfter(const Raster& ink, const Step& last) {
    Direction direction = reverse(last.direction);
    for (int tries = 0; tries < kNeighbours; ++tries) {
        direction = nextClockwise(direction);
        const Pixel neighbour = last.to + kMoves[direction];
        if (!ink.isSet(neighbour)) return {neighbour, direction};
    }
    return {last.to, NO_MOVE};
}

// One walk, from a paper pixel with ink on its left (outer) or on its right (inner).
class Walk {
public:
    Walk(const BoundarySearch& search, Pixel start, bool isInner)
        : search(search), start(start), isInner(isInner) {}

    // Marks and reports the boundary, and answers its box.
    PixelBox follow() {
        PixelBox box = kEmptyBox;
        Step step{start, isInner ? LEFT : RIGHT};
        append(start, FatalPlace::UnderWay);
        for (bool ended = false; !ended;) {
            search.marks.set(step.to);
            box.extend(step.to);
            const Step next = stepAfter(search.ink, step);
            ended = endsAt(next);
            if (search.cornersOnly && count > 1 && next.direction == step.direction) --count;
            append(next.to, ended ? FatalPlace::AtEitherEnd : FatalPlace::UnderWay);
            step = next;
        }
        if (count >= kShortestContour) search.found({search.buffer.first(count), isInner});
        return box;
    }

private:
    // An outer boundary may touch its start twice: it goes on while the way ahead is new.
    bool endsAt(const Step& step) const {
        return step.to == start && (isInner || search.marks.isSet(stepAfter(search.ink, step).to));
    }

    void append(Pixel position, FatalPlace place) {
        if (count + 1 == search.buffer.size())
            throw FatalError{isInner ? FatalCode::InnerTooLong : FatalCode::OuterTooLong, place};
        search.buffer[count++] = position;
    }

    const BoundarySearch& search;
    Pixel start;
    bool isInner;
    std::size_t count = 0;
};

// Calls `visit` with each pixel from `from` to before column `end` that differs from its left neighbour.
template <class Visit>
void scanRow(const Raster& ink, Pixel from, int end, Visit visit) {
    hostPollUserBreak(1); // keeps the host responsive; a run cannot be stopped
    for (Pixel at = from; (at.x = ink.nextChange(at, end)) < end; ++at.x) visit(at);
}

// Follows the unvisited left edges of ink that a row meets after a right edge that was visited.
void findInnerBoundaries(const BoundarySearch& search, const PixelBox& box) {
    for (int y = box.min.y; y <= box.max.y; ++y) {
        bool inside = false;
        scanRow(search.ink, {box.min.x, y}, box.max.x + 1, [&](Pixel at) {
            const Pixel before = at + kMoves[LEFT];
            if (!search.ink.isSet(at))
                inside = inside || search.marks.isSet(at);
            else if (search.marks.isSet(before))
                inside = false;
            else if (inside)
                Walk(search, before, true).follow();
        });
    }
}

} // namespace

void findBoundaries(const BoundarySearch& search) {
    for (int y = 0; y < search.ink.height() - kMarginRows; ++y) {
        scanRow(search.ink, {0, y}, search.ink.width(), [&](Pixel at) {
            if (search.ink.isSet(at) || search.marks.isSet(at)) return;
            const PixelBox box = Walk(search, at, false).follow();
            if (box.min.x > box.max.x) throw FatalError{FatalCode::EmptyBox, FatalPlace::UnderWay};
            if (box.min.x < box.max.x) findInnerBoundaries(search, box);
        });
    }
}

} // namespace rastervector
