// Dimensions of every class made by scripts, and what the tests read of them: values, texts, points and the
// lines that they draw.
#include "tests/dimensions/fixture.h"

#include "common/script_values.h"
#include "standin/orvane/modules.h"
#include "standin/orvane/view/mouse.h"
#include "text/text.h"

namespace {

// Builds test scripts as text, runs them and reads back what the dimensions show. The script
// builders leave a list on the stack, which objectsFrom pops and from which make takes the first
// member, so their text can be joined to other script before it runs. The readers of lines and
// text boxes sync the dimension and return copies, which Look gathers so that two states can be
// compared after a change.
const ModuleSetUp setUp([] { standin::loadModule("Meztor"); });

// The array is left open: each builder adds its own attributes and the closing bracket.
const std::string kStyle = "[/fontName (Plotter) /textsize 0.2 /arrow-length 0.2 /arrow-height 0.1 ";

std::vector<Sample> makeSamples() {
    const std::string points = "/pt0 [0 0] /pt1 [3 4] /dimoffset 1 /dimtype ";
    // The first dimension starts the chain and its list is popped, so the sample is the second,
    // from x 1 to x 6. It measures 6 - 1 = 5, but in mode 4 it measures from the first one's base
    // point at x 0, which gives 6.
    const auto chained = [&](const char* mode) {
        return linear(points + "1", std::string("true ") + mode) + " pop " +
               linear("/pt0 [1 0] /pt1 [6 2] /dimtype 1", std::string("false ") + mode);
    };
    const double pi = std::numbers::pi;
    // Square to the diagonal reference line, (3, 0) lies 3 / sqrt 2 away. The arcs have radius 2,
    // so a quarter turn is 2 * pi / 2 = pi long. The jogged radius gets its jog from a drag of
    // handle 1; each step works on a dup, so the list is still on the stack after aDelete.
    return {
        {"horizontal", linear(points + "1"), 3},
        {"vertical", linear(points + "0"), 4},
        {"point to point", linear(points + "2"), 5},
        {"perpendicular",
         "[-1 -1] [-3 -3] aLine aPMeztorRef " + linear("/pt0 [0 0] /pt1 [3 0] /dimoffset 1 /dimtype 3"),
         3 / std::sqrt(2)},
        {"short", linear("/pt0 [0 0] /pt1 [0.3 0] /dimoffset 1 /dimtype 1"), 0.3},
        {"stacked", chained("1"), 5},
        {"continued", chained("2"), 5},
        {"ordinate", chained("3"), 5},
        {"running", chained("4"), 6},
        {"radius", radial("[4 3]", "/dimtype 0"), 2},
        {"radius inside", radial("[0 2]", "/dimtype 1"), 2},
        {"diameter", radial("[-2 -1]", "/dimtype 3"), 4},
        {"jogged",
         radial("[4 3]", "", "aRMeztorex") +
             " dup aInsert dup 1 aSelectHandle dup [1 1] [2 1] aDrag pop "
             "dup 0 aSelectHandle dup [0 0] [0 0] aDrag pop dup false aSelect dup aDelete",
         2},
        {"angle", angular(""), 60, true},
        {"outer angle", withShift(angular("")), 300, true},
        {"arc length", arcLength("[3 1] [1 1] [1 3] aArc"), pi},
        {"three quarters", arcLength("[3 1] [1 3] [1 -1] aArc3"), 3 * pi},
    };
}

} // namespace

const std::vector<Sample>& samples() {
    // Built on the first call because the builders read kStyle, which may not be constructed yet
    // while another file's statics are. Don't call this from a static initialiser elsewhere.
    static const std::vector<Sample> all = makeSamples();
    return all;
}

std::string linear(const std::string& attributes, const std::string& chain) {
    return kStyle + attributes + "] " + chain + " aLMeztor";
}

std::string radial(const std::string& pick, const std::string& attributes, const char* maker) {
    return pick + " aToPixel [1 1] 2 aCircle " + kStyle + attributes + "] " + maker;
}

// The default second start is 1 across and sqrt 3 up from (1, 1), hence 60 degrees.
std::string angular(const std::string& attributes, const std::string& secondStart) {
    return "[[4 1] [1 1] aLine " + secondStart + " [1 1] aLine] " + kStyle + attributes + "] aAMeztor";
}

// aArclenMeztor leaves a status number above its list; the pop drops it, so that the list is on
// top as with the other builders.
std::string arcLength(const std::string& arc, const std::string& attributes) {
    return arc + ' ' + kStyle + attributes + "] aArclenMeztor pop";
}

std::string withShift(const std::string& script) {
    return "aShiftKey aPressKey " + script + " aShiftKey aReleaseKey";
}

std::vector<Held<>> objectsFrom(const std::string& script) {
    outputOf(script);
    const OwnedValue list = OwnedValue::pop();
    if (list->type() != ValueType::Object) throw std::runtime_error("no objects from " + script);
    std::vector<Held<>> objects;
    // Each member gets its own holder before the popped list goes out of scope.
    for (ObjectHeader* object : membersOf(static_cast<ObjectList*>(list->object)))
        objects.emplace_back(object);
    return objects;
}

// An empty list throws from at(0). The cast is unchecked, so the first member must be a dimension.
Dimension make(const std::string& script) {
    return Dimension(static_cast<MeztorRec*>(objectsFrom(script).at(0).get()));
}

Dimension hold(Owned<> object) {
    if (!object) throw std::runtime_error("no dimension was made");
    return Dimension(static_cast<MeztorRec*>(object.release()));
}

double valueOf(const Dimension& dimension) { return *getCazmerValueP(dimension.get()); }
std::string shownText(const Dimension& dimension) {
    return textAttribute(dimension.get(), "dimtext").value();
}
Vec3 pointOf(const Dimension& dimension, const char* key) {
    return pointAttribute(dimension.get(), key).value();
}

TextBox textBoxOf(const Dimension& dimension, double margin) {
    hostSyncObject(dimension.get(), 0);
    const double margins[] = {margin, margin};
    TextBox box;
    textCorners(dimension->textObject, box.data(), margins);
    return box;
}

Vec3 textCentreOf(const Dimension& dimension) {
    // Opposite corners, so this holds for turned text too.
    return midpoint(textBoxOf(dimension)[0], textBoxOf(dimension)[2]);
}

std::vector<LineItem> itemsOf(const Dimension& dimension) {
    hostSyncObject(dimension.get(), 0);
    std::vector<LineItem> items;
    // The linked list has the newest item first, so inserting at the front restores the order of
    // adding. The copies' next pointers still lead into the dimension's own list: walk the vector
    // instead.
    for (const LineItem* item = dimension->lineItems; item; item = item->next)
        items.insert(items.begin(), *item);
    return items;
}

void transform(const Dimension& dimension, const Matrix4& matrix) {
    EXPECT_EQ(hostTransformObject(dimension.get(), matrix, nullptr, kNoFeedback), 0);
}

void dragHandle(const Dimension& dimension, int handle, const Vec3& step) {
    // A failed assertion leaves only this function; the calling test goes on.
    ASSERT_TRUE(standin::selectHandle(dimension.get(), handle));
    // The drag starts at the origin, which makes its end point the step itself.
    standin::dragObject(dimension.get(), {}, step);
    standin::selectObject(dimension.get(), false);
}

Look::Look(const Dimension& dimension)
    : text(shownText(dimension)), box(textBoxOf(dimension)), items(itemsOf(dimension)) {}

// The text stays as it is, so the result is a fair model only for transforms that keep the
// measured value, such as moves.
Look Look::transformed(const Matrix4& matrix) const {
    Look look = *this;
    for (Vec3& corner : look.box) corner = transformPoint(matrix, corner);
    for (LineItem& item : look.items)
        for (Vec3* point : {&item.start, &item.end, &item.centre}) *point = transformPoint(matrix, *point);
    return look;
}

testing::AssertionResult runs(const LineItem& item, int kind, const Vec3& start, const Vec3& end) {
    if (item.kind == kind && isNear(item.start, start, kFloatRounding) &&
        isNear(item.end, end, kFloatRounding))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "kind " << item.kind << " from " << item.start << " to " << item.end
                                       << " is not kind " << kind << " from " << start << " to " << end;
}

testing::AssertionResult haveSameItems(const Look& actual, const Look& expected) {
    // Two empty looks fail as well, so a dimension that has lost its lines can't pass for a match.
    if (actual.items.empty() || actual.items.size() != expected.items.size())
        return testing::AssertionFailure() << actual.items.size() << " items for " << expected.items.size();
    for (std::size_t i = 0; i < actual.items.size(); ++i) {
        const LineItem &item = actual.items[i], &model = expected.items[i];
        auto result = runs(item, model.kind, model.start, model.end);
        if (result && item.isArc()) result = isNear(item.centre, model.centre, kFloatRounding);
        if (!result) return result << " in item " << i;
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult lookAlike(const Look& actual, const Look& expected) {
    if (actual.text != expected.text)
        return testing::AssertionFailure() << actual.text << " is not " << expected.text;
    for (std::size_t i = 0; i < actual.box.size(); ++i)
        if (auto result = isNear(actual.box[i], expected.box[i], kFloatRounding); !result)
            return result << " at the text";
    return haveSameItems(actual, expected);
}

void DimensionTest::TearDown() {
    // The module takes its remembered settings from the last dimension made, so a throwaway one
    // resets them. Otherwise a test that set /autooutside 10 would push later texts outside.
    outputOf("[/dimoffset 0 /autooutside 0 /arrow-edit 0] false 0 aLMeztor pop false aDimPrefActivate");
    setDXFInPlatform(0);
    HostTest::TearDown();
}
