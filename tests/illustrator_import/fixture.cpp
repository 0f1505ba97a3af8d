// Importing through the module's handler, and describing what it made as text: points, colours, layers and
// members.
#include "tests/illustrator_import/fixture.h"

#include "common/attributes.h"
#include "host/shapes.h"
#include "standin/orvane/modules.h"
#include "standin/orvane/translators.h"

namespace {

// The module is loaded ahead of the tests because callHandler looks up the translator that it
// registers.
const ModuleSetUp setUp([] { ASSERT_TRUE(standin::loadModule("Kolvet")); });

std::string pointText(const ObjectHeader* object, const char* key) {
    // Coordinates are in millimetres or inches according to the host's flag, and 25.4 or 1 both
    // become 72 points.
    const Vec3 point = pointAttribute(object, key).value() * (hostGetMetricFlag() ? 72 / 25.4 : 72);
    // Adding 0.0 turns a negative zero into zero. Without it -0.001 would round to -0 and print
    // so, and equal drawings would differ as text.
    const auto rounded = [](double value) { return std::round(value * 100) / 100 + 0.0; };
    return standin::formatText("%g %g", rounded(point.x), rounded(point.y));
}

// Declared ahead because the two overloads call each other: an object describes its members as a
// list, and a list describes each of its objects.
std::string describe(const std::vector<ObjectHeader*>& objects);

// Containers come first and recurse. What is neither container nor text is taken to be a curve
// with a start and an end, and one that is neither arc nor line is called a spline. The sweep is a
// fraction of a turn, so 0.25 is written as 90.
std::string describe(ObjectHeader* object) {
    for (const std::string container : {"clump", "fill"})
        if (hostIsObjectOfClass(object, container.c_str()))
            return container + '[' + describe(childrenOf(object)) + ']';
    if (hostIsObjectOfClass(object, "textEd")) return "text(" + textAttribute(object, "string").value() + ')';
    const std::string ends = pointText(object, "startpt") + ", " + pointText(object, "endpt");
    if (const ArcObject* arc = objectAs<ArcObject>(object, "arc"))
        return "arc(" + ends + " about " + pointText(object, "ctrpt") +
               standin::formatText(" by %.0f)", arc->sweep * 360);
    return (hostIsObjectOfClass(object, "line") ? "line(" : "spline(") + ends + ')';
}

std::string describe(const std::vector<ObjectHeader*>& objects) {
    std::string text;
    for (ObjectHeader* object : objects) text += (text.empty() ? "" : " ") + describe(object);
    return text;
}

} // namespace

std::pair<int, Owned<ObjectList>> ImportTest::callHandler(const std::string& path) {
    // The label is compared whole, including the space at its end.
    const auto translator =
        std::ranges::find(standin::translators(), "Adobe Illustrator ", &standin::Translator::label);
    ObjectList* list = nullptr;
    // The path runs on past the length that is passed, so a handler that read up to the
    // terminating zero would open the wrong file.
    const std::string unterminated = path + "beyond the length";
    const int status = translator->handler.importer(unterminated.c_str(), int(path.size()), 0, &list);
    EXPECT_EQ(standin::unfinishedWork(), "");
    // The caller becomes the owner of the list, whatever the status.
    return {status, Owned<ObjectList>(list)};
}

std::string ImportTest::fileWith(const std::string& content) {
    const std::string path = scratchFile("drawing.ai");
    EXPECT_TRUE(writeFile(path.c_str(), bytesOf(content)));
    return path;
}

std::vector<ObjectHeader*> ImportTest::objectsOf(const std::string& content) {
    int status;
    // Assigning to the member frees the list of the import before, so pointers from an earlier
    // call end here.
    std::tie(status, imported) = callHandler(fileWith(content));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(imported);
    // The alerts are taken out as they are checked, so they cannot count against the next import.
    EXPECT_THAT(std::exchange(standin::reports().alerts, {}), testing::IsEmpty());
    return {membersOf(imported.get()).begin(), membersOf(imported.get()).end()};
}

std::string ImportTest::drawingOf(const std::string& content) { return describe(objectsOf(content)); }

ImportTest::Warned ImportTest::importWithWarnings(const std::string& content) {
    int status;
    std::tie(status, imported) = callHandler(fileWith(content));
    EXPECT_EQ(status, 0);
    const std::vector<ObjectHeader*> objects(membersOf(imported.get()).begin(),
                                             membersOf(imported.get()).end());
    // The text is made while the list is held in the member, which also keeps the returned objects
    // alive.
    return {describe(objects), std::exchange(standin::reports().alerts, {}), objects};
}

std::string ImportTest::refusalOfPath(const std::string& path) {
    const auto [status, list] = callHandler(path);
    EXPECT_EQ(status, -1);
    EXPECT_FALSE(list);
    const std::string title = "AI Importer: ";
    const std::vector<std::string> alerts = std::exchange(standin::reports().alerts, {});
    // Only a single alert with the importer's title counts. None, several or another title give
    // "(no message)", which matches no expected text.
    return alerts.size() == 1 && alerts[0].starts_with(title) ? alerts[0].substr(title.size())
                                                              : "(no message)";
}

void ImportTest::TearDown() {
    // The objects are released before the base class tears down the host, not later with the
    // members of the fixture.
    imported.reset();
    HostTest::TearDown();
}

unsigned rgbOf(const ObjectHeader* object) {
    std::uint16_t rgb[3];
    hostGetPaletteColor(object->color, rgb);
    // The palette gives 16 bits for each channel, and the upper 8 are kept: 0xffff becomes 0xff.
    return unsigned(rgb[0] >> 8 << 16 | rgb[1] >> 8 << 8 | rgb[2] >> 8);
}

std::string layerOf(const ObjectHeader* object) { return standin::layers().at(object->layer).name; }

std::vector<ObjectHeader*> childrenOf(ObjectHeader* object) {
    // The list is freed on return and only its pointers are copied out. The members still belong
    // to the object, so they last no longer than it does.
    const Owned<ObjectList> children(hostGetMemberList(object));
    return {membersOf(children.get()).begin(), membersOf(children.get()).end()};
}
