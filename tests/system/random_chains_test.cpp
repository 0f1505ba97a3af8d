// Random chains of operations on the same objects, as a user makes them: objects of every class made, then
// moved, scaled and turned again and again, nested in clumps, given attributes, dragged by their handles,
// linked and moved with what they are linked to, undone and redone, restyled, converted, and the document's
// settings changed between. After each chain: every operation either did its work or failed with a message;
// every object has a finite box and draws; the drawing is stored, loads and is stored again as the same
// bytes; an Illustrator export holds only numbers that its readers take, or is refused with a message.
//
// A chain is told by its seed; a fault prints the chain's steps, a script that shows it again.
#include "common/files.h"
#include "standin/orvane/console.h"
#include "standin/orvane/document.h"
#include "tests/system/chains.h"
#include "tests/system/object_checks.h"
#include "tests/system/system_test.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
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

class RandomChains : public SystemTest {
protected:
    // Runs the chain of the seed, and answers the first fault, with the steps that led to it.
    std::string faultOfChain(unsigned seed, bool extreme, bool withListMovesAndLinks) {
        standin::reset();
        Chain chain(seed, extreme, withListMovesAndLinks);
        std::string steps;
        const int length = 4 + static_cast<int>(seed % 7);
        for (int index = 0; index < length; ++index) {
            const std::string step = chain.step(standin::drawingObjects().size());
            steps += step + "\n";
            const standin::Outcome outcome = standin::runScript(step, [](std::string_view) {});
            standin::runScript("clear", [](std::string_view) {});
            if (!outcome && outcome.message.empty()) return steps + "-> refused without a message";
        }
        if (std::string fault = faultOfExport(); !fault.empty()) return steps + "-> " + fault;
        if (std::string fault = faultOfDocument(); !fault.empty()) return steps + "-> " + fault;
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
// and in clumps.
TEST_F(RandomChains, WithListMovesAndLinks) {
    runChains(400001, 1000, false, true);
    runChains(500001, 1000, true, true);
}

} // namespace
