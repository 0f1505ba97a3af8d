// Views, levels, notes, leaders, sectioned areas and dimensions.
#include "dimensions/meztor.h"
#include "host/fill.h"
#include "standin/orvane/view/controls.h"
#include "tests/iges/fixture.h"
#include "tests/support/scripts.h"
#include "text/text.h"

namespace {

// Checks what becomes of drawing annotation in an import: views that copy and scale what they
// show, levels that turn into layers, notes, leaders, fills and dimensions. A test writes a Model
// whose numbers can be followed by hand, imports it and looks at the objects by index, so the
// order in which the importer makes them is part of what is tested. The helpers read a dimension's
// own lines and text from objects that live until the next import.
class Drawing : public IgesTest {};

const MeztorRec& dimensionOf(ObjectHeader* object) {
    // The class is checked before the cast, as another object would be read with the wrong layout.
    if (!hostIsObjectOfClass(object, kDimensionClassName)) throw std::logic_error("no dimension");
    return *static_cast<MeztorRec*>(object);
}

// Whether one of the dimension's straight lines lies on the line through the two points.
bool hasLineOn(ObjectHeader* dimension, const Vec3& a, const Vec3& b) {
    // Distance of the point from the endless line through a and b, which must differ. A piece that
    // lies elsewhere along that line also counts.
    const auto isOn = [&](const Vec3& point) { return length(cross(point - a, unit(b - a))) < 1e-4; };
    for (const LineItem* item = dimensionOf(dimension).lineItems; item; item = item->next)
        if (!item->isArc() && distance(item->start, item->end) > 0.01 && isOn(item->start) && isOn(item->end))
            return true;
    return false;
}

// Its length carries the squeeze of the letters: 0.9 for a text set at nine tenths of its width.
Vec3 xAxisOf(ObjectHeader* text) { return columnOf(static_cast<TextObject*>(text)->transform, 0); }

double sizeOf(ObjectHeader* text) {
    double size = 0;
    textGetAttr(static_cast<TextObject*>(text), TEXT_ATTR_SIZE, &size, TEXT_ATTR_END);
    return size;
}

TEST_F(Drawing, ThreeViewsInMillimetres) {
    Model model;
    model.unit = Model::kMillimetres;
    // The front view is a quarter turn about x: (40, 30, 20) becomes (40, 20, -30) before the
    // view's origin is added.
    const int top = model.view(1), front = model.view(1, model.matrix(rotationMatrix({1, 0, 0}, -0.25))),
              detail = model.view(2);
    const auto note = [&](const char* text, const Vec3& at) {
        return model.note(Model::string(text, at, 3.5));
    };
    // The semicolon comes out as an underscore in the layer's name. Level 9 holds nothing, and no
    // layer is made for it.
    model.add(406, {2, 1, "edges;seen"}, {.form = 3});
    model.add(406, {2, 2, "dimensions"}, {.form = 3});
    model.add(406, {2, 9, "unused"}, {.form = 3});

    model.line({}, {40, 30, 20}, {.level = 1});
    // A negative level points to a list of levels, here 5 and 6; the first of them gives the
    // layer.
    model.note(Model::string("DETAIL", {5, 5, 0}, 4),
               {.view = detail, .level = -model.add(406, {2, 5, 6}, {.form = 1, .dependent = true})});
    model.add(210, {note("CHAMFER", {60, 40, 0}), 1, model.leader({{40, 30, 0}, {40, 40, 0}, {58, 40, 0}})},
              {.view = top});
    model.add(230, {model.polygon({{}, {10, 0, 0}, {0, 5, 0}}), 19, 0, 0, 0, 1, 0, 0},
              {.matrix = model.matrix(translationMatrix({1, 0, 0})), .view = detail, .color = 4});

    const Entry dimension{.view = top, .level = 2, .color = 2};
    model.linearDimension(note("40.0", {16, 44, 0}), {}, {40, 30, 0}, {0, 45, 0}, {40, 45, 0}, dimension);
    // The radius is the distance from the arrow's tip (13, 14) to the centre (10, 10), 5. The
    // diameter below is twice the 6 from (36, 10) to (30, 10), and the angle is measured in turns,
    // 0.25.
    model.add(222, {note("R5", {20, 20, 0}), model.leader({{13, 14, 0}, {19, 22, 0}}), 10, 10}, dimension);
    model.add(206,
              {note("12", {40, 10, 0}),
               model.leader({{36, 10, 0}, {39, 10, 0}}, {.form = 6, .dependent = true}), 0, 30, 10},
              dimension);
    model.add(202,
              {note("90", {14, 14, 0}), 0, 0, 0, 0, 20, model.leader({{20, 0, 0}, {16, 12, 0}}),
               model.leader({{0, 20, 0}, {12, 16, 0}})},
              dimension);
    model.add(314, {100, 0, 0});
    model.drawing({top, 100, 200, front, 100, 50, detail, 250, 50}, {note("TITLE", {300, 10, 0})});

    useMillimetres();
    const Objects objects = import(model);
    ASSERT_EQ(objects.size(), 11u);
    // Thirteen entities are independent: three level names, the line, the note, the label, the
    // area, four dimensions, the 314 and the drawing. Only the 314 is not read.
    EXPECT_EQ(log(), "===== IGES file reading error log =====\nfilename : " + scratchFile("model.igs") +
                         "\n\nUnknown entity type : 314\n           this entity isn't suported yet\n\n"
                         "\n  < 12 / 13 entities read >\n\n===== end =====\n");

    // A line without a view is shown in each view of the drawing, and the copy for the first view
    // comes last. The detail doubles it: 250 + 2 * 40 = 330.
    EXPECT_TRUE(runs(objects[0], {100, 50, 0}, {140, 70, -30}));
    EXPECT_TRUE(runs(objects[1], {250, 50, 0}, {330, 110, 40}));
    EXPECT_TRUE(runs(objects[2], {100, 200, 0}, {140, 230, 20}));
    EXPECT_EQ(layerOf(objects[0]), "edges_seen");
    EXPECT_THAT(standin::layers(),
                testing::Not(testing::Contains(testing::Field(&standin::Layer::name, "unused"))));

    EXPECT_TRUE(isNear(baselineStartOf(objects[3]), {260, 60, 0}, 1e-5));
    EXPECT_NEAR(sizeOf(objects[3]), 8, 1e-6) << "a note grows with its view, as its position does";
    EXPECT_EQ(layerOf(objects[3]), "       5");
    EXPECT_TRUE(isNear(baselineStartOf(objects[10]), {300, 10, 0}, 1e-5));

    const Objects label = childrenOf(objects[4]);
    EXPECT_EQ(ofClass(label, "textEd").size(), 1u);
    const Objects leader = ofClass(label, "line");
    ASSERT_EQ(leader.size(), 6u);
    EXPECT_TRUE(runs(leader[1], {140, 230, 0}, {139.5, 233, 0}));

    EXPECT_TRUE(hostIsObjectOfClass(objects[5], "fill"));
    // The area's matrix works before the view: x runs from (0 + 1) * 2 + 250 to (10 + 1) * 2 +
    // 250.
    EXPECT_TRUE(boundsAreNear(boundsOf(objects[5]), {{252, 50, 0}, {272, 60, 0}}));
    EXPECT_EQ(objects[5]->color, 5);

    const std::pair<double, const char*> measures[] = {{40, "40.0"}, {5, "R5"}, {12, "12"}, {0.25, "90"}};
    for (int i = 0; i < 4; ++i) {
        const MeztorRec& made = dimensionOf(objects[6 + i]);
        EXPECT_NEAR(made.value, measures[i].first, 1e-9);
        EXPECT_EQ(charsOf(made.textObject), measures[i].second);
        EXPECT_NEAR(sizeOf(made.textObject), 3.5, 1e-6);
        EXPECT_NEAR(made.arrowprefwidth, 3.5, 2);
        EXPECT_EQ(made.arrowtype, i == 2 ? 6 : 2);
        EXPECT_EQ(made.color, 1);
        EXPECT_EQ(layerOf(&made), "dimensions");
    }
    // The line runs at half the height of the note, 200 + 44 + 3.5 / 2 = 245.75, and not at the 45
    // of the leaders.
    EXPECT_TRUE(hasLineOn(objects[6], {100, 245.75, 0}, {140, 245.75, 0}));
}

TEST_F(Drawing, AViewListChoosesTheViews) {
    Model model;
    const int a = model.view(1), b = model.view(1), c = model.view(1), elsewhere = model.view(1);
    const int size = model.add(406, {2, 9, 9}, {.form = 16, .dependent = true});
    const int frame = model.line({}, {0, 9, 0}, kMember);
    // In form 1 each view takes four fields instead of three. The fourth does not turn the lines
    // expected below.
    model.add(404, {3, a, 10, 0, 0.5, b, 20, 0, 0.5, c, 30, 0, 0.5, 1, frame, 0, 1, size}, {.form = 1});
    model.line(
        {}, {0, 1, 0},
        {.view = model.add(402, {2, 0, c, 1, 0, 2, 1, a, 1, 0, 2, 1}, {.form = 4, .dependent = true})});
    model.line({}, {0, 2, 0}, {.view = model.add(402, {2, 0, elsewhere, b}, {.form = 3, .dependent = true})});
    // The count promises far more views than the record holds; the line is then imported once,
    // where the file has it.
    model.line({}, {0, 3, 0}, {.view = model.add(402, {999999, 0, a}, {.form = 3, .dependent = true})});
    std::vector<Vec3> ends;
    for (ObjectHeader* line : import(model)) ends.push_back(pointAt(line, 1));
    EXPECT_THAT(ends,
                ElementsAre(Vec3{0, 9, 0}, Vec3{10, 1, 0}, Vec3{30, 1, 0}, Vec3{20, 2, 0}, Vec3{0, 3, 0}));
}

TEST_F(Drawing, NotesAreTurnedAndSqueezed) {
    Model model;
    // The model allows 0.6 of the height for a letter, so ten letters need 6. A box of 5.4
    // squeezes them to 0.9, one of 3 would ask for 0.5 but stops at 0.7, and one of 99 stretches
    // nothing.
    model.note(Model::string("turned", {3, 4, 0}, 1, kPi / 2, 99) +
                   Model::string("0123456789", {5, 6, 0}, 1, 0, 5.4) +
                   Model::string("0123456789", {5, 7, 0}, 1, 0, 3),
               {.color = 3});
    const Objects texts = import(model);
    ASSERT_EQ(texts.size(), 3u);
    const std::pair<Vec3, Vec3> expected[] = {
        {{3, 4, 0}, {0, 1, 0}}, {{5, 6, 0}, {0.9, 0, 0}}, {{5, 7, 0}, {0.7, 0, 0}}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(isNear(baselineStartOf(texts[i]), expected[i].first, 1e-6));
        EXPECT_TRUE(isNear(xAxisOf(texts[i]), expected[i].second, 1e-6));
        EXPECT_EQ(texts[i]->color, 3);
    }
}

TEST_F(Drawing, ALeaderInSeveralViewsHasAnArrowheadInEach) {
    Model model;
    model.leader({{}, {9, 0, 0}}, {.form = 5});
    model.drawing({model.view(1), 10, 0, model.view(1), 50, 0});
    const Objects objects = import(model);
    // Each view gets a shaft and an arrowhead, the shafts first. The head of form 5 is as wide as
    // it is long, 3, so it reaches 1.5 to either side.
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_TRUE(boundsAreNear(boundsOf(objects[2]), {{50, -1.5, 0}, {53, 1.5, 0}}));
    EXPECT_TRUE(boundsAreNear(boundsOf(objects[3]), {{10, -1.5, 0}, {13, 1.5, 0}}));
}

TEST_F(Drawing, TheFormOfALeaderChoosesItsArrowhead) {
    const struct {
        int form;
        std::size_t parts;
        double halfWidth;
    } cases[] = {{1, 4, 0.5}, {5, 1, 1.5}, {7, 4, 1}};
    useMillimetres();
    for (const auto& c : cases) {
        Model model;
        // A leader that has only its tip makes nothing, so the first object is the shaft of the
        // second leader and the parts of its head follow.
        model.leader({{}}, {.form = 1});
        model.leader({{1, 0, 0}, {9, 0, 0}}, {.form = c.form, .level = 4, .color = 2});
        const Objects objects = import(model);
        ASSERT_EQ(objects.size(), 1 + c.parts);
        Bounds head = boundsOf(objects[1]);
        for (ObjectHeader* part : std::span(objects).subspan(1)) {
            extend(head, boundsOf(part));
            EXPECT_EQ(part->color, 1);
            EXPECT_EQ(layerOf(part), "       4");
        }
        // The head begins at the tip, x = 1, and is 3 long; the file is in inches and the document
        // in millimetres, hence 25.4.
        EXPECT_TRUE(boundsAreNear(head, {Vec3{1, -c.halfWidth, 0} * 25.4, Vec3{4, c.halfWidth, 0} * 25.4}));
    }
}

TEST_F(Drawing, ALinearDimensionFollowsItsLeadersWitnessLinesAndNote) {
    // By row: a note across its dimension line; a vertical distance, where the 9 sideways does not
    // count; two dimensions along the slope between their points; one measured along another
    // slope, 50 * 0.8 = 40; and two with oblique witness lines.
    const struct {
        Vec3 from, to, a, b;
        double rotation, value;
    } cases[] = {
        {{}, {40, 0, 0}, {0, 20, 0}, {40, 20, 0}, kPi / 2, 40},
        {{0, 40, 0}, {9, 0, 0}, {30, 40, 0}, {30, 0, 0}, kPi / 2, 40},
        {{}, {40, 30, 0}, {-12, 16, 0}, {28, 46, 0}, std::atan2(3, 4), 50},
        {{40, -30, 0}, {}, {52, -14, 0}, {12, 16, 0}, -std::atan2(3, 4), 50},
        {{}, {50, 0, 0}, {-12, 16, 0}, {20, 40, 0}, std::atan2(3, 4), 40},
        {{}, {50, 0, 0}, {12, 16, 0}, {62, 16, 0}, 0, 50},
        {{}, {50, 0, 0}, {-12, 16, 0}, {38, 16, 0}, 0, 50},
    };
    // The work plane of the drawing that the file goes into does not count.
    for (const Vec3 planeY : {Vec3{0, 1, 0}, Vec3{0, 0, 1}}) {
        ASSERT_TRUE(standin::setWorkPlane({}, {1, 0, 0}, planeY));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.a);
            Model model;
            const Vec3 along{std::cos(c.rotation), std::sin(c.rotation), 0}, up{-along.y, along.x, 0};
            // Centres the one-letter note on the dimension line: its box is 0.6 * 2 = 1.2 wide and
            // 2 high, and half of each is taken off.
            const Vec3 start = midpoint(c.a, c.b) - along * 0.6 - up;
            model.linearDimension(model.note(Model::string("x", start, 2, c.rotation)), c.from, c.to, c.a,
                                  c.b);
            ObjectHeader* const dimension = import(model).at(0);
            EXPECT_NEAR(dimensionOf(dimension).value, c.value, 1e-4);
            EXPECT_TRUE(hasLineOn(dimension, c.a, c.b));
            EXPECT_TRUE(hasLineOn(dimension, c.from, c.a));
            EXPECT_TRUE(hasLineOn(dimension, c.to, c.b));
            EXPECT_TRUE(isNear(unit(xAxisOf(dimensionOf(dimension).textObject)), along, 1e-5));
        }
    }
}

TEST_F(Drawing, TheNoteOfADimensionIsSplitIntoItsTextAndOthers) {
    Model model;
    model.system = "MacBRAVO! Detailer";
    const int shift = model.matrix(translationMatrix({0, 100, 0})),
              leader = model.leader({{5, 0, 0}, {9, 0, 0}});
    const auto note = [&](const char* first, const char* second) {
        return model.note(Model::string(first, {9, 0, 0}, 1) + Model::string(second, {9, 2, 0}, 1),
                          {.matrix = shift, .dependent = true});
    };
    model.add(222, {note("R25.4", "+0.1"), leader, 0, 0});
    model.add(206, {note("n10", "THRU"), leader, 0, 0, 0});
    const Objects objects = import(model);
    // The radius dimension keeps both strings in its template. The diameter one keeps the first
    // and leaves THRU as a text of its own, 100 higher through the note's matrix.
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_STREQ(dimensionOf(objects[0]).valueTemplate, "\xFF^R25.4\xFF\n+0.1\xFF@");
    EXPECT_EQ(charsOf(objects[1]), "THRU");
    EXPECT_TRUE(isNear(baselineStartOf(objects[1]), {9, 102, 0}, 1e-5));
    // The literal is split because a hex escape takes in the hex digits after it, and the 10 would
    // become part of the character.
    EXPECT_STREQ(dimensionOf(objects[2]).valueTemplate, "\xF8"
                                                        "10");
    EXPECT_TRUE(isNear(*pointAttribute(objects[2], "ctrpt"), {}));
}

TEST_F(Drawing, WhatIsNotConvertedIsLogged) {
    Model model;
    const int note = model.note(Model::string("1", {}, 1)),
              leader = model.leader({{}, {9, 0, 0}}, {.form = 4, .dependent = true});
    const int witness = model.witness({}, {0, 9, 0}), boundary = model.polygon({{}, {1, 0, 0}, {0, 1, 0}});
    model.add(216, {note, leader, leader, 0, witness});
    model.add(216, {note, leader, leader, witness, 0});
    model.add(222, {model.note({}), leader, 5, 0});
    model.add(218, {note, leader});
    model.add(228, {note, 2, boundary, witness, 1, leader});
    model.add(230, {boundary, 1, 0, 0, 0, 1, 0, 0});
    model.add(230, {witness, 19, 0, 0, 0, 1, 0, 0});
    model.add(404, {0, 1, note, 0, 0});
    model.add(104, {1, 0.5, -1, 0, 0, -9, 0, 3, 0, -3, 0}); // a hyperbola out of standard position
    const Objects objects = import(model);
    // An entity logged as an error can still leave something behind: four objects come out, though
    // just one entity of nine counts as read.
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_TRUE(runs(objects[0], {}, {9, 0, 0}));
    // Measured from the centre (5, 0) to the leader's tip at the origin.
    EXPECT_NEAR(dimensionOf(objects[1]).value, 5, 1e-9);
    EXPECT_EQ(childrenOf(objects[2]).size(), 2u);
    EXPECT_EQ(childrenOf(objects[3]).size(), 5u);
    EXPECT_EQ(verdict(),
              "error 216, error 216, error 222, error 228, error 230, error 230, error 404, error 104, 1/9");
}

// The layers of an import's levels are part of its step: undo takes them out with what it made, redo puts
// them back with their names, through a move of what it made, and the drawing is stored and loaded as the
// same bytes.
TEST_F(Drawing, TheLayersOfLevelsGoWithTheImportsStep) {
    Model model;
    model.add(406, {2, 4, "edges"}, {.form = 3});
    model.line({}, {40, 30, 0}, {.level = 4});
    model.line({}, {0, 30, 0}, {.level = 7});
    const std::string path = scratchFile("levels.igs");
    ASSERT_TRUE(writeFile(path.c_str(), bytesOf(model.text())));
    // The circle is in the drawing before the import and takes index 0, so index 1 below is the
    // first imported line.
    outputOf("[0 0] 2 aCircle aInsert");
    expectTheLayersGoWithTheStep("(" + path + ") aImport pop", 3,
                                 [] { EXPECT_EQ(layerOf(standin::drawingObjects()[1]), "edges"); });
}

} // namespace
