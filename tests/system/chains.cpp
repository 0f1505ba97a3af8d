// The steps of random chains.
#include "tests/system/chains.h"

#include "standin/orvane/console.h"
#include "standin/orvane/document.h"
#include "standin/orvane/objects.h"

#include <optional>
#include <string_view>
#include <vector>

namespace chains {

using standin::formatText;

namespace {

// The places of the drawing's objects of the class.
std::vector<std::size_t> placesOfClass(std::string_view className) {
    // A place is an index into this list, counted from 0. It holds only until the drawing changes,
    // so places are looked up anew for each step.
    const std::vector<ObjectHeader*> objects = standin::drawingObjects();
    std::vector<std::size_t> places;
    for (std::size_t place = 0; place < objects.size(); ++place)
        if (standin::className(objects[place]->classId) == className) places.push_back(place);
    return places;
}

// The class whose object a module word's place letter names, and the maker's word that makes one.
struct PlaceOfClass {
    char letter;
    std::string_view className;
    std::string_view maker;
};
// The maker's word is sought as plain text within kMakers. The blank after aText keeps it from
// matching a longer word that begins alike.
constexpr std::array kPlacesOfClasses{PlaceOfClass{'B', "bitmap", "aBmpImport"},
                                      PlaceOfClass{'X', "rectangl", "aNebrixCreate"},
                                      PlaceOfClass{'Y', "textEd", "aText "}};

} // namespace

std::string Chain::number() {
    // An ordinary chain does not toss this coin. Every draw moves the engine on, so a draw added,
    // dropped or moved here changes all the later steps of a seed.
    if (extreme && coin(0.5)) {
        const double value = kExtremes[pick(kExtremes.size())];
        // Seventeen significant digits bring back the same double when the script is read. One
        // extreme in five is negative.
        return formatText("%.17g", coin(0.2) ? -value : value);
    }
    return ordinaryNumber();
}

std::string Chain::ordinaryNumber() {
    return formatText("%.2f", std::uniform_real_distribution<double>(-10, 10)(random));
}

std::string Chain::positiveNumber() {
    if (extreme && coin(0.5)) return formatText("%.17g", kExtremes[pick(kExtremes.size())]);
    // Starting at 0.1 keeps the number above zero after rounding to two decimals.
    return formatText("%.2f", std::uniform_real_distribution<double>(0.1, 10)(random));
}

std::string Chain::size() {
    const double size = extreme && coin(0.5) ? kExtremes[pick(kExtremes.size())]
                                             : std::uniform_real_distribution<double>(0.2, 8)(random);
    return formatText("%.17g", size);
}

// The text defines `s` and then uses it, as in "/s 2.5 def [s s] s aCircle aInsert".
std::string Chain::maker() { return "/s " + size() + " def " + kMakers[pick(kMakers.size())]; }

std::string Chain::step(std::size_t objects) {
    // An empty drawing has no place to pick, so it must get a maker; filledIn relies on there
    // being an object.
    if (objects == 0 || coin(0.15)) return maker();
    // A list that the chain did not ask for counts as 0, so it leaves the range of the pick, and
    // with it the steps of a seed, unchanged.
    const std::size_t lists = withListMovesAndLinks ? kListMovesAndLinks.size() : 0;
    const std::size_t further = furtherStepsFile.empty() ? 0 : kFurtherSteps.size();
    const std::size_t solver = exportFiles.empty() ? 0 : kSolverSurfaceAndSymbolSteps.size();
    const std::size_t words = moduleWordsFile.empty() ? 0 : kModuleWords.size();
    std::size_t kind = pick(kSteps.size() + lists + further + solver + words);
    // The lists lie end to end, and `kind` is reduced by the length of each one passed. With 33
    // entries in kSteps and the list moves asked for, a kind of 40 becomes 7, the eighth entry of
    // kListMovesAndLinks.
    if (kind < kSteps.size()) return filledIn(kSteps[kind], objects);
    kind -= kSteps.size();
    if (kind < lists) return filledIn(kListMovesAndLinks[kind], objects);
    kind -= lists;
    if (kind < further) return filledIn(kFurtherSteps[kind], objects);
    kind -= further;
    if (kind < solver) return filledIn(kSolverSurfaceAndSymbolSteps[kind], objects);
    return moduleWord(kModuleWords[kind - solver], objects);
}

std::string Chain::moduleWord(const char* word, std::size_t objects) {
    const std::string_view text(word);
    for (const PlaceOfClass& place : kPlacesOfClasses) {
        // A word that does not name this class, or whose class the drawing already holds, needs no
        // maker.
        if (text.find(std::string{'$', place.letter}) == std::string_view::npos ||
            !placesOfClass(place.className).empty())
            continue;
        for (const char* making : kMakers)
            if (std::string_view(making).find(place.maker) != std::string_view::npos)
                return formatText("/s %.17g def ", std::uniform_real_distribution<double>(0.2, 8)(random)) +
                       making;
    }
    return filledIn(word, objects);
}

std::string Chain::filledIn(const char* step, std::size_t objects) {
    std::string text;
    std::optional<std::size_t> places[2]; // of $I and $J, drawn where each first comes
    for (const char* at = step; *at; ++at) {
        if (*at != '$') {
            text += *at;
            continue;
        }
        // Each $ in a step must be followed by a letter. One that is not known here is dropped
        // together with its $.
        switch (*++at) {
        case 'I':
        case 'J': {
            // Slot 0 is $I's and slot 1 is $J's. A letter that comes again gives the same place,
            // but $J may fall on the same object as $I.
            std::optional<std::size_t>& place = places[*at == 'J'];
            if (!place) place = pick(objects);
            text += std::to_string(*place);
            break;
        }
        case 'K': { // another place than $I's, where there is one
            std::optional<std::size_t>& place = places[1];
            if (!place) {
                if (!places[0]) places[0] = pick(objects);
                place = objects < 2 ? *places[0] : (*places[0] + 1 + pick(objects - 1)) % objects;
            }
            text += std::to_string(*place);
            break;
        }
        case 'V': text += number(); break;
        case 'U': text += ordinaryNumber(); break;
        case 'H': text += std::to_string(pick(3)); break;
        case 'N': text += std::to_string(pick(4)); break;
        case 'P': text += furtherStepsFile; break;
        case 'Q': text += exportFiles; break;
        case 'S': text += size(); break;
        case 'W': text += positiveNumber(); break;
        case 'A': text += moduleWordsFile; break;
        case 'B':
        case 'X':
        case 'Y':
            for (const PlaceOfClass& place : kPlacesOfClasses) {
                if (place.letter != *at) continue;
                // This list hides the outer `places`. Each occurrence is drawn afresh, so two $X
                // in one word may name different boxes.
                const std::vector<std::size_t> places = placesOfClass(place.className);
                text += std::to_string(places.empty() ? 0 : places[pick(places.size())]);
            }
            break;
        default: break;
        }
    }
    return text;
}

std::size_t Chain::pick(std::size_t count) {
    // Both bounds are inclusive, hence the count less one. A count of 0 would wrap round to the
    // largest index, so callers must pass at least 1.
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
}
bool Chain::coin(double chance) { return std::bernoulli_distribution(chance)(random); }

} // namespace chains
