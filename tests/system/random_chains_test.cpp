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

using standin::formatText;

// Each makes objects at the size `s`, about the point [s s], and inserts them.
constexpr std::array kMakers{
    "[s s] [s 2 mul s 3 mul] aLine aInsert",
    "[s 2 mul s] [s s] [s s 2 mul] aArc aInsert",
    "[s 2 mul s] [s s 2 mul] [0 s] aArc3 aInsert",
    "[s s] s aCircle aInsert",
    "[s s] [s 3 mul s] [0 s 2 mul] 0 0.25 aEllipse aInsert",
    "[[s s] [s 2 mul s] aLine [s s] s aCircle] aClump aInsert",
    "[[0 0] [s 0] aLine [s 0] [s s] aLine [s s] [0 s] aLine [0 s] [0 0] aLine] aFill aInsert",
    "[[s s] [s 2 mul s] aLine] (mark) [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] aSymbol"
    "  [1 0 0 s 0 1 0 s 0 0 1 0 0 0 0 1] aInstance aInsert",
    "1 aSplineType [[s s 0] [s 2 mul s 3 mul 0] [s 3 mul s 0]] { aAddSplinePt } forall aEndSpline",
    "[/origin [s s] /width s 4 mul /string (Type in place)] aText aInsert",
    "[/center [s s 0] /length s /width s 2 div] aNebrixCreate aInsert",
    "(" PROJECT_ROOT
    "/examples/trace.bmp) 0 aBmpImport dup [/origin [s s] /width s /height s] aApply aInsert",
    "[/dimtype 1 /pt0 [s s] /pt1 [s 3 mul s] /dimoffset s 0.5 mul] false 0 aLMeztor aInsert",
    "[/dimtype 2 /pt0 [s s] /pt1 [s 2 mul s 0.5 mul] /dimoffset s 0.3 mul] true 3 aLMeztor aInsert",
    "/c [s s] s aCircle def c aInsert aFitView [s s] aToPixel c [/dimtype 1 /text (R#)] aRMeztor aInsert",
    "/c [s s] s aCircle def c aInsert aFitView [s 2 mul s] aToPixel c [/dimtype 1] aRMeztorex aInsert",
    "/c [s s] s aCircle def c aInsert aFitView [s 2 mul s] aToPixel c [/dimtype 1] aRMeztorex"
    "  dup aInsert c aLinkPoints pop",
    "[s 2 mul s] [s s] [s s 2 mul] aArc [/dimoffset s 0.45 mul] aArclenMeztor pop aInsert",
    "[[s s] [s 2 mul s] aLine [s s] [s 2 mul s 2 mul] aLine] [/dimoffset s 0.4 mul] aAMeztor aInsert",
    "/e [0 0] [s 4 mul 0] aLine def e aInsert"
    "  [/dimtype 1 /pt0 [0 0] /pt1 [s 4 mul 0] /dimoffset s] false 0 aLMeztor dup aInsert e aLinkPoints pop",
};

// Each acts on the objects of the drawing; $I and $J stand for the places of two of them, $V for a number, $H
// for a handle's index, and $N for a small count.
constexpr std::array kSteps{
    "aAll $I get [$V $V] aTranslate",
    "aAll $I get [$V 0 0 0  0 $V 0 0  0 0 1 0  0 0 0 1] aTransform",
    "aAll $I get [0 -1 0 0  1 0 0 0  0 0 1 0  0 0 0 1] aTransform",
    "aAll $I get [1 0.5 0 0  0 1 0 0  0 0 1 0  0 0 0 1] aTransform",
    "aAll [$V 0 0 $V  0 $V 0 $V  0 0 $V 0  0 0 0 1] aTransform",
    "aAll $I get dup aClump aInsert aDelete",
    "aAll $I get aDuplicate aInsert",
    "aAll $I get aDelete",
    "aAll $I get /dimoffset $V aSet",
    "aAll $I get /textsize $V aSet",
    "aAll $I get /rottext $N aSet",
    "aAll $I get /pt1 [$V $V] aSet",
    "aAll $I get /width $V aSet",
    "aAll $I get /lineweight $N aSet",
    "aAll $I get /colorno $N aSet",
    "aAll $I get /origin.x $V aSet",
    "aAll $I get /size $V aTextPutCharStyle",
    "aAll $I get dup $H aSelectHandle dup aHandles $H get [$V $V 0] aDrag pop",
    "aAll $I get dup aHandles $H get [$V $V 0] aDrag pop",
    "aAll $I get aAll $J get aLinkPoints pop",
    "aAll $I get aToSpline aInsert",
    "aAll $I get 0.32 0.48 aCurvePiece aInsert",
    "aAll $I get 0.5 1 aCurvePiece aInsert",
    "aUndo",
    "aRedo",
    "aStore",
    "$V aSetDrawingScale",
    "[$V $V] $V aZoom",
    "true aSetMetric",
    "false aSetMetric",
    "/iso aSetView",
    "/top aSetView",
    "aFitView",
};

// Numbers of a user's scale, and numbers near the ends of the doubles' range and past a float's.
constexpr std::array kExtremes{1e-310, 1e-300, 1e-152, 1e-40, 1e-20, 1e12,  1e13,  1e20,
                               1e21,   5e36,   1e39,   2e154, 1e194, 1e200, 1e300, 1.7976931348623157e308};

class Chain {
public:
    Chain(unsigned seed, bool extreme) : random(seed), extreme(extreme) {}

    std::string number() {
        if (extreme && coin(0.5)) {
            const double value = kExtremes[pick(kExtremes.size())];
            return formatText("%.17g", coin(0.2) ? -value : value);
        }
        return formatText("%.2f", std::uniform_real_distribution<double>(-10, 10)(random));
    }

    std::string maker() {
        const double size = extreme && coin(0.5) ? kExtremes[pick(kExtremes.size())]
                                                 : std::uniform_real_distribution<double>(0.2, 8)(random);
        return formatText("/s %.17g def ", size) + kMakers[pick(kMakers.size())];
    }

    std::string step(std::size_t objects) {
        if (objects == 0 || coin(0.15)) return maker();
        std::string text;
        for (const char* at = kSteps[pick(kSteps.size())]; *at; ++at) {
            if (*at != '$') {
                text += *at;
                continue;
            }
            switch (*++at) {
            case 'I':
            case 'J': text += std::to_string(pick(objects)); break;
            case 'V': text += number(); break;
            case 'H': text += std::to_string(pick(3)); break;
            case 'N': text += std::to_string(pick(4)); break;
            default:  break;
            }
        }
        return text;
    }

private:
    std::size_t pick(std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    }
    bool coin(double chance) { return std::bernoulli_distribution(chance)(random); }

    std::mt19937 random;
    bool extreme;
};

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
    std::string faultOfChain(unsigned seed, bool extreme) {
        standin::reset();
        Chain chain(seed, extreme);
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
    void runChains(unsigned firstSeed, unsigned count, bool extreme) {
        std::map<std::string, std::pair<int, std::string>> kinds;
        int faults = 0;
        for (unsigned seed = firstSeed; seed < firstSeed + count; ++seed) {
            const std::string fault = faultOfChain(seed, extreme);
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

} // namespace
