// The stored record, and records that hold less than a whole curve.
#include "common/attributes.h"
#include "standin/orvane/view/mouse.h"
#include "standin/orvane/view/recorder.h"
#include "tests/spline/curves.h"

namespace {

using Storage = SplineTest;

// One form as it lies in a file.
struct StoredForm {
    // In a Bezier form neighbouring segments share an end point, so the count is (order - 1) *
    // segments + 1: order 2 with 2 segments needs 3 points.
    std::int16_t order, dim, count, segments;
    std::uint16_t flags;
    // Zero says that no other form belongs to this one. A nonzero value promises a second form
    // right after it in the stream; its bits are no usable address, and reading puts a real link
    // in their place.
    std::int32_t sibling;
    // Rows run by coordinate, not by point: with three points, the three x come first, then the
    // three y, then the three z, so the knots start at index 9.
    std::vector<double> values; // the rows, then the knots
};

// Copies the value's own bytes in the machine's order and without padding. The argument's type
// alone decides how many bytes go out, so callers must pass exactly the width that the record has.
template <class T>
void append(Bytes& bytes, T value) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), first, first + sizeof value);
}

// Builds the stream by hand rather than through the spline's own writer, so that a test can lay
// down forms which that writer would not produce.
Bytes bytesOf(const std::vector<StoredForm>& forms) {
    const Owned<> plain(hostNewObject(hostClassIdByName("gobject")));
    // Each form opens with the part that a bare `gobject` writes. Taking it from the host keeps
    // these tests free of assumptions about its layout.
    const Bytes genericPart = *standin::writeStream(
        [&](ObjectStream* stream) { return sendMessage(plain.get(), CM_STREAM, stream); });
    Bytes bytes;
    for (const StoredForm& form : forms) {
        bytes.insert(bytes.end(), genericPart.begin(), genericPart.end());
        // The count goes out twice. The unary plus lifts the shorts to int, since a braced list
        // needs one element type; the cast back to 16 bits then keeps the bit pattern of the
        // flags.
        for (const int word : {+form.order, +form.dim, +form.count, +form.count, +form.segments, +form.flags})
            append(bytes, static_cast<std::int16_t>(word));
        append(bytes, form.sibling);
        for (const double value : form.values) append(bytes, value);
    }
    return bytes;
}

// Answers the number of bytes read.
int readInto(SplineRec* record, const Bytes& bytes) {
    // Stays 0 if the message is never sent. The lambda both stores the answer and passes it on, so
    // the stream sees a refusal too.
    int result = 0;
    standin::readStream(bytes, [&](ObjectStream* stream) {
        return result = sendMessage(record, CM_STREAM, stream, &record);
    });
    return result;
}

Spline newRecord() { return Spline(static_cast<SplineRec*>(hostNewObject(hostClassIdByName("spline")))); }

// The polyline (0, 0, 0), (1, 0, 5), (1, 2, 5), with its corner at a quarter of knots that end at 4.
const StoredForm kBezier{
    2, 3, 3, 2, SPLINE_BEZIER_FORM, 0x12345678, {0, 1, 1, 0, 0, 2, 0, 5, 5, 0, 1, 4, -9, 9}};
// The same polyline with full knots: 3 points of order 2 take 5 knots, and the inner one lies at 1
// of 4, which is a quarter.
const StoredForm kNurb{2, 3, 3, 0, 0, 0, {0, 1, 1, 0, 0, 2, 0, 5, 5, 0, 0, 1, 4, 4}};

// Takes the form by value, so the shared constants stay as they are and each case differs from a
// sound form only by its one change.
template <class Change>
StoredForm changed(StoredForm form, Change change) {
    change(form);
    return form;
}

TEST_F(Storage, AHandWrittenPairReadsAsItsCurve) {
    const Bytes bytes = bytesOf({kBezier, kNurb});
    // The target already holds a larger curve and its control data, so this also proves that
    // reading replaces old contents instead of adding to them.
    const Spline curve = wave(9, true).make();
    MakeSplineControl(curve.get());
    ASSERT_EQ(readInto(curve.get(), bytes), std::ssize(bytes));
    // The stored knots 0, 0, 1, 4, 4 divided by their end value 4. The -9 and 9 at the end of the
    // Bezier form must have no influence: its two segments use only the breaks 0, 1, 4.
    const Nurb expected{2, {{0, 0, 0}, {1, 0, 5}, {1, 2, 5}}, {0, 0, 0.25, 1, 1}};
    EXPECT_TRUE(follows(curve.get(), [&](double t) { return expected.at(t); }));
    EXPECT_EQ(curve->sibling->sibling, curve.get());
    EXPECT_EQ(curve->control, nullptr);
}

TEST_F(Storage, AWrittenPairReadsBackTheSame) {
    // A fixed seed makes the same curves on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (const int order : {2, 4, 16}) {
        const Spline curve = randomNurb(random, order, order != 2).make();
        curve->color = 9;
        const Owned<> object = objectFromBytes(storedBytes(curve.get()));
        ASSERT_TRUE(object);
        auto* const back = static_cast<SplineRec*>(object.get());
        EXPECT_EQ(back->color, 9);
        // Room beyond the points in use is not kept: the copy has exactly as much as it needs, and
        // the bytes must still agree when the source had more.
        EXPECT_EQ(back->maxPts, back->nPts);
        EXPECT_EQ(storedBytes(back), storedBytes(curve.get())) << "with room for " << curve->maxPts;
        EXPECT_EQ(knotsOf(back), knotsOf(curve.get()));
        EXPECT_EQ(knotsOf(back->sibling), knotsOf(curve->sibling));
        for (const double t : {0.1, 0.5, 0.9}) {
            // Compared without tolerance, because the doubles are stored bit for bit and
            // evaluation must then take the same steps.
            EXPECT_EQ(evaluate(back, t), evaluate(curve, t));
            EXPECT_EQ(evaluate(back->sibling, t), evaluate(curve->sibling, t));
        }
    }
}

TEST_F(Storage, ADamagedRecordIsRefusedAndLeavesAnEmptyOne) {
    // The cases cover orders outside 2 to 16, impossible sizes, and values that break the curve.
    // Setting value 10 to 5 turns the breaks 0, 1, 4 into 0, 5, 4, which no longer ascend. The
    // later cases have a sound first form and a bad partner: a knot that is no number, an order
    // that differs from the first form's though its knot count fits, a second Bezier form, a
    // partner that claims yet another one, or none at all.
    const std::vector<StoredForm> damaged[] = {
        {changed(kBezier, [](auto& f) { f.order = 1; }), kNurb},
        {changed(kBezier, [](auto& f) { f.order = 17; }), kNurb},
        {changed(kBezier, [](auto& f) { f.dim = 4; }), kNurb},
        {changed(kBezier, [](auto& f) { f.count = -3; }), kNurb},
        {changed(kBezier, [](auto& f) { f.count = 30000; }), kNurb},
        {changed(kBezier, [](auto& f) { f.segments = 0; }), kNurb},
        {changed(kBezier, [](auto& f) { f.segments = 3; }), kNurb},
        {changed(kBezier, [](auto& f) { f.values[4] = HUGE_VAL; }), kNurb},
        {changed(kBezier, [](auto& f) { f.values[10] = 5; }), kNurb},
        {kBezier, changed(kNurb, [](auto& f) { f.values[11] = std::nan(""); })},
        {kBezier, changed(kNurb, [](auto& f) { f.order = 3, f.values.push_back(4); })},
        {kBezier, changed(kBezier, [](auto& f) { f.sibling = 0; })},
        {kBezier, changed(kNurb, [](auto& f) { f.sibling = 1; }), kBezier},
        {kBezier}};
    for (const auto& forms : damaged) {
        const Spline record = newRecord();
        // The pointer difference prints the index of the failing case.
        EXPECT_EQ(readInto(record.get(), bytesOf(forms)), -1) << &forms - damaged;
        // Even when the first form was sound and already read, nothing of it may remain after its
        // partner is refused.
        EXPECT_EQ(record->nPts, 0);
        EXPECT_EQ(record->sibling, nullptr);
    }
}

// Runs the operations that expect a whole curve on a record that is none. Each must decline
// without making an object, which would leak here because nobody would release it.
void exercise(SplineRec* record) {
    SplineRec* result = nullptr;
    const Vec3 origin{};
    EXPECT_EQ(partOf(record, 0.2, 0.8), nullptr);
    EXPECT_EQ(JoinSplines(record, record), nullptr);
    EXPECT_EQ(SplineElevateOrder(record), record);
    EXPECT_NE(setAttribute(record, "pt0.x", 1.0), 0);
    // The 7 passed in comes back unchanged, so no handle was counted.
    EXPECT_EQ(sendMessage(record, CM_ENUM_HANDLES, nullptr, nullptr, 7), 7);
    EXPECT_EQ(sendMessage(record, CM_BEGIN_HANDLE_MOVE, &origin), 1);
    sendMessage(record, CM_END_HANDLE_MOVE, &result);
    ReverseSpline(record, &result);
    EXPECT_EQ(result, nullptr);
    EXPECT_TRUE(objectFromBytes(storedBytes(record)));
}

TEST_F(Storage, AnEmptyRecordAndAFormWithoutSiblingAreHarmless) {
    const Spline empty = newRecord();
    EXPECT_EQ(evaluate(empty, 1), Vec3{});
    EXPECT_EQ(pointAttribute(empty.get(), "lastPt"), Vec3{});
    EXPECT_FALSE(standin::meetsRect(empty.get(), {0, 0, 800, 600}));
    exercise(empty.get());

    const Spline orphan = newRecord();
    // Unlike a lone form that promises a sibling, one with 0 there is read successfully, yet it
    // has no order to report.
    ASSERT_GT(readInto(orphan.get(), bytesOf({changed(kBezier, [](auto& f) { f.sibling = 0; })})), 0);
    EXPECT_EQ(SplineGetOrder(orphan.get()), -1);
    EXPECT_EQ(sendMessage(orphan.get(), CM_FILL_PROPERTIES), 1);
    exercise(orphan.get());
}

// The drawing holds a curve by its Bezier form, stored first. A record that begins with a NURB form, alone or
// followed by its Bezier form, is damage: the record that refused it stays empty, and stores and reads back
// as such, and then takes a sound pair. Nor is a NURB form alone written.
TEST_F(Storage, ARecordThatBeginsWithANurbFormIsRefused) {
    // One record serves all the cases, so each refusal must leave it fit for the next read and
    // finally for the sound pair.
    const Spline record = newRecord();
    const std::vector<StoredForm> nurbFirst[] = {
        {kNurb},
        {changed(kNurb, [](auto& f) { f.segments = 500; })},
        {changed(kNurb, [](auto& f) { f.sibling = 1; }), changed(kBezier, [](auto& f) { f.sibling = 0; })}};
    for (const auto& forms : nurbFirst) {
        EXPECT_EQ(readInto(record.get(), bytesOf(forms)), -1) << &forms - nurbFirst;
        EXPECT_EQ(record->nPts, 0);
        EXPECT_EQ(record->sibling, nullptr);
        const Bytes empty = storedBytes(record.get());
        const Owned<> back = objectFromBytes(empty);
        ASSERT_TRUE(back);
        EXPECT_EQ(storedBytes(back.get()), empty);
    }
    const Bytes pair = bytesOf({kBezier, kNurb});
    EXPECT_EQ(readInto(record.get(), pair), std::ssize(pair));
    EXPECT_EQ(record->sibling->sibling, record.get());
    EXPECT_THAT(takeInternalErrors(), testing::IsEmpty());

    const Spline lone = wave(6).makeLone();
    // Makes sure that the curve really is a NURB form without partner; otherwise the refusal below
    // would prove nothing.
    ASSERT_TRUE(lone && !lone->isBezierForm());
    EXPECT_FALSE(standin::writeStream(
        [&](ObjectStream* stream) { return sendMessage(lone.get(), CM_STREAM, stream); }));
}

} // namespace
