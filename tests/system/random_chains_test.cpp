// Random chains of operations on the same objects, as a user makes them: objects of every class made, then
// moved, scaled and turned again and again, nested in clumps, given attributes, dragged by their handles,
// linked and moved with what they are linked to, undone and redone, restyled, converted, and the document's
// settings changed between. After each operation but undo and redo, what follows a point that moved lies on
// it. After each chain: every operation either did its work or failed with a message; every object has a
// finite box and draws; the drawing is stored, loads and is stored again as the same bytes; an Illustrator
// export holds only numbers that its readers take, or is refused with a message.
//
// A chain is told by its seed; a fault prints the chain's steps, a script that shows it again.
#include "common/files.h"
#include "standin/orvane/console.h"
#include "standin/orvane/document.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/shapes/members.h"
#include "standin/orvane/shapes/points.h"
#include "tests/system/chains.h"
#include "tests/system/object_checks.h"
#include "tests/system/system_test.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <span>

namespace {

using chains::Chain;
using standin::formatText;

// Where the string that begins at `at` with an opening parenthesis ends, after its closing one: strings nest,
// and a backslash takes the character after it as it is.
std::size_t pastString(std::string_view file, std::size_t at) {
    int depth = 0;
    for (; at < file.size(); ++at) {
        if (file[at] == '\\')
            ++at;
        else if (file[at] == '(')
            ++depth;
        else if (file[at] == ')' && --depth == 0)
            return at + 1;
    }
    return file.size();
}

// Words of a Illustrator file that stand for numbers no reader takes: not finite, or beyond a float. What a
// string holds is text, whatever its characters.
std::string unreadableNumber(std::string_view file) {
    std::size_t at = 0;
    while (at < file.size()) {
        if (file[at] == '(') {
            at = pastString(file, at);
            continue;
        }
        const std::size_t start = file.find_first_not_of(" \t\r\n[]{})<>/", at);
        if (start == std::string_view::npos) break;
        if (file[start] == '(') {
            at = start;
            continue;
        }
        const std::size_t end = std::min(file.find_first_of(" \t\r\n[]{}()<>/", start), file.size());
        const std::string_view word = file.substr(start, end - start);
        at = end;
        std::string lower(word);
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == "inf" || lower == "-inf" || lower == "nan" || lower == "-nan" || lower == "infinity")
            return std::string(word);
        double value = 0;
        const auto [past, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (past != word.data() + word.size()) continue; // not a number
        if (error == std::errc::result_out_of_range ||
            std::abs(value) > static_cast<double>(std::numeric_limits<float>::max()))
            return std::string(word);
    }
    return {};
}

// A point handle of an object, where it lies, and, when it is linked, where the key point that it follows
// lies.
struct LinkedPoint {
    ObjectHeader* object; // that holds the handle
    std::size_t index;    // among the object's handles
    Vec3 at;
    std::optional<Vec3> source;

    bool isOnSource() const {
        return source && distance(at, *source) <= 1e-9 * std::max(1.0, maxNorm(*source));
    }
};

using LinkedPoints = std::map<PointHandle, LinkedPoint>;

// The point handles of the object and its members, each held by the innermost object whose handle it is. Each
// is taken off its place and asked to follow its link, which only a linked one does, and then put back. An
// instance whose members cannot be shown lists none: the copies it shows hold no handles of their own.
void collectLinkedPoints(ObjectHeader* object, LinkedPoints& points) {
    const std::vector<PointHandle> handles =
        standin::pointHandlesOf(object).value_or(std::vector<PointHandle>{});
    for (std::size_t index = 0; index < handles.size(); ++index) {
        const PointHandle handle = handles[index];
        const Vec3 at = *handle;
        *handle = Vec3{1, 1, 1} * std::numeric_limits<double>::quiet_NaN();
        const bool linked = hostRefreshPoint(handle) != 0;
        points[handle] = {object, index, at, linked ? std::optional(*handle) : std::nullopt};
        *handle = at;
    }
    for (ObjectHeader* member : standin::childrenOf(object)) collectLinkedPoints(member, points);
}

LinkedPoints linkedPointsOfDrawing() {
    LinkedPoints points;
    for (ObjectHeader* object : standin::drawingObjects()) collectLinkedPoints(object, points);
    return points;
}

// Whether the object lays out the handle itself, as a dimension may the arc of its angle: in a copy, put on
// the point and brought up to date as a follower is, it does not stay there.
bool laysOutItself(const LinkedPoint& linked, const Vec3& point) {
    ObjectHeader* copy = nullptr;
    if (hostDuplicateObject(linked.object, &copy) != 0) return false;
    const Owned<> owned(copy);
    const std::vector<PointHandle> handles =
        standin::pointHandlesOf(copy).value_or(std::vector<PointHandle>{});
    if (linked.index >= handles.size()) return false;
    hostSetPoint(handles[linked.index], point);
    sendMessage(copy, CM_UPDATE_LINKED);
    hostUpdateObject(copy, 0);
    return !(*handles[linked.index] == point);
}

// A handle that lay on the key point it follows lies on it after an operation that moved that point, unless
// its object lays it out itself.
std::string faultOfFollowing(const LinkedPoints& before, const LinkedPoints& after) {
    for (const auto& [handle, now] : after) {
        const auto was = before.find(handle);
        if (was == before.end() || was->second.object != now.object || !was->second.isOnSource() ||
            !now.source || *now.source == *was->second.source || now.isOnSource() ||
            laysOutItself(now, *now.source))
            continue;
        return formatText("a \"%s\" lies at [%g %g %g], off the point it follows at [%g %g %g]",
                          standin::className(now.object->classId), now.at.x, now.at.y, now.at.z,
                          now.source->x, now.source->y, now.source->z);
    }
    return {};
}

class RandomChains : public SystemTest {
protected:
    // Runs the chain of the seed, and answers the first fault, with the steps that led to it.
    std::string faultOfChain(unsigned seed, bool extreme, bool withListMovesAndLinks) {
        standin::reset();
        Chain chain(seed, extreme, withListMovesAndLinks);
        if (!furtherStepsFile.empty()) {
            // Nothing of the chain before: its file, and the text selection, which the text plug-in holds
            // until it is cleared.
            std::filesystem::remove(furtherStepsFile);
            standin::runScript("aTextClrSel", [](std::string_view) {});
            chain.drawFurtherSteps(furtherStepsFile);
        }
        if (!exportFiles.empty()) {
            // Nor the settings that the plug-ins keep: the solver's reference point, the surfaces' lines and
            // the format of saves.
            run("4 aDefaultUVlinesSet 0 0 0 parSetRefPoint aParCleanup 0 aSetSaveFormat");
            chain.drawSolverSurfaceAndSymbolSteps(exportFiles);
        }
        if (!moduleWordsFile.empty()) {
            std::filesystem::remove(moduleWordsFile);
            chain.drawModuleWords(moduleWordsFile);
        }
        std::string steps;
        const int length = shortestChain + static_cast<int>(seed % 7);
        for (int index = 0; index < length; ++index) {
            const std::string step = chain.step(standin::drawingObjects().size());
            steps += step + "\n";
            const LinkedPoints before = linkedPointsOfDrawing();
            const standin::Outcome outcome = standin::runScript(step, [](std::string_view) {});
            standin::runScript("clear", [](std::string_view) {});
            if (!outcome && outcome.message.empty()) return steps + "-> refused without a message";
            // Undo and redo put dependants back as they were, which may be off their sources.
            if (step == "aUndo" || step == "aRedo") continue;
            if (std::string fault = faultOfFollowing(before, linkedPointsOfDrawing()); !fault.empty())
                return steps + "-> " + fault;
            if (exportFiles.empty()) continue;
            if (step.find("aResolve") != std::string::npos)
                if (std::string fault = faultOfSolvingAgain(); !fault.empty()) return steps + "-> " + fault;
            if (step.find("aHiddenCurves") != std::string::npos)
                for (std::size_t place = 0; place < standin::drawingObjects().size(); ++place)
                    if (std::string fault = faultOfHiddenCurves(place); !fault.empty())
                        return steps + "-> " + fault;
        }
        if (!exportFiles.empty()) run("/sy null def aTextClrSel"); // what the chain's symbols held
        if (std::string fault = faultOfExport(); !fault.empty()) return steps + "-> " + fault;
        if (!moduleWordsFile.empty())
            if (std::string fault = faultOfReadingBack(); !fault.empty()) return steps + "-> " + fault;
        if (std::string fault = faultOfDocument(); !fault.empty()) return steps + "-> " + fault;
        if (exportFiles.empty()) return {};
        if (std::string fault = faultOfExportsOnceLoaded(); !fault.empty()) return steps + "-> " + fault;
        return {};
    }

    // Runs the script, and answers what it printed; `ok` tells whether it succeeded.
    static std::string run(const std::string& script, bool* ok = nullptr) {
        std::string printed;
        const standin::Outcome outcome =
            standin::runScript(script, [&](std::string_view text) { printed += text; });
        if (ok) *ok = static_cast<bool>(outcome);
        return printed;
    }

    // A solve that answered 0 with no conflict, solved again, moves nothing: a drawing whose values are
    // unchanged does not move. Nothing but a point where a line or circle nearly grazes a circle, which may
    // move by the square root of 0.002 times the radius.
    static std::string faultOfSolvingAgain() {
        bool ok = false;
        if (const std::vector<double> answer = numbersIn(run("aResolve = aNConflicts =", &ok));
            !ok || answer != std::vector<double>{0, 0})
            return {};
        const std::vector<double> solved = numbersIn(run("aAll { aBounds == } forall"));
        const std::string answer = run("aResolve = aNConflicts =");
        const std::vector<double> again = numbersIn(run("aAll { aBounds == } forall"));
        if (solved.size() != again.size()) return "solved again, the drawing has another number of bounds";
        double size = 0;
        for (const double coordinate : solved) size = std::max(size, std::abs(coordinate));
        const double slack = std::sqrt(0.002 * size) + 1e-9 * size;
        for (std::size_t at = 0; at < solved.size(); ++at)
            if (!(std::abs(again[at] - solved[at]) <= slack))
                return formatText("solved again, with the answers %s, a bound moves from %.17g to %.17g",
                                  answer.c_str(), solved[at], again[at]);
        return {};
    }

    // The visible and hidden curves of an object pass only through its box.
    static std::string faultOfHiddenCurves(std::size_t place) {
        const std::string object = formatText("aAll %zu get", place);
        bool ok = false;
        const std::vector<double> box = numbersIn(run(object + " aBounds ==", &ok));
        if (!ok || box.size() != 6) return {};
        const std::vector<double> points = numbersIn(run(
            object + " false aHiddenCurves 2 { { /curve exch def [0 0.125 0.25 0.375 0.5 0.625 0.75 0.875 1]"
                     " { curve exch aCurvePoint == } forall } forall } repeat",
            &ok));
        if (!ok) return {};
        double size = 0;
        for (const double coordinate : box) size = std::max(size, std::abs(coordinate));
        const double slack = 1e-9 * size;
        for (std::size_t at = 0; at + 3 <= points.size(); at += 3)
            for (int axis = 0; axis < 3; ++axis)
                if (!(points[at + axis] >= box[axis] - slack && points[at + axis] <= box[axis + 3] + slack))
                    return formatText(
                        "a hidden or visible curve of the \"%s\" passes [%g %g %g], out of its box "
                        "[[%g %g %g] [%g %g %g]]",
                        standin::className(standin::drawingObjects()[place]->classId), points[at],
                        points[at + 1], points[at + 2], box[0], box[1], box[2], box[3], box[4], box[5]);
        return {};
    }

    // Each export, once the drawing is stored and loaded again, writes the same bytes, or is refused again
    // with a message and leaves no file.
    std::string faultOfExportsOnceLoaded() {
        static constexpr std::array kKinds{".stl", ".slp", ".ai"};
        std::array<std::optional<Bytes>, kKinds.size()> before;
        for (std::size_t kind = 0; kind < kKinds.size(); ++kind)
            if (std::string fault = faultOfExportTo(exportFiles + "-1" + kKinds[kind], before[kind]);
                !fault.empty())
                return fault;
        const Bytes stored = standin::storeDrawing({}).value_or(Bytes());
        standin::reset();
        if (const standin::Failure failure = standin::restoreDrawing(stored))
            return "once stored, the drawing is refused: " + *failure;
        for (std::size_t kind = 0; kind < kKinds.size(); ++kind) {
            std::optional<Bytes> after;
            if (std::string fault = faultOfExportTo(exportFiles + "-2" + kKinds[kind], after); !fault.empty())
                return "once loaded, " + fault;
            if (after != before[kind])
                return formatText("once loaded, the export to %s %s", kKinds[kind],
                                  !after          ? "is refused"
                                  : !before[kind] ? "succeeds"
                                                  : "writes other bytes");
        }
        return {};
    }

    static std::string faultOfExportTo(const std::string& path, std::optional<Bytes>& file) {
        std::filesystem::remove(path);
        const standin::Outcome outcome =
            standin::runScript("(" + path + ") aExport", [](std::string_view) {});
        file = readFile(path.c_str());
        const std::string kind = path.substr(path.rfind('.'));
        if (outcome) return file ? "" : "the export to " + kind + " succeeds and writes no file";
        if (outcome.message.empty()) return "the export to " + kind + " is refused without a message";
        if (file) return "the export to " + kind + " is refused, and leaves a file";
        return {};
    }

    // The numbers of what a script printed.
    static std::vector<double> numbersIn(std::string_view text) {
        std::vector<double> numbers;
        for (std::size_t at = 0; at < text.size();) {
            double value = 0;
            const auto [past, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
            if (error == std::errc() && past != text.data() + at) {
                numbers.push_back(value);
                at = static_cast<std::size_t>(past - text.data());
            } else {
                ++at;
            }
        }
        return numbers;
    }

    // The export read back into the drawing and undone leaves the drawing as it was: exported again, it
    // writes the same bytes.
    std::string faultOfReadingBack() {
        const std::string path = scratchFile("chain.ai");
        const std::optional<Bytes> first = readFile(path.c_str());
        if (!first) return {};
        const standin::Outcome imported =
            standin::runScript("aStore (" + path + ") aImport pop", [](std::string_view) {});
        standin::runScript("clear", [](std::string_view) {});
        if (!imported) return imported.message.empty() ? "the import is refused without a message" : "";
        if (!standin::runScript("aUndo", [](std::string_view) {})) return "the import cannot be undone";
        if (std::string fault = faultOfExport(); !fault.empty()) return "once the import is undone, " + fault;
        const std::optional<Bytes> again = readFile(path.c_str());
        if (again && *again != *first) return "once the import is undone, the export writes other bytes";
        return {};
    }

    std::string faultOfExport() {
        const std::string path = scratchFile("chain.ai");
        std::filesystem::remove(path);
        const standin::Outcome outcome =
            standin::runScript("(" + path + ") aExport", [](std::string_view) {});
        const std::optional<Bytes> file = readFile(path.c_str());
        if (!outcome) {
            if (outcome.message.empty()) return "the export is refused without a message";
            return file ? "the export is refused, and leaves a file" : "";
        }
        if (!file) return "the export succeeds and writes no file";
        const std::string word = unreadableNumber(textOf(*file));
        return word.empty() ? "" : "the export writes the number " + word;
    }

    // The faults, each kind once with how often it came and the first chain that shows it: a kind is the
    // fault without its numbers.
    void runChains(unsigned firstSeed, unsigned count, bool extreme, bool withListMovesAndLinks = false) {
        std::map<std::string, std::pair<int, std::string>> kinds;
        int faults = 0;
        for (unsigned seed = firstSeed; seed < firstSeed + count; ++seed) {
            const std::string fault = faultOfChain(seed, extreme, withListMovesAndLinks);
            if (fault.empty()) continue;
            ++faults;
            auto& [times, first] = kinds[kindOf(fault.substr(fault.rfind("-> ")))];
            if (times++ == 0) first = formatText("seed %u:\n", seed) + fault;
        }
        std::string shown;
        for (const auto& [kind, found] : kinds)
            shown += formatText("%d times %s\n", found.first, kind.c_str()) + found.second + "\n\n";
        EXPECT_EQ(faults, 0) << shown;
    }

    // Where it names a file, the chains draw from kFurtherSteps too, and save and load the drawing there.
    std::string furtherStepsFile;
    // Where it is not empty, the chains draw from kSolverSurfaceAndSymbolSteps too, and write their exports
    // at paths that start so.
    std::string exportFiles;
    // Where it names a file, the chains draw from kModuleWords too, and write Illustrator files there.
    std::string moduleWordsFile;
    // Each chain takes from this many steps to six more, by its seed.
    int shortestChain = 4;

    static std::string kindOf(const std::string& fault) {
        std::string kind;
        for (std::size_t at = 0; at < fault.size(); ++at) {
            const bool inNumber = std::isdigit(static_cast<unsigned char>(fault[at]));
            if (!inNumber)
                kind += fault[at];
            else if (kind.empty() || kind.back() != '#')
                kind += '#';
        }
        return kind;
    }
};

TEST_F(RandomChains, AtOrdinaryNumbers) { runChains(1, 2000, false); }

TEST_F(RandomChains, AtExtremeNumbers) { runChains(100001, 2000, true); }

// Lists of objects moved at a user's numbers, and linked objects moved together, with their sources alone,
// and in clumps. A suite of its own, which runs beside the others.
class RandomChainsOfListsAndLinks : public RandomChains {};

TEST_F(RandomChainsOfListsAndLinks, AtOrdinaryAndExtremeNumbers) {
    runChains(400001, 1000, false, true);
    runChains(500001, 1000, true, true);
}

// Chains beyond those above that linked two objects each to the other.
TEST_F(RandomChainsOfListsAndLinks, ThatTriedToLinkObjectsInARing) {
    for (const unsigned seed : {502508u, 536115u, 536777u}) runChains(seed, 1, true, true);
}

// Longer chains that draw the further steps as well, beside list moves and links: conversions into other
// classes, sources of links deleted, undo and redo within a step, the drawing saved and loaded in the middle,
// text typed, maps in depth and steps in other views. A suite of its own, which runs beside the others.
class RandomChainsWithFurtherSteps : public RandomChains {
protected:
    void SetUp() override {
        RandomChains::SetUp();
        furtherStepsFile = scratchFile("middle.orv");
        shortestChain = 10;
    }
};

TEST_F(RandomChainsWithFurtherSteps, AtOrdinaryAndExtremeNumbers) {
    runChains(600001, 750, false, true);
    runChains(700001, 750, true, true);
}

// Chains that solve dimensions, make surfaces and volumes of curves, take hidden curves, place, nest and
// change symbols, and export to triangles and to Illustrator files that are read back, beside the further
// steps. After a solve that answers success, a second one moves nothing; the hidden and visible curves of an
// object lie in its box; and after each chain every export, once the drawing is stored and loaded, writes the
// same bytes or is refused again. A suite of its own, which runs beside the others.
class RandomChainsOfSolvesSurfacesAndSymbols : public RandomChainsWithFurtherSteps {
protected:
    void SetUp() override {
        RandomChainsWithFurtherSteps::SetUp();
        exportFiles = scratchFile("exported");
    }
};

TEST_F(RandomChainsOfSolvesSurfacesAndSymbols, AtOrdinaryAndExtremeNumbers) {
    runChains(800001, 300, false, true);
    runChains(900001, 300, true, true);
}

// Chains that draw the words of the plug-ins for other programs' files, pictures, tracing, boxes and scripts
// as well, beside the further steps, list moves and links: the drawing exported and read back into itself,
// files of other programs read in, pictures sized, mapped and traced, boxes sized and turned, and the script
// words that find, measure, map and edit objects. After each chain, its export read back and undone leaves
// the drawing as it was. A suite of its own, which runs beside the others.
class RandomChainsWithModuleWords : public RandomChains {
protected:
    void SetUp() override {
        RandomChains::SetUp();
        furtherStepsFile = scratchFile("middle.orv");
        moduleWordsFile = scratchFile("words.ai");
        shortestChain = 10;
    }
};

TEST_F(RandomChainsWithModuleWords, AtOrdinaryAndExtremeNumbers) {
    runChains(800001, 300, false, true);
    runChains(900001, 300, true, true);
}

} // namespace
