// Stored dimensions: round trips, and records of every version that are put together by hand.
#include "common/streams.h"
#include "tests/dimensions/fixture.h"
#include "text/text.h"

#include <cstring>

namespace {

// Fields as a stream stores them.
struct Fields {
    // Grows with each call in the order of the calls, which has to be the order in which the
    // reader takes the fields.
    Bytes bytes;

    template <class T>
    Fields& add(const T& value) {
        // Copies the value's memory as it is, so the type passed decides how many bytes are
        // stored. A plain int would take the room of an int, which is why the short forms below
        // convert first.
        const auto* first = reinterpret_cast<const std::uint8_t*>(&value);
        bytes.insert(bytes.end(), first, first + sizeof value);
        return *this;
    }
    Fields& b(int value) { return add(static_cast<std::uint8_t>(value)); }
    Fields& s(int value) { return add(static_cast<std::int16_t>(value)); }
    // The numbers stored this way in the records, such as 0.375 and 0.0625, are exact as floats,
    // so the tests can compare most of them for equality after reading.
    Fields& f(double value) { return add(static_cast<float>(value)); }
    Fields& v(double x, double y, double z = 0) { return add(Vec3{x, y, z}); }
    Fields& raw(std::span<const std::uint8_t> more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    Fields& chars(std::string_view text) {
        return raw({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    }
    // A 32-bit length and then the characters, with no closing zero.
    Fields& text(std::string_view text) { return add(static_cast<std::int32_t>(text.size())).chars(text); }

    // dimtextpos, dimtextori, zeroFlags, tolsize, the arrowheads' height and length, tolPrecision
    Fields& style() { return b(1).b(2).b(1).b(60).f(0.25).f(0.5).b(4); }
};

// A record up to the class version. Its template is "<#>", its precision 1, and its text is upright.
Fields recordOf(std::string_view className, int version, int baseVersion = 4, ObjectHeader* label = nullptr) {
    // The text's x axis points up and its y axis to the left: it is turned by 90 degrees.
    const Vec3 upright[] = {{0, 1, 0}, {-1, 0, 0}};
    const Owned<> text(textMake(TEXT_ATTR_SIZE, 0.25, TEXT_ATTR_AXES, upright, TEXT_ATTR_END));
    // A caller may put another object in the place of the text, to see the record refused.
    const Bytes stored = storedBytes(label ? label : text.get());
    Fields record;
    record.b(static_cast<int>(className.size()))
        .chars(className)
        .s(0)
        .b(0x41)
        .b(0)
        .b(0)
        .b(0)
        .f(0)
        .s(baseVersion);
    // Below base version 2 the record has neither template nor text. Up to version 4 the text is
    // stored without its class name, so the length byte and the name are cut off the front: a name
    // of 4 characters takes 5 bytes. Later versions keep the object whole.
    if (baseVersion >= 2)
        record.text("<#>").add(0.0).f(0).f(0).b(1).b(0).b(0).b(0).s(1).raw(
            std::span(stored).subspan(baseVersion > 4 ? 0 : 1 + stored[0]));
    return record.s(version);
}

// From (0, 0) to (3, 4), with its text at (1.5, 6).
Fields linearRecord(int version, int type) {
    Fields record = recordOf("lmeztor", version);
    // The 9s are decoys. The offset must come from the points: the text at y = 6 lies 2 above the
    // higher point at y = 4.
    record.v(0, 0).v(3, 4).v(1.5, 6).f(9);
    version == 0 ? record.text("old #").text("unused") : record.f(9);
    // From version 3 on the type is stored twice. The first is given as 2 here, so that a reader
    // that takes it instead of the later one is found out.
    record.s(version >= 3 ? 2 : type);
    if (version >= 2) record.b(1).v(0, 1);
    if (version >= 3) record.s(type);
    // The direction of a slanted dimension is stored from version 2 on for types from 4 up, and
    // from version 4 on for every type.
    if (version >= 4 || (version >= 2 && type >= 4)) record.v(1, 0);
    if (version >= 4) record.v(0, -1).v(1, 0);
    // What follows is stored from version 5 on; for earlier records the reader has to supply
    // defaults.
    if (version < 5) return record;
    record.f(0.125).b(1);
    if (version >= 6) record.b(2);
    record.f(0.375).s(2).f(1).f(2).f(3).f(4).f(5).f(6);
    if (version >= 7) record.f(0.25).f(0).f(0.0625);
    record.style().f(0.75);
    if (version >= 7) record.f(1.5);
    record.text("up").text("down");
    // Version 7 ends with one more point at (-2, 0). With type 4, which measures along x, the
    // length then runs from -2 to 3 and is 5 instead of 3.
    return version >= 7 ? record.b(4).v(-2, 0) : record;
}

// Of radius 5, in the xz plane once the plane is stored.
Fields radialRecord(int version) {
    Fields record = recordOf("rmeztor", version);
    // The centre, a point on the circle and the text, followed by fields that differ by version.
    // The byte 3 from version 2 on turns the radius of 5 into a diameter of 10.
    record.v(0, 0).v(5, 0).v(7, 0);
    version == 0 ? record.v(9, 9).f(9).f(9).text("old #").text("unused") : record.f(9).f(9);
    if (version >= 2) record.b(3);
    if (version >= 3) record.v(0, -1).v(1, 0);
    if (version >= 4) record.b(5);
    if (version >= 5) record.b(0);
    return version >= 6 ? record.style().f(0.75).text("up").text("down") : record;
}

Fields angularRecord(int version) {
    Fields record = recordOf("ameztor", version);
    // The text, then the first and the second points of the two lines, their corner and the
    // normal. The lines lie on the x and y axes, so the angle is 90 degrees, or 270 once the last
    // field of version 4 asks for the other side.
    record.v(3, 3).v(1, 0).v(0, 1).v(2, 0).v(0, 2).v(0, 0).v(0, 0, 1);
    if (version >= 2) record.v(1, 0);
    if (version >= 1) record.f(2);
    if (version >= 2) record.f(0.5);
    if (version >= 3) record.f(0.125).f(0.375).style();
    return version >= 4 ? record.s(1) : record;
}

Fields arcLengthRecord(int version) {
    Fields record = recordOf("arclenmeztor", version);
    // A quarter of a circle of radius 2 about the origin, with the length 2 x pi / 2 = pi. Below
    // version 4 the record stops after the base part, and the length reads as 0.
    if (version >= 4) record.v(3, 3).v(2, 0).v(0, 2).v(0, 0).v(0, 0, 1).v(1, 0).f(0.5).f(2).s(1).v(0, 0);
    return version >= 5 ? record.f(0.125).f(0.375).style() : record;
}

class Storage : public DimensionTest {
protected:
    static Dimension read(const Fields& record) { return hold(objectFromBytes(record.bytes)); }

    // The stored values are those of style(), each chosen to differ from the default that the
    // reader fills in for an older record.
    static void expectStyle(const Dimension& dimension, bool stored) {
        EXPECT_EQ(dimension->zeroFlags, stored ? 1 : 10);
        EXPECT_EQ(dimension->tolPrecision, stored ? 4 : 1);
        EXPECT_EQ(dimension->tolsize, stored ? 60 : 100);
        EXPECT_EQ(dimension->dimtextpos, stored ? 1 : 0);
        EXPECT_EQ(dimension->arrowprefwidth, stored ? 0.5 : 0.25);
        // The record's header holds 0x41 in every version, but it comes back whole only where the
        // style is stored. Older records give 0x01.
        EXPECT_EQ(dimension->pen, stored ? 0x41 : 0x01);
    }
};

TEST_F(Storage, EveryClassComesBackAsItWas) {
    for (const int saveFormat : {0, 1, 2})
        for (const Sample& sample : samples()) {
            // What the earlier releases did not know.
            if (saveFormat != 0 &&
                (sample.name == std::string("running") || sample.name == std::string("outer angle")))
                continue;
            standin::saveFormat() = saveFormat;
            // The added attributes give every sample a style, tolerance texts and a trail setting
            // to carry through the file, besides what its own script sets.
            const Dimension dimension =
                make(sample.script + " dup [/dimstyle 2 /tolupper (.1) /tolsize 50 /dim-trail0 true] aApply");
            const Dimension loaded = hold(objectFromBytes(storedBytes(dimension.get())));
            // Compared by look, with the class checked on its own, so that an object of another
            // class that draws the same does not pass.
            EXPECT_TRUE(lookAlike(Look(loaded), Look(dimension)))
                << sample.name << " in format " << saveFormat;
            EXPECT_EQ(loaded->classId, dimension->classId);
        }
}

TEST_F(Storage, EveryClassIsStoredAgainAsItWasRead) {
    // Gives dimensions a layer of their own. With layer 0 a lost layer number would go unnoticed,
    // which the assertion below guards against.
    outputOf("(dimension) 3 aLayerColor");
    for (const Sample& sample : samples()) {
        const Dimension dimension = make(sample.script);
        ASSERT_NE(dimension->layer, 0) << sample.name;
        const Bytes stored = storedBytes(dimension.get());
        EXPECT_EQ(storedBytes(objectFromBytes(stored).get()), stored) << sample.name;
    }
}

TEST_F(Storage, EarlierFormatsLeaveOutLaterFields) {
    const Dimension dimension = make(linear("/dimtype 1 /pt1 [3 4] /witline 1 /arrow 2 /dimtextangle 0.25"));
    // Two settings limit what is stored: the save format, which is global, and the file format,
    // which is passed both to the writer and to the reader. The measure has to survive all of
    // them.
    const auto fieldsAfter = [&](int saveFormat, int fileFormat) {
        standin::saveFormat() = saveFormat;
        const Dimension loaded = hold(objectFromBytes(storedBytes(dimension.get(), fileFormat), fileFormat));
        EXPECT_EQ(valueOf(loaded), 3);
        return std::array{realAttribute(loaded.get(), "witline").value(),
                          realAttribute(loaded.get(), "arrow").value(),
                          realAttribute(loaded.get(), "dimtextangle").value()};
    };
    // Each older setting loses more: first the text angle, then the arrow as well, then the
    // extension line setting too. Lost fields read as their defaults 3, 3 and 0, not as the values
    // set.
    EXPECT_EQ(fieldsAfter(0, 3), (std::array{1.0, 2.0, 0.25}));
    EXPECT_EQ(fieldsAfter(2, 3), (std::array{1.0, 2.0, 0.0}));
    EXPECT_EQ(fieldsAfter(1, 3), (std::array{1.0, 3.0, 0.0}));
    EXPECT_EQ(fieldsAfter(0, 2), (std::array{3.0, 3.0, 0.0}));
}

TEST_F(Storage, ReadsEveryLinearVersion) {
    // Version 0 takes its text from the record's own "old #" rather than from the template. From
    // version 5 on the stored precision and zero flags apply, and 3.0 is shown as 3. Version 7
    // measures 5 because of its additional point.
    const char* texts[] = {"old 3.0", "<3.0>", "<3.0>", "<3.0>", "<3.0>", "<3>", "<3>", "<5>"};
    for (int version = 0; version <= 7; ++version) {
        SCOPED_TRACE(version);
        // Type 4 is used from version 2 on, where the record has a direction to go with it.
        const Dimension dimension = read(linearRecord(version, version < 2 ? 1 : 4));
        const auto real = [&](const char* key) { return realAttribute(dimension.get(), key).value(); };
        EXPECT_EQ(shownText(dimension), texts[version]);
        EXPECT_EQ(real("dimoffset"), 2);
        // The direction (0, 1) is stored from version 2 on but serves as the plane's x axis only
        // in version 3. From version 4 on the stored (0, -1) takes its place.
        EXPECT_TRUE(isNear(pointOf(dimension, "workplane-x"),
                           version < 3 ? Vec3{1, 0, 0} : Vec3{0, version == 3 ? 1.0 : -1.0, 0}));
        EXPECT_EQ(real("arrow"), version >= 6 ? 2 : 3);
        EXPECT_EQ(real("dimsublineangle"), version >= 7 ? 0.0625 : 0);
        expectStyle(dimension, version >= 5);
        if (version < 5) continue;
        const std::pair<const char*, double> stored[] = {
            {"gap", 0.125},    {"witline", 1},        {"extension", 0.375},  {"autostyle", 2},
            {"textoffset", 1}, {"textbaseoffset", 2}, {"outsideoffset", 3},  {"outsidevalue", 4},
            {"ftxoffset", 5},  {"stxoffset", 6},      {"arrowdotsize", 0.75}};
        for (const auto& [key, value] : stored) EXPECT_EQ(real(key), value) << key;
        EXPECT_STREQ(dimension->tollower, "down");
    }
}

// What a record does not store is not taken from the view the drawing is read in: a drawing loads alike in
// every view.
TEST_F(Storage, EveryVersionIsReadAlikeInEveryView) {
    std::vector<std::pair<std::string, Fields>> records;
    // A straight and a slanted type, because the slanted one has a field more in versions 2 and 3.
    for (int version = 0; version <= 7; ++version)
        for (const int type : {1, 4})
            records.emplace_back("linear " + std::to_string(version), linearRecord(version, type));
    for (int version = 0; version <= 6; ++version) records.emplace_back("radial", radialRecord(version));
    for (int version = 0; version <= 4; ++version) records.emplace_back("angular", angularRecord(version));
    for (int version = 3; version <= 5; ++version)
        records.emplace_back("arc length", arcLengthRecord(version));
    for (const auto& [name, record] : records) {
        // The reading in plan is the reference. The same bytes are then read in each other view
        // and stored again, so a default taken from the view, such as a plane, would show as a
        // difference.
        outputOf("/top aSetView");
        const Bytes inPlan = storedBytes(read(record).get());
        for (const char* view : {"/front", "/right", "/iso"}) {
            outputOf(std::string(view) + " aSetView");
            EXPECT_TRUE(storedBytes(read(record).get()) == inPlan) << name << " read in " << view;
        }
    }
}

TEST_F(Storage, ReadsEveryVersionOfTheOtherClasses) {
    // Version 0 shows its own text, version 1 still measures the radius, and from version 2 on the
    // diameter is shown. Version 6 stores the style, which drops the trailing zero.
    const char* radialTexts[] = {"old 5.0", "<5.0>", "<10.0>", "<10.0>", "<10.0>", "<10.0>", "<10>"};
    for (int version = 0; version <= 6; ++version) {
        SCOPED_TRACE(version);
        const Dimension dimension = read(radialRecord(version));
        EXPECT_EQ(shownText(dimension), radialTexts[version]);
        EXPECT_TRUE(isNear(pointOf(dimension, "textpt"), {7, 0, 0}));
        EXPECT_TRUE(isNear(pointOf(dimension, "normal"), version < 3 ? Vec3{0, 0, 1} : Vec3{0, -1, 0}));
        expectStyle(dimension, version >= 6);
    }
    for (int version = 0; version <= 4; ++version) {
        const Dimension dimension = read(angularRecord(version));
        // The last field of version 4 picks the other side of the corner: 360 - 90 = 270.
        EXPECT_EQ(valueOf(dimension), version < 4 ? 90 : 270);
        EXPECT_EQ(realAttribute(dimension.get(), "extension"), version < 3 ? -1 : 0.375);
        expectStyle(dimension, version >= 3);
    }
    for (int version = 3; version <= 5; ++version) {
        const Dimension dimension = read(arcLengthRecord(version));
        EXPECT_NEAR(valueOf(dimension), version < 4 ? 0 : std::numbers::pi, 1e-12);
        expectStyle(dimension, version >= 5);
    }
    // The three base versions stand for a record without a text, one whose text lacks its class
    // name and one with the text stored whole. The radius to (3, 4) is 5 in each.
    for (const int base : {0, 3, 5})
        EXPECT_EQ(valueOf(read(recordOf("rmeztor", 1, base).v(0, 0).v(3, 4).v(5, 5).f(0).f(0))), 5) << base;
}

// An early record stores no text: the dimension is given a new one, which must not hang on the drawing's
// scale, and the drawing then stores again as it was read.
TEST_F(Storage, ARecordWithoutATextIsReadAtEveryDrawingScale) {
    for (const char* scale : {"1", "1e-6", "1e-13", "1e-20", "1e-40"}) {
        SCOPED_TRACE(scale);
        // The reset comes first, so that each scale is set on a fresh drawing and not on top of
        // the previous one.
        standin::reset();
        outputOf(std::string(scale) + " aSetDrawingScale");
        const Dimension dimension = read(recordOf("rmeztor", 1, 0).v(0, 0).v(3, 4).v(5, 5).f(0).f(0));
        ASSERT_TRUE(dimension);
        EXPECT_EQ(valueOf(dimension), 5);
        EXPECT_TRUE(hasFiniteBox(dimension.get()));
        const Bytes stored = storedBytes(dimension.get());
        // The hand-made record is of an old version and is stored anew in the current form, so the
        // comparison is between the first storing and the second.
        const Owned<> again = objectFromBytes(stored);
        ASSERT_TRUE(again);
        EXPECT_EQ(storedBytes(again.get()), stored);
    }
}

TEST_F(Storage, RefusesDamagedRecords) {
    const Held<> line = objectsFrom("[0 0] [1 1] aLine").at(0);
    // The first record of each class has a version one above the highest that is read elsewhere in
    // these tests. Others have a type out of range at either end, a coordinate that is infinite,
    // or a line where the text belongs.
    const Fields damaged[] = {
        linearRecord(8, 1),
        linearRecord(7, 6),
        linearRecord(1, -1),
        radialRecord(7),
        angularRecord(5),
        arcLengthRecord(6),
        recordOf("rmeztorex", 1).v(0, 0).v(3, 4).v(5, 5).f(0).f(0).s(1).v(0, 0),
        recordOf("rmeztor", 1).v(0, 0).v(3, HUGE_VAL).v(5, 5).f(0).f(0),
        recordOf("arclenmeztor", 3, 5, line.get()),
    };
    for (const Fields& record : damaged) EXPECT_FALSE(objectFromBytes(record.bytes)) << &record - damaged;

    for (const Fields& whole : {linearRecord(7, 4), radialRecord(0), angularRecord(4), arcLengthRecord(5)})
        for (std::size_t size = 0; size < whole.bytes.size(); size += 3)
            EXPECT_FALSE(objectFromBytes(std::span(whole.bytes).first(size))) << size;
}

} // namespace
