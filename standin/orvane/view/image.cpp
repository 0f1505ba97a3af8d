// Paints marks into an image, and writes an image as a PNG file.
#include "standin/orvane/view/image.h"

#include <fstream>
#include <string>
#include <string_view>

#include <zlib.h>

#include "standin/orvane/view/device.h"
#include "standin/orvane/view/screen.h"

namespace standin {
namespace {

// Turns marks into pixels held in memory, and such pixels into a PNG file. paintImage wraps a new
// image in a device and sends the marks through paintMark in order, which matters because a clip
// holds for later marks and a move copies what earlier ones painted. Lines, fills and moves all
// change pixels through plot, so the clip applies to each of them. The device only refers to its
// image, which must outlive it. writePng works apart from the device: it packs the rows with zlib
// and wraps them in checksummed chunks.
class ImageDevice final : public Device {
public:
    explicit ImageDevice(Image& image) : image_(image), clip_(whole()) {}

    void polyline(std::span<const PixelPoint> points, const Ink& ink) override {
        for (std::size_t i = 1; i < points.size(); ++i) line(points[i - 1], points[i], ink);
    }

    void fill(std::span<const PixelPoint> points, std::span<const int> loopSizes, const Ink& ink) override {
        const auto [highest, lowest] = std::ranges::minmax(points, {}, &PixelPoint::y);
        // Rows are sampled at half heights, where no corner can lie, so each loop crosses a row an
        // even number of times and the columns pair up. A square from (2, 2) to (5, 5) fills rows
        // and columns 2 to 4.
        for (int y = std::max(highest.y, clip_.top); y < lowest.y && y <= clip_.bottom; ++y) {
            const std::vector<int> edges = crossings(points, loopSizes, y + 0.5);
            for (std::size_t i = 1; i < edges.size(); i += 2)
                for (int x = std::max(edges[i - 1], clip_.left); x < edges[i] && x <= clip_.right; ++x)
                    plot(x, y, ink);
        }
    }

    // Cutting the clip to the image lets plot's single test also keep Image::at, which checks
    // nothing, within bounds.
    void clip(const PixelRect* rect) override { clip_ = rect ? intersection(*rect, whole()) : whole(); }

    void move(const PixelRect& rect, int dx, int dy) override {
        // Source and target may overlap, so pixels are read from a copy; otherwise a move to the
        // right would read columns that it had just overwritten.
        const Image before = image_;
        const PixelRect source = intersection(rect, whole());
        for (int y = source.top; y <= source.bottom; ++y)
            for (int x = source.left; x <= source.right; ++x)
                plot(x + dx, y + dy, {before.at(x, y), 1, false});
    }

private:
    PixelRect whole() const { return {0, 0, image_.width - 1, image_.height - 1}; }

    void plot(int x, int y, const Ink& ink) {
        if (!contains(clip_, {x, y})) return;
        Rgb& pixel = image_.at(x, y);
        pixel = ink.exclusiveOr ? pixel ^ ink.color : ink.color;
    }

    // Steps along the longer direction and lays the pen's width across it, so that no pixel is hit twice.
    void line(const PixelPoint& from, const PixelPoint& to, const Ink& ink) {
        const int dx = to.x - from.x;
        const int dy = to.y - from.y;
        const bool steep = std::abs(dy) > std::abs(dx);
        // Zero when both ends are the same pixel; the loop then does not run and nothing is
        // divided by zero.
        const int steps = std::max(std::abs(dx), std::abs(dy));
        for (int step = 0; step < steps; ++step) {
            const int x = from.x + nearestPixel(static_cast<double>(dx) * step / steps);
            const int y = from.y + nearestPixel(static_cast<double>(dy) * step / steps);
            // Width 3 gives offsets -1 to 1, and width 2 gives -1 and 0.
            for (int offset = -ink.width / 2; offset < ink.width - ink.width / 2; ++offset)
                plot(steep ? x + offset : x, steep ? y : y + offset, ink);
        }
    }

    // The columns, from the left, at which the loops cross a height.
    static std::vector<int> crossings(std::span<const PixelPoint> points, std::span<const int> loopSizes,
                                      double y) {
        std::vector<int> columns;
        for (const int size : loopSizes) {
            const auto loop = points.first(static_cast<std::size_t>(size));
            points = points.subspan(loop.size());
            // Starting from the last point includes the edge that closes the loop.
            PixelPoint a = loop.back();
            for (const PixelPoint& b : loop) {
                // A level edge never passes this test, so the division below is never by zero.
                if ((a.y < y) != (b.y < y))
                    columns.push_back(nearestPixel(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y)));
                a = b;
            }
        }
        std::ranges::sort(columns);
        return columns;
    }

    // Must stay ahead of clip_, whose initial value is worked out from the image's size.
    Image& image_;
    PixelRect clip_;
};

std::string bigEndian(unsigned long value, int bytes = 4) {
    std::string text;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) text += static_cast<char>(value >> shift);
    return text;
}

const Bytef* bytesOf(const std::string& text) { return reinterpret_cast<const Bytef*>(text.data()); }

std::string pngChunk(const char* type, const std::string& data) {
    const std::string body = type + data;
    // The length counts the data alone, while the checksum covers the type as well.
    return bigEndian(static_cast<unsigned long>(data.size())) + body +
           bigEndian(crc32(0, bytesOf(body), static_cast<uInt>(body.size())));
}

// Empty when there was no memory for it.
std::string compressedRows(const Image& image) {
    std::string rows;
    for (int y = 0; y < image.height; ++y) {
        rows += '\0'; // no filter
        for (int x = 0; x < image.width; ++x) rows += bigEndian(image.at(x, y), 3);
    }
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(size, '\0');
    const int status = compress(reinterpret_cast<Bytef*>(packed.data()), &size, bytesOf(rows),
                                static_cast<uLong>(rows.size()));
    // compress has replaced the upper bound in `size` with the length really used.
    packed.resize(status == Z_OK ? size : 0);
    return packed;
}

} // namespace

Image paintImage(std::span<const Mark> marks, int width, int height) {
    Image image(width, height);
    ImageDevice device(image);
    for (const Mark& mark : marks) paintMark(device, mark);
    return image;
}

bool writePng(const Image& image, const std::filesystem::path& path) {
    const std::string rows = compressedRows(image);
    // Both tests are needed: an image without pixels still packs into a few bytes.
    if (image.pixels.empty() || rows.empty()) return false;
    // The length is given because the text contains zero bytes, at which it would otherwise end.
    const std::string eightBitRgb("\x08\x02\x00\x00\x00", 5);
    const std::string header = bigEndian(static_cast<unsigned long>(image.width)) +
                               bigEndian(static_cast<unsigned long>(image.height)) + eightBitRgb;
    std::ofstream file(path, std::ios::binary);
    file << "\x89PNG\r\n\x1A\n" << pngChunk("IHDR", header) << pngChunk("IDAT", rows) << pngChunk("IEND", "");
    // Closing writes out what is still buffered, so only afterwards does the state tell whether
    // everything was written.
    file.close();
    return file.good();
}

} // namespace standin
