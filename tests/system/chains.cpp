// The steps of random chains.
#include "tests/system/chains.h"

#include "standin/orvane/console.h"

#include <optional>

namespace chains {

using standin::formatText;

std::string Chain::number() {
    if (extreme && coin(0.5)) {
        const double value = kExtremes[pick(kExtremes.size())];
        return formatText("%.17g", coin(0.2) ? -value : value);
    }
    return ordinaryNumber();
}

std::string Chain::ordinaryNumber() {
    return formatText("%.2f", std::uniform_real_distribution<double>(-10, 10)(random));
}

std::string Chain::positiveNumber() {
    if (extreme && coin(0.5)) return formatText("%.17g", kExtremes[pick(kExtremes.size())]);
    return formatText("%.2f", std::uniform_real_distribution<double>(0.1, 10)(random));
}

std::string Chain::size() {
    const double size = extreme && coin(0.5) ? kExtremes[pick(kExtremes.size())]
                                             : std::uniform_real_distribution<double>(0.2, 8)(random);
    return formatText("%.17g", size);
}

std::string Chain::maker() { return "/s " + size() + " def " + kMakers[pick(kMakers.size())]; }

std::string Chain::step(std::size_t objects) {
    if (objects == 0 || coin(0.15)) return maker();
    const std::size_t lists = withListMovesAndLinks ? kListMovesAndLinks.size() : 0;
    const std::size_t further = furtherStepsFile.empty() ? 0 : kFurtherSteps.size();
    const std::size_t modules = exportFiles.empty() ? 0 : kSolverSurfaceAndSymbolSteps.size();
    std::size_t kind = pick(kSteps.size() + lists + further + modules);
    if (kind < kSteps.size()) return filledIn(kSteps[kind], objects);
    kind -= kSteps.size();
    if (kind < lists) return filledIn(kListMovesAndLinks[kind], objects);
    kind -= lists;
    return filledIn(kind < further ? kFurtherSteps[kind] : kSolverSurfaceAndSymbolSteps[kind - further],
                    objects);
}

std::string Chain::filledIn(const char* step, std::size_t objects) {
    std::string text;
    std::optional<std::size_t> places[2]; // of $I and $J, drawn where each first comes
    for (const char* at = step; *at; ++at) {
        if (*at != '$') {
            text += *at;
            continue;
        }
        switch (*++at) {
        case 'I':
        case 'J': {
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
        default:  break;
        }
    }
    return text;
}

std::size_t Chain::pick(std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
}
bool Chain::coin(double chance) { return std::bernoulli_distribution(chance)(random); }

} // namespace chains
