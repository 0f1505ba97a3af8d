// The steps of random chains.
#include "tests/system/chains.h"

#include "standin/orvane/console.h"

namespace chains {

using standin::formatText;

std::string Chain::number() {
    if (extreme && coin(0.5)) {
        const double value = kExtremes[pick(kExtremes.size())];
        return formatText("%.17g", coin(0.2) ? -value : value);
    }
    return formatText("%.2f", std::uniform_real_distribution<double>(-10, 10)(random));
}

std::string Chain::maker() {
    const double size = extreme && coin(0.5) ? kExtremes[pick(kExtremes.size())]
                                             : std::uniform_real_distribution<double>(0.2, 8)(random);
    return formatText("/s %.17g def ", size) + kMakers[pick(kMakers.size())];
}

std::string Chain::step(std::size_t objects) {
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

std::size_t Chain::pick(std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
}
bool Chain::coin(double chance) { return std::bernoulli_distribution(chance)(random); }

} // namespace chains
