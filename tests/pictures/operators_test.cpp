// The pictures' operators as scripts call them.
#include "standin/orvane/streams.h"
#include "tests/pictures/fixture.h"

namespace {

using PictureOperators = PictureTest;

// A placeable metafile says its size: the extent of its bounds in its units per inch.
TEST_F(PictureOperators, AMetafileIsImportedAtTheSizeItSays) {
    struct Case {
        int left, top, right, bottom, unitsPerInch;
        double width, height; // inches
    };
    for (const auto& [left, top, right, bottom, unitsPerInch, width, height] : {
             Case{0, 0, 10, 10, 10, 1, 1},
             Case{-5, 3, 35, 23, 20, 2, 1},
             Case{0, 0, 96, 288, 192, 0.5, 1.5},
         }) {
        const std::string path = quoted("picture.wmf");
        fileWith("picture.wmf", placeable(left, top, right, bottom, unitsPerInch));
        const Held<MetaObjectRecord> picture = objectFrom<MetaObjectRecord>(path + "0 aPavroImport");
        ASSERT_TRUE(picture) << path;
        EXPECT_TRUE(hostIsObjectOfClass(picture.get(), "meta"));
        const Vec3* corners = picture->corners;
        EXPECT_NEAR(length(corners[1] - corners[0]), width, 1e-9) << unitsPerInch;
        EXPECT_NEAR(length(corners[2] - corners[1]), height, 1e-9) << unitsPerInch;
        EXPECT_TRUE(isNear(corners[1] - corners[0], Vec3{width, 0, 0})) << "upright, left to right";
    }
    EXPECT_THAT(takeAlerts(), testing::IsEmpty());
}

// The preview stored with a drawing is drawn without the signs of a selection, so that the drawing saved
// again once loaded stores the same picture.
TEST_F(PictureOperators, ASelectedPictureIsPreviewedAsTheDrawingLoadedFromItIs) {
    fileWith("picture.wmf", placeable(0, 0, 10, 10, 10));
    fileWith("picture.bmp", kChequers.file());
    const auto previewIn = [this](const std::string& name) {
        return standin::readDrawingInfo(contentOf(name)).value_or(standin::DrawingInfo{}).preview;
    };
    for (const std::string& import :
         {quoted("picture.wmf") + "0 aPavroImport", quoted("picture.bmp") + "0 aBmpImport"}) {
        SCOPED_TRACE(import);
        standin::reset();
        outputOf(import + " dup [/origin [2 2] /width 2 /height 2] aApply aInsert aAll 0 get true aSelect " +
                 quoted("first.orv") + "aSave");
        standin::reset();
        outputOf(quoted("first.orv") + "aLoad " + quoted("again.orv") + "aSave");
        const Bytes first = previewIn("first.orv");
        EXPECT_FALSE(first.empty());
        EXPECT_TRUE(first == previewIn("again.orv"));
    }
}

} // namespace
