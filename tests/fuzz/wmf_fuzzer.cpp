// Windows metafiles. What is accepted must have a size, and be safe for a player that trusts the records.
#include "pictures/wmf_file.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto picture = pictures::readWindowsMetafile({data, size});
    if (!picture) return 0;
    if (!(picture->size.width > 0 && picture->size.height > 0)) std::abort();

    std::vector<std::uint16_t> words(picture->bits.size() / 2);
    std::memcpy(words.data(), picture->bits.data(), picture->bits.size());
    for (std::size_t at = words.at(1); at < words.size() && words.at(at + 2) != 0;) {
        const std::size_t length = words[at] + (std::size_t{words[at + 1]} << 16);
        if (length == 0 || (at += length) > words.size()) std::abort();
    }
    return 0;
}
