// every_class.orv holds an object of each class that a drawing can store, and a piece of a box, whose record
// holds its range. Every build must read it, and write the same bytes again. Its texts are in the font
// Plotter, which alone measures the same everywhere. To add a class: load the file, insert an object, and
// write what storedDrawing() gives.
#include "standin/orvane/objects.h"
#include "tests/system/system_test.h"

#include <set>

namespace {

using StoredClasses = SystemTest;

TEST_F(StoredClasses, TheDrawingIsStoredAgainWithTheSameBytes) {
    const Bytes file = readFile(kEveryClass.c_str()).value();
    ASSERT_EQ(standin::restoreDrawing(file), std::nullopt);
    const Bytes stored = storedDrawing();
    EXPECT_TRUE(stored == file) << "they differ from byte "
                                << std::ranges::mismatch(stored, file).in1 - stored.begin();
}

TEST_F(StoredClasses, NoClassIsMissingFromTheDrawing) {
    // Parents that have no objects of their own, styles, which are part of a text's record, and the solver's
    // nodes.
    const std::set<std::string> neverNamed{"gobject", "curve",  "conic",   "arc",     "contain",
                                           "myCurve", "meztor", "rmeztor", "win",     "style",
                                           "pnode",   "ppoint", "pline",   "pcircle", "pcons"};
    const std::string file = contentOf(kEveryClass);
    for (const std::string& name : standin::classNames()) {
        const bool named = file.find(static_cast<char>(name.size()) + name) != std::string::npos;
        EXPECT_NE(named, neverNamed.contains(name)) << name;
    }
}

} // namespace
