// BMP files. What is accepted must hold all that GDI will read of it, and come back from its stored form.
#include "pictures/bmp_file.h"

#include <algorithm>
#include <cstdlib>

using namespace pictures;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Dib> dib = readBmpFile({data, size});
    if (!dib) return 0;
    const DibHeader header = dib->header();
    const std::uint64_t needed = header.isRunLength()
                                     ? header.imageSize
                                     : rowStride(header.bitCount, header.width) * header.rowCount();
    const std::optional<Dib> again = unpackDib(dib->bytes());
    if (dib->rows().size() != needed || !again || !std::ranges::equal(again->bytes(), dib->bytes()))
        std::abort();
    return 0;
}
