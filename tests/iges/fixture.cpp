// Importing IGES text or files through the registered translator, reading its log, and looking into what it
// made.
#include "tests/iges/fixture.h"

#include "host/files.h"
#include "host/shapes.h"
#include "standin/orvane/modules.h"
#include "standin/orvane/translators.h"
#include "text/text.h"

#include <sstream>

namespace {

// Takes IGES text or a file through the importer registered under the label "IGES" and reads back
// what it leaves. An import drops the previous list and the old log, runs the importer and keeps
// the new list, to whose objects the returned pointers lead; the log and its short form are then
// read from the file that the import wrote. The modules named here are loaded beforehand, and the
// free functions at the end look into the objects made.
const ModuleSetUp setUp([] {
    for (const char* module : {"Wentrix", "Brelith", "Quorlin"}) {
        const standin::Outcome loaded = standin::loadModule(module);
        ASSERT_TRUE(loaded) << loaded.message;
    }
});

} // namespace

void IgesTest::TearDown() {
    // The list is released before the base class takes down its part.
    imported.reset();
    HostTest::TearDown();
}

Objects IgesTest::importText(std::string_view text, int options) {
    const std::string path = scratchFile("model.igs");
    EXPECT_TRUE(writeFile(path.c_str(), bytesOf(text)));
    return importFile(path, options);
}

Objects IgesTest::importFile(const std::string& path, int options) {
    imported.reset();
    // Without this, an import that writes no log would be judged by the one before it.
    hostDeleteFile(hostGetTempFilePath("igesin.log"));
    const auto translator = std::ranges::find(standin::translators(), "IGES", &standin::Translator::label);
    ObjectList* list = nullptr;
    EXPECT_EQ(translator->handler.importer(path.data(), static_cast<int>(path.size()), options, &list), 0);
    imported.reset(list);
    // The importer's working files must be gone once it returns.
    for (const char* index : {"IGES0001.TMP", "IGES0002.TMP"})
        EXPECT_FALSE(readFile(hostGetTempFilePath(index))) << index;
    return {membersOf(list).begin(), membersOf(list).end()};
}

std::string IgesTest::log() {
    std::string text(textOf(readFile(hostGetTempFilePath("igesin.log")).value_or(Bytes())));
    std::erase(text, '\r');
    return text;
}

std::string IgesTest::verdict() {
    std::string summary;
    std::istringstream lines(log());
    for (std::string line; std::getline(lines, line);) {
        int a = 0, b = 0;
        if (std::sscanf(line.c_str(), "reading error entity type : %d", &a) == 1)
            summary += "error " + std::to_string(a) + ", ";
        if (std::sscanf(line.c_str(), "Unknown entity type : %d", &a) == 1)
            summary += "unknown " + std::to_string(a) + ", ";
        // The blank at the start of the pattern matches any run of blanks, so "  < 12 / 13
        // entities read >" gives "12/13".
        if (std::sscanf(line.c_str(), " < %d / %d", &a, &b) == 2)
            summary += std::to_string(a) + '/' + std::to_string(b);
    }
    return summary;
}

Objects ofClass(const Objects& objects, const char* className) {
    Objects found = objects;
    std::erase_if(found, [&](ObjectHeader* object) { return !hostIsObjectOfClass(object, className); });
    return found;
}

Objects childrenOf(ObjectHeader* group) {
    Objects children;
    // A lambda passed as a plain function pointer cannot capture, so the vector travels through
    // the untyped argument and is cast back.
    hostForEachChild(
        group, [](ObjectHeader* child, void* all) { static_cast<Objects*>(all)->push_back(child); },
        &children);
    return children;
}

std::string layerOf(const ObjectHeader* object) { return standin::layers().at(object->layer).name; }

testing::AssertionResult runs(ObjectHeader* curve, const Vec3& start, const Vec3& end, double tolerance) {
    const testing::AssertionResult starts = isNear(pointAt(curve, 0), start, tolerance);
    return starts ? isNear(pointAt(curve, 1), end, tolerance) : starts;
}

std::string charsOf(ObjectHeader* text) {
    return std::string(static_cast<TextObject*>(text)->paraHead->text());
}

Vec3 baselineStartOf(ObjectHeader* text) {
    // Static, so that the callback can reach it without a capture; the value is copied out on
    // return.
    static Vec3 start;
    txDxfText(static_cast<TextObject*>(text),
              [](TextObject*, StyleRecord*, const char*, int, double x, double baseline, double, double,
                 double,
                 Matrix4* transform) { start = transformPoint(*transform, {x, -std::abs(baseline), 0}); });
    return start;
}
