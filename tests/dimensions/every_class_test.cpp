// What holds for a dimension of any class.
#include "standin/orvane/view/mouse.h"
#include "standin/orvane/view/recorder.h"
#include "tests/dimensions/fixture.h"

#include <gmock/gmock.h>

namespace {

// Holds every sample dimension to the same rules: it shows its value, follows transforms, outlives
// its source, draws inside its box and survives a lack of memory. Most tests go through
// forEachSample, which makes a fresh dimension from each sample's script, so a check may transform
// it without touching the next one. A check usually takes the expected Look first, changes the
// dimension, then compares. The later tests make allocations fail and so build their own objects
// outside that loop.
class EveryClass : public DimensionTest {
protected:
    template <class Check>
    static void forEachSample(Check check) {
        for (const Sample& sample : samples()) {
            SCOPED_TRACE(sample.name);
            check(make(sample.script), sample);
        }
    }
};

TEST_F(EveryClass, ShowsWhatItMeasures) {
    forEachSample([](const Dimension& dimension, const Sample& sample) {
        EXPECT_NEAR(valueOf(dimension), sample.value, 1e-9);
        // The tolerance is half a unit of the third decimal, so a text rounded to three places
        // passes. stod stops at the first character that is not part of the number, so an angle's
        // trailing sign does no harm.
        EXPECT_NEAR(std::stod(shownText(dimension)), sample.value, 0.0005);
        EXPECT_EQ(shownText(dimension).ends_with('\xF8'), sample.isAngle);
    });
    EXPECT_TRUE(standin::reports().alerts.empty());
}

TEST_F(EveryClass, MovesAndTurnsAsOnePiece) {
    // Angles are in turns: 0.25 is a quarter turn and 0.6 is 216 degrees.
    for (const Matrix4& motion : {translationMatrix({2, -1, 0}), rotationMatrix({0, 0, 1}, 0.25),
                                  concatenate(rotationMatrix({0, 0, 1}, 0.6), translationMatrix({1, 1, 0}))})
        forEachSample([&](const Dimension& dimension, const Sample& sample) {
            // Taken before the transform, which changes the dimension in place.
            const Look expected = Look(dimension).transformed(motion);
            transform(dimension, motion);
            EXPECT_NEAR(valueOf(dimension), sample.value, 1e-9);
            // Only a dimension whose rottext is 0 is held to lookAlike; for any other value
            // haveSameItems is enough.
            EXPECT_TRUE((intAttribute(dimension.get(), "rottext") == 0 ? lookAlike : haveSameItems)(
                Look(dimension), expected));
        });
}

// Its mirror image; a horizontal or vertical dimension stays one, with a text that still reads rightwards.
TEST_F(EveryClass, IsMirroredWithItsText) {
    const Matrix4 mirror = scalingMatrix({-1, 1, 1});
    forEachSample([&](const Dimension& dimension, const Sample&) {
        const Look expected = Look(dimension).transformed(mirror);
        const Vec3 centre = transformPoint(mirror, textCentreOf(dimension));
        transform(dimension, mirror);
        EXPECT_TRUE(haveSameItems(Look(dimension), expected));
        EXPECT_TRUE(isNear(textCentreOf(dimension), centre, kFloatRounding));
        if (textAttribute(dimension.get(), "class") == "lmeztor" &&
            intAttribute(dimension.get(), "dimtype") == 4) {
            const TextBox box = textBoxOf(dimension);
            // Corner 1 must lie to the right of corner 0, and corner 3 below it. A rightward box
            // that was merely reflected would fail, since its edge (1, 0, 0) would become (-1, 0,
            // 0).
            EXPECT_TRUE(isNear(unit(box[1] - box[0]), {1, 0, 0}) && isNear(unit(box[0] - box[3]), {0, 1, 0}));
        }
    });
}

// Moved again once it stands in a plane square to the x axis.
TEST_F(EveryClass, MovesOnInAnUprightPlane) {
    // The step has a part along each axis, so it moves the dimension within its upright plane and
    // also, by 1 along x, out of it.
    const Matrix4 upright = rotationMatrix({0, 1, 0}, 0.25), step = translationMatrix({1, 2, 3});
    forEachSample([&](const Dimension& dimension, const Sample& sample) {
        transform(dimension, upright);
        // Taken between the two transforms, so the look is judged on the second one alone.
        const Look expected = Look(dimension).transformed(step);
        transform(dimension, step);
        EXPECT_NEAR(valueOf(dimension), sample.value, 1e-9);
        EXPECT_TRUE(haveSameItems(Look(dimension), expected));
    });
}

TEST_F(EveryClass, KeepsItsTextInItsPlaneWhenTilted) {
    const Matrix4 tilt = rotationMatrix({1, 2, 0}, 0.1);
    forEachSample([&](const Dimension& dimension, const Sample& sample) {
        transform(dimension, tilt);
        EXPECT_NEAR(valueOf(dimension), sample.value, 1e-9);
        // Column 2 is where the tilt takes the z axis, the normal of the tilted plane. The plane
        // still passes through the origin, so a corner (x, y, 0) carried along with it has a dot
        // product of zero.
        for (const Vec3& corner : textBoxOf(dimension)) EXPECT_NEAR(dot(corner, columnOf(tilt, 2)), 0, 1e-9);
    });
}

TEST_F(EveryClass, ScalesLengthsAndSizesButNotAngles) {
    for (const Vec3& factors : {Vec3{2, 2, 2}, Vec3{0.25, 0.25, 0.25}, Vec3{-1, 1, 1}})
        forEachSample([&](const Dimension& dimension, const Sample& sample) {
            transform(dimension, scalingMatrix(factors));
            // The y factor is positive in all three rows, so it serves as the scale of lengths
            // even for the mirror: a length of 5 becomes 10, 1.25 and 5.
            EXPECT_NEAR(valueOf(dimension), sample.value * (sample.isAngle ? 1 : factors.y), 1e-9);
            for (const char* size : {"textsize", "arrow-length"})
                EXPECT_NEAR(realAttribute(dimension.get(), size).value(), 0.2 * factors.y, 1e-6) << size;
        });
    EXPECT_TRUE(standin::reports().alerts.empty());
}

TEST_F(EveryClass, HasACopyThatOutlivesIt) {
    for (const Sample& sample : samples()) {
        Dimension source = make(sample.script);
        const Look expected(source);
        const ClassId classId = source->classId;
        const Dimension copy = hold(duplicate(source.get()));
        // Let go before the copy is looked at, so that anything the copy still borrowed from its
        // source would show.
        source = {};
        EXPECT_TRUE(lookAlike(Look(copy), expected)) << sample.name;
        EXPECT_EQ(copy->classId, classId) << sample.name;
    }
}

TEST_F(EveryClass, StaysAsItIsWhenNothingLinkedHasChanged) {
    forEachSample([](const Dimension& dimension, const Sample&) {
        const Look expected(dimension);
        // The second round is compared with the same first look, so a small drift that repeats
        // with each update would add up.
        for (int round = 0; round < 2; ++round) {
            sendMessage(dimension.get(), CM_UPDATE_LINKED);
            hostUpdateObject(dimension.get(), 0);
            EXPECT_TRUE(lookAlike(Look(dimension), expected));
        }
    });
}

TEST_F(EveryClass, IsDrawnInsideItsBoxAndHitOnItsText) {
    forEachSample([](const Dimension& dimension, const Sample&) {
        const Bounds box = boundsOf(dimension.get());
        const standin::Recorder recorder;
        hostDrawObject(dimension.get());
        // Starts as the box and only grows, so it still equals the box unless a point was drawn
        // outside. A box larger than the drawing passes.
        Bounds drawn = box;
        for (const standin::Mark& mark : recorder.marks())
            for (const Vec3& point : mark.world) extend(drawn, point);
        // Without this, a dimension that drew nothing would pass the box check.
        EXPECT_GT(recorder.worldLength(), 0.5);
        EXPECT_TRUE(boundsAreNear(drawn, box, 1e-6));

        hostAddObjectToDrawing(dimension.get(), 0);
        for (const Vec3& point : {textCentreOf(dimension), itemsOf(dimension).front().start}) {
            PixelPoint pixel;
            hostMapWorldToPixel(point, pixel);
            EXPECT_EQ(standin::objectsAt(pixel).size(), 1u);
        }
        // Taken out again so that the next sample's hits count one object, not two.
        hostDeleteObject(dimension.get(), 0);
    });
}

TEST_F(EveryClass, LeaksNothingWhenMemoryRunsOut) {
    for (const std::string& script : {samples()[0].script, radial("[4 3]", "", "aRMeztorex"), angular("")}) {
        const Dimension dimension = make(script);
        const Bytes bytes = storedBytes(dimension.get());
        withEachAllocationFailing([&] {
            ObjectHeader* copy = nullptr;
            // The copy is owned only when duplication returns 0; the temporary owner then keeps it
            // until the update is done and releases it.
            if (hostDuplicateObject(dimension.get(), &copy) == 0) hostUpdateObject(Owned<>(copy).get(), 0);
            objectFromBytes(bytes);
        });
    }
}

// The last maker's list has an attribute that is refused, which takes the dimension back to a new one.
TEST_F(EveryClass, IsMadeAndExplodedWithoutLeaksWhenMemoryRunsOut) {
    for (const std::string& script :
         {samples()[0].script, radial("[4 3]", "", "aRMeztorex"), angular(""),
          arcLength("[3 1] [1 1] [1 3] aArc"), std::string("[0 0] 1 aCircle [] aArcCenter"),
          linear("/dimtype 1 /pt0 [0 0] /pt1 [6 1] /textsize 1e300 /dimoffset 0.5")}) {
        SCOPED_TRACE(script);
        objectsFrom(script); // the layer and the styles, which stay
        withEachAllocationFailing([&] {
            standin::runScript(script + " aExplode", [](std::string_view) {});
            // Ends the failing before the stack is cleared, so that the cleanup itself has memory.
            standin::failAllocationAfter(-1);
            outputOf("clear");
        });
    }
}

// Explode is all or nothing: without memory for any of its parts it fails with the memory alert and the
// drawing as it was; otherwise its parts are those of a twin that memory never failed. The host's containers
// explode too.
TEST_F(EveryClass, ExplodesWholeOrNotAtAllWhenMemoryRunsOut) {
    std::vector<std::string> scripts;
    for (const Sample& sample : samples()) scripts.push_back(sample.script);
    // The instance's matrix doubles its symbol and moves it by (1, 1), so the line's end (1, 0)
    // lands at (3, 1).
    scripts.insert(scripts.end(), {"[[0 0] [1 1] aLine [0 0] 1 aCircle] aClump", "[0 0] 1 aCircle aFill",
                                   "[[0 0] [1 0] aLine] (s) [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] aSymbol "
                                   "[2 0 0 1 0 2 0 1 0 0 1 0 0 0 0 1] aInstance"});
    // Only names the parts and does not insert them, so the insertion stays out of the operation
    // that runs short of memory.
    constexpr const char* kExplode = "aAll 0 get aExplode /parts exch def";
    for (const std::string& script : scripts) {
        SCOPED_TRACE(script);
        standin::reset();
        outputOf(script + " aInsert aStore");
        const Bytes before = standin::storeDrawing({}).value();
        outputOf(std::string(kExplode) + " parts aInsert");
        // The twin's result, stored while memory is plentiful, for the successful runs below to
        // match.
        const Bytes exploded = standin::storeDrawing({}).value();
        int lacks = 0;
        standin::Outcome outcome;
        withEachAllocationFailing({
            .restore = [&] { restoreAnew(before); },
            .operation = [&] { outcome = outcomeOf(kExplode); },
            .check =
                [&] {
                    if (outcome) {
                        // The parts are not in the drawing yet; they go in here as they did for
                        // the twin, so that the bytes can be compared.
                        outputOf("parts aInsert");
                        EXPECT_TRUE(standin::storeDrawing({}).value() == exploded);
                        return;
                    }
                    ++lacks;
                    EXPECT_THAT(outcome.message, testing::HasSubstr("there is not enough memory"));
                    EXPECT_THAT(standin::reports().alerts, testing::Contains("There is not enough memory."));
                    EXPECT_TRUE(standin::storeDrawing({}).value() == before);
                },
        });
        // With no refused run, the checks on the alert and the unchanged drawing would never have
        // been made.
        EXPECT_GT(lacks, 0);
    }
}

} // namespace
