// Importing, copying and storing pictures.
#include "tests/pictures/fixture.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Checks that picture records of each stored version load, copy and are written again, that
// spoiled ones are refused, and that the importers size and place pictures and report failures.
// The Storage tests mostly start from records put together by hand, and savedRows reads pixels
// back through a saved BMP file. The Import tests start from files in the scratch folder, and some
// set the view's zoom first because the result depends on it.
class Storage : public PictureTest {
protected:
    // Ten zero bytes stand between the version and the corners. For "meta" the corners thus begin
    // at 1 + 4 + 2 + 10 = 17, the offset that DamagedRecordsFail overwrites.
    static Bytes record(std::string_view className, int version, const Bytes& rest) {
        const Bytes name(className.begin(), className.end());
        return packed(static_cast<char>(name.size()), name, shorts(version), Bytes(10), rectangle(0, 1, 2, 0),
                      rest);
    }

    // The rows of the BMP file that the object's bitmap makes.
    Bytes savedRows(const ObjectHeader* object, std::size_t size) {
        EXPECT_EQ(pcSaveBitmap(scratchFile("saved.bmp").c_str(),
                               static_cast<const BitmapObjectRecord*>(object)->bitmapHandle),
                  0);
        const Bytes file = contentOf("saved.bmp");
        // The pixels end the file, so they are counted from its end; taking the lesser size keeps
        // the iterator within a shorter file.
        return Bytes(file.end() - std::min(size, file.size()), file.end());
    }

    // The plane's normal (0, 0, 1), its fourth number, then the up vector (0, 1, 0): seven
    // doubles, which are the 7 × 8 bytes in OnlySoundRecordsAreWrittenAndRead.
    const Bytes orientation = packed(0.0, 0.0, 1.0, -0.0, 0.0, 1.0, 0.0);
    // The picture of kChequers with its top row first and two bytes to a row, where the DIB has
    // its bottom row first and four.
    const Bytes deviceBits = packed(shorts(3, 2, 1, 1, 2), shorts(0xA0, 0x40));
    const Bytes metafile = halfBlackMetafile();
    // Members are initialised in the order of declaration, so the parts above must stay ahead of
    // the two lists.
    const std::vector<Bytes> bitmaps = {
        record("bitmap", 1, deviceBits), record("bitmap", 2, packed(orientation, deviceBits)),
        record("bitmap", 3, packed(orientation, sizeOf(kChequers.dib()), kChequers.dib()))};
    const std::vector<Bytes> metas = {
        record("meta", 1, packed(sizeOf(metafile), metafile)),
        record("meta", 2, packed(sizeOf(metafile), orientation, metafile)),
        record("meta", 3, packed(sizeOf(metafile), orientation, shorts(-1, 2, 3, 4), metafile))};
};

TEST_F(Storage, BitmapsOfEveryVersionLoad) {
    for (const Bytes& stored : bitmaps) {
        const Owned<> loaded = objectFromBytes(stored);
        ASSERT_TRUE(loaded);
        const Owned<> again = objectFromBytes(storedBytes(duplicate(loaded.get()).get()));
        const auto& bitmap = static_cast<BitmapObjectRecord&>(*again);
        EXPECT_TRUE(hasCorners(bitmap, rectangle(0, 1, 2, 0)));
        // The first version stores no orientation, yet it must load with the same vectors as the
        // other two.
        EXPECT_EQ(bitmap.plane.normal, (Vec3{0, 0, 1}));
        EXPECT_EQ(bitmap.upVector, (Vec3{0, 1, 0}));
        EXPECT_EQ(bitmap.bitCount, 1);
        EXPECT_EQ(savedRows(&bitmap, 8), kChequers.rows);
    }
}

// Rows of device bits are padded to 16 bits, so a row of 16 pixels needs no more than two bytes.
TEST_F(Storage, OldBitmapsWhoseRowsFillTheirWordsLoad) {
    const Owned<> loaded =
        objectFromBytes(record("bitmap", 1, packed(shorts(16, 1, 1, 1, 2), Bytes{0xF0, 0x0F})));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(savedRows(loaded.get(), 4), (Bytes{0xF0, 0x0F, 0, 0}));
}

TEST_F(Storage, MetafilesOfEveryVersionLoadAndAreWrittenWithoutExtents) {
    for (const Bytes& stored : metas) {
        const Owned<> loaded = objectFromBytes(stored);
        ASSERT_TRUE(loaded);
        const Owned<> copy = duplicate(loaded.get());
        EXPECT_EQ(static_cast<MetaObjectRecord&>(*copy).extents,
                  (stored == metas[2] ? PixelRect{-1, 2, 3, 4} : PixelRect{}));
        const Bytes written = storedBytes(copy.get());
        // The second version's layout has no extents, so a record of equal length has left them
        // out.
        ASSERT_EQ(written.size(), metas[1].size());
        EXPECT_EQ(Bytes(written.end() - sizeOf(metafile), written.end()), metafile);
    }
}

TEST_F(Storage, ALargeBitmapCrossesItsPieces) {
    // A row takes 100 × 3 = 300 bytes, a multiple of four, so the 36,900 bytes compared hold no
    // padding.
    SampleDib noise{100, 123, 24, 0, {}, Bytes(300 * 123)};
    for (std::size_t i = 0; i < noise.rows.size(); ++i) noise.rows[i] = static_cast<std::uint8_t>(i * i / 7);
    const Owned<> loaded = objectFromBytes(storedBytes(import("noise.bmp", noise.file()).get()));
    EXPECT_EQ(savedRows(loaded.get(), noise.rows.size()), noise.rows);
}

TEST_F(Storage, DamagedRecordsFail) {
    for (const Bytes& whole : {bitmaps[0], bitmaps[2], metas[2]})
        for (std::size_t size = 0; size < whole.size(); ++size)
            EXPECT_FALSE(objectFromBytes({whole.data(), size})) << size;

    // Byte 8 holds the height. Three rows need 12 bytes where the DIB has 8.
    const Bytes tooSmall = patched(kChequers.dib(), 8, 3);
    // In turn: a negative byte count, one beyond the data, too few rows, a negative height, 17
    // pixels in two-byte rows, a metafile of 26 words that claims 1000, a class name that is
    // neither picture's, and an infinite corner.
    for (const Bytes& damaged : {
             record("bitmap", 3, packed(orientation, -1)),
             record("bitmap", 3, packed(orientation, INT32_MAX, kChequers.dib())),
             record("bitmap", 3, packed(orientation, sizeOf(tooSmall), tooSmall)),
             record("bitmap", 1, packed(shorts(3, -2, 1, 1, -2), 0)),
             record("bitmap", 1, packed(shorts(17, 2, 1, 1, 2), 0)),
             record("meta", 1, packed(sizeOf(metafile), patched(metafile, 6, 1000))),
             record("win", 1, {}),
             patched(metas[0], 17, HUGE_VAL),
         })
        EXPECT_FALSE(objectFromBytes(damaged));
}

TEST_F(Storage, AFrameWithoutAPictureIsStoredCopiedAndDrawn) {
    for (const char* className : {kBitmapClassName, kMetaClassName}) {
        const Owned<> empty(hostNewObject(hostClassIdByName(className)));
        const Owned<> loaded = objectFromBytes(storedBytes(empty.get()));
        ASSERT_TRUE(loaded);
        hostAddObjectToDrawing(duplicate(loaded.get()).release(), 0);
    }
    standin::renderView();
}

TEST_F(Storage, NoFailedAllocationLeaks) {
    const std::string bmp = fileWith("a.bmp", kChequers.file()), wmf = fileWith("a.wmf", metafile);
    withEachAllocationFailing([&] {
        for (const auto& [importer, path] : {std::pair{&pcBmpImport, bmp}, {&pcPavroImport, wmf}}) {
            ObjectList* list = nullptr;
            importer(path.data(), static_cast<int>(path.size()), 0, &list);
            dispose(hostDuplicateObjectList(list, 1));
            dispose(list);
        }
    });
}

using Import = PictureTest;

TEST_F(Import, ABitmapIsSizedByResolutionViewScaleAndUnits) {
    SampleDib sample = redDib(100, 50);
    sample.pixelsPerMetre = 7874; // 200 to the inch
    const std::string path = fileWith("red.bmp", sample.file());
    const auto expectPixelSize = [&](int flags, int resolution, double pixel) {
        ObjectList* list = nullptr;
        ASSERT_EQ(pcBmpImportWithRes(path.data(), static_cast<int>(path.size()), flags, resolution, &list),
                  0);
        const Owned<ObjectList> owner(list);
        // The frame stands two pixels outside the picture on each side: 100 by 50 pixels give half
        // sizes of 50 + 2 and 25 + 2.
        EXPECT_TRUE(hasCorners(*static_cast<PictureFrame*>(membersOf(list).front()),
                               rectangle(-52 * pixel, 27 * pixel, 52 * pixel, -27 * pixel)));
    };
    // The file's 200 to the inch wins over the 300 asked for unless the flag is set. With the flag
    // and a resolution of 0 the view decides: 96 at first, 10 after the zoom.
    expectPixelSize(0, 300, 1.0 / 200);
    expectPixelSize(kIgnoreFileResolution, 300, 1.0 / 300);
    expectPixelSize(kIgnoreFileResolution, 0, 1.0 / 96);
    outputOf("true aSetMetric [0 0] 10 aZoom");
    expectPixelSize(kIgnoreFileResolution, 0, 1.0 / 10);
}

TEST_F(Import, MetafilesCascade) {
    // Copied out because the picture is gone at the end of the statement; the next one must land 5
    // pixels right and 4 down.
    const Vec3 first = import("a.wmf", placeable(0, 0, 10, 10, 10))->corners[0];
    EXPECT_TRUE(
        isNear(import("a.wmf", placeable(0, 0, 10, 10, 10))->corners[0], first + Vec3{5, -4, 0} / 96));
}

TEST_F(Import, FailuresAreReported) {
    Bytes cut = kChequers.file();
    cut.pop_back();
    fileWith("cut", cut);
    fileWith("junk", Bytes(100, 'x'));
    for (const char* name : {"missing", "junk", "cut"}) {
        EXPECT_EQ(resultOf(quoted(name) + "0 aBmpImport"), "null");
        EXPECT_EQ(outcomeOf(quoted(name) + "0 aPavroImport").status, ERR_FAILED);
    }
    // The header takes 18 bytes and the first record's size 4, so the function number is at 22.
    fileWith("unscaled", patched(halfBlackMetafile(), 22, std::int16_t{0x020B})); // an origin, but no extent
    EXPECT_EQ(outcomeOf(quoted("unscaled") + "0 aPavroImport").status, ERR_FAILED);
    // Three alerts in all: the bitmap importer raises one for each file, while the metafile
    // importer only returns its status.
    EXPECT_THAT(takeAlerts(),
                ElementsAre("Can't open file '" + scratchFile("missing") + "'",
                            HasSubstr("junk is not a Legitimate DIB File!"), "Could not create bitmap!"));
}

// At a zoom this small the middle of the view lies beyond the range of doubles.
TEST_F(Import, APictureThatWouldNotBeSoundIsRefusedWithAMessage) {
    const std::string bmp = quoted("red.bmp"), wmf = quoted("a.wmf");
    fileWith("red.bmp", redDib(10, 10).file());
    fileWith("a.wmf", placeable(0, 0, 10, 10, 10));
    outputOf("[0 0] 1e-300 aZoom");
    for (const std::string& import : {bmp + "0 aBmpImport", wmf + "0 aPavroImport"})
        EXPECT_EQ(outcomeOf(import).status, ERR_FAILED) << import;
    ObjectList* list = nullptr;
    // 4 × 1e308 is more than a double holds, so the corners become infinite.
    EXPECT_EQ(bmMakeDDBObjOnDraft(nullptr, {0, 0, 4, 4}, scalingMatrix({1e308, 1, 1}), &list), ERR_FAILED);
    EXPECT_EQ(list, nullptr);
    EXPECT_THAT(takeAlerts(), testing::Each("The picture would lie beyond the range of the drawing."));

    // Where the numbers allow it, the picture is made, and it saves and loads.
    outputOf("[0 0] 1e-100 aZoom");
    for (const std::string& import : {bmp + "0 aBmpImport", wmf + "0 aPavroImport"}) {
        const Held<PictureFrame> picture = objectFrom(import);
        ASSERT_TRUE(picture) << import;
        EXPECT_TRUE(objectFromBytes(storedBytes(picture.get()))) << import;
    }
}

// Should a record become unsound all the same, the writer refuses it rather than store what cannot be read.
TEST_F(Storage, OnlySoundRecordsAreWrittenAndRead) {
    const Held<PictureFrame> picture = import("red.bmp", redDib(2, 2).file());
    const Bytes sound = storedBytes(picture.get());
    ASSERT_FALSE(sound.empty());
    picture->upVector.y = std::nan("");
    const auto write = [&](ObjectStream* stream) { return hostWriteObject(stream, picture.get()); };
    EXPECT_FALSE(standin::writeStream(write, kCurrentFileFormat));
    picture->upVector.y = 1;

    // Counted back from the end: the DIB, its four-byte length, seven doubles of orientation and
    // twelve of corners. The fields spoiled below are the first corner's x, the normal's y and the
    // up vector's x.
    const std::size_t corners = sound.size() - sizeOf(redDib(2, 2).dib()) - 4 - 7 * 8 - 12 * 8;
    for (const std::size_t field : {corners, corners + 12 * 8 + 8, corners + 12 * 8 + 4 * 8})
        EXPECT_FALSE(objectFromBytes(patched(sound, field, HUGE_VAL))) << field;
}

TEST_F(Import, ABitmapOnTheDraftGetsTheTransformedRectangle) {
    ObjectList* list = nullptr;
    const Matrix4 matrix = concatenate(scalingMatrix({1, -1, 1}), rotationMatrix({1, 0, 0}, 0.25));
    ASSERT_EQ(bmMakeDDBObjOnDraft(nullptr, {1, 2, 5, 4}, matrix, &list), 0);
    const Owned<ObjectList> owner(list);
    const auto& picture = *static_cast<PictureFrame*>(membersOf(list).front());
    EXPECT_TRUE(hasCorners(picture, rectangle(1, 2, 5, 4, matrix)));
    // The top, y = 2, and the bottom, y = 4, are mirrored to -2 and -4, so up is +y until the
    // quarter turn about x takes it to +z. Right cross up, x cross z, gives -y for the normal.
    EXPECT_TRUE(isNear(picture.plane.normal, {0, -1, 0}));
    EXPECT_TRUE(isNear(picture.upVector, {0, 0, 1}));
}

} // namespace
