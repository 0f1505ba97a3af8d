// Imports through the loaded module, and what was imported as text.
#pragma once

#include "tests/illustrator_import/sample_files.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

class ImportTest : public HostTest {
protected:
    // The handler's status and list.
    static std::pair<int, Owned<ObjectList>> callHandler(const std::string& path);
    std::string fileWith(const std::string& content);

    // The objects of a file that must be accepted. They live until the next import.
    std::vector<ObjectHeader*> objectsOf(const std::string& content);
    // Those objects with their coordinates in points, to two decimals: "line(0 0, 72 0) clump[arc(...)]".
    std::string drawingOf(const std::string& content);
    // A file that must be imported, perhaps with warnings: what it made, described as by drawingOf, and the
    // warnings. The objects live until the next import.
    struct Warned {
        std::string drawing;
        std::vector<std::string> warnings;
        std::vector<ObjectHeader*> objects;
    };
    Warned importWithWarnings(const std::string& content);
    // The message for a file that must be refused.
    std::string refusalOf(const std::string& content) { return refusalOfPath(fileWith(content)); }
    static std::string refusalOfPath(const std::string& path);

    void TearDown() override;

private:
    Owned<ObjectList> imported;
};

// 0xRRGGBB.
unsigned rgbOf(const ObjectHeader* object);
std::string layerOf(const ObjectHeader* object);
std::vector<ObjectHeader*> childrenOf(ObjectHeader* object);

// Four anticlockwise quarters of the circle of radius 100 about the origin, from "100 0 m".
inline const std::string kQuarters[] = {
    " 100 55.228475 55.228475 100 0 100 c", " -55.228475 100 -100 55.228475 -100 0 c",
    " -100 -55.228475 -55.228475 -100 0 -100 c", " 55.228475 -100 100 -55.228475 100 0 c"};
inline const std::string kCircle = "100 0 m" + kQuarters[0] + kQuarters[1] + kQuarters[2] + kQuarters[3];

inline std::string repeated(const std::string& text, int count) {
    std::string all;
    while (count-- > 0) all += text;
    return all;
}
