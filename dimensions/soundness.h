// Whether a dimension can be stored and drawn: every number that it holds is finite and fits its field, and
// so is every number that its layout derives from them. Nothing else may enter a dimension.
//
// Each record lists its numbers that are not points in numbers(), as it lists its point handles in points(),
// and the vectors of those that stand for directions in directions().
#pragma once

#include "common/checked_math.h"
#include "dimensions/storage.h"
#include "dimensions/subclass.h"

namespace dimensions {

// A float field can hold the value as it is; otherwise it gets a NaN, which the checks below refuse.
inline float narrowed(double value) {
    return fitsFloat(value) ? static_cast<float>(value) : std::numeric_limits<float>::quiet_NaN();
}

// The record's own numbers, those of the common part included. A direction must also have a length, for the
// layout to scale it to a unit.
bool hasFiniteBase(const MeztorRec& dimension);
template <class Record>
bool hasFiniteFields(Record& dimension) {
    const auto hasLength = [](const Vec3& direction) { return std::isfinite(lengthSquared(direction)); };
    return hasFiniteBase(dimension) && hasFinitePoints(dimension) && allFinite(dimension.numbers()) &&
           std::ranges::all_of(dimension.directions(), hasLength);
}

// Coordinates this near the origin cannot take a box made from them beyond the range of doubles: even a
// computation of the fourth degree in them stays within it, and the sizes added to them are floats.
inline constexpr double kNearOrigin = 1e75;

inline bool isNearOrigin(const Vec3& point) {
    return std::abs(point.x) <= kNearOrigin && std::abs(point.y) <= kNearOrigin &&
           std::abs(point.z) <= kNearOrigin;
}

// What the last layout made: the line items, the box of the text and the whole box. `pointsNearOrigin` tells
// whether every point of the record is near the origin.
bool hasFiniteLayout(MeztorRec& dimension, bool pointsNearOrigin);

template <class Record>
bool isSound(Record& dimension) {
    const auto near = [](PointHandle* point) { return isNearOrigin(**point); };
    return hasFiniteFields(dimension) &&
           hasFiniteLayout(dimension, std::ranges::all_of(dimension.points(), near));
}

// For a record that was just read, whose reader has already refused fields that are not finite: it is laid
// out, and so it is up to date when it is sound.
template <class Record>
bool laysOutSoundly(Record& dimension) {
    sendMessage(&dimension, CM_REGENERATE);
    if (!isSound(dimension)) return false;
    dimension.clearFlag(OBJECT_OUT_OF_DATE);
    return true;
}

// A record is written only with finite fields, and is taken only when it is sound once read. A failure counts
// as damage. Each reader checks the fields that it read before it calls this.
template <class Record>
void requireSound(ClassPart& part, Record& dimension) {
    if (part.result() < 0) return;
    if (!(part.isWriting() ? hasFiniteFields(dimension) : laysOutSoundly(dimension))) part.fail();
}

// A copy of a dimension as it was, which can be given back to it.
class Snapshot : Pinned {
public:
    explicit Snapshot(MeztorRec& dimension);
    // The dimension gets back its fields, its points and its text, and is laid out again.
    void restore();

private:
    MeztorRec& dimension;
    Owned<> copy;
};

// Makes a change that lays the dimension out, and keeps it only when the dimension is sound afterwards; else
// the dimension is as it was. Tells whether the change was kept.
template <class Record, class Change>
bool changeSoundly(Record& dimension, Change change) {
    Snapshot before(dimension);
    change();
    if (isSound(dimension)) return true;
    before.restore();
    return false;
}

// CM_TRANSFORM: 0, or -1 when the dimension would not be sound, and is left as it was.
template <class Record>
int transformSoundly(Record& dimension, const Matrix4& matrix, void (*transform)(Record&, const Matrix4&)) {
    if (!allFinite(matrix.elements)) return -1;
    return changeSoundly(dimension, [&] { transform(dimension, matrix); }) ? 0 : -1;
}

// What an operator answers when the dimension that it would make cannot be stored or drawn, once it has told
// the user. An operator whose status is ignored leaves its result null.
int refuseTooLarge();

} // namespace dimensions
