// The writers of stereolithography and SLP files. Both formats hold single-precision numbers.
#include "common/files.h"
#include "host/fennick/facets.h"
#include "standin/fennick/interface/guard.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <string>
#include <utility>

using namespace fennick;

namespace {

constexpr std::string_view kSolidBegin = "solid part\n", kSolidEnd = "endsolid part\n";
// A binary file must not begin as a text file does.
constexpr std::string_view kBinaryTitle = "Binary stereolithography file";
// The count of triangles follows the title directly, so this is also the offset at which
// CompletedPolygonOutput writes it.
constexpr std::size_t kBinaryTitleSize = 80;
constexpr Vec3 kGrey{0.7, 0.7, 0.7};

static_assert(std::endian::native == std::endian::little,
              "binary files are written as the numbers lie in memory");

using Single = std::array<float, 3>;

// Adding zero turns −0 into 0, so that equal points are equal bytes.
Single toSingle(const Vec3& a) {
    return {static_cast<float>(a.x) + 0.0f, static_cast<float>(a.y) + 0.0f, static_cast<float>(a.z) + 0.0f};
}

// The triangle as the file will have it.
std::array<Vec3, 3> rounded(const Vec3* points) {
    std::array<Vec3, 3> corners{};
    for (int i = 0; i < 3; ++i) {
        const Single single = toSingle(points[i]);
        corners[i] = {single[0], single[1], single[2]};
    }
    return corners;
}

// Where rounding merges two corners, the triangle's neighbours close up without it.
bool isCollapsed(const std::array<Vec3, 3>& corners) {
    return corners[0] == corners[1] || corners[1] == corners[2] || corners[2] == corners[0];
}

// Without a precision, to_chars writes the fewest digits that read back as the same float,
// whatever the locale: 0.7 becomes 7e-01.
void appendLine(std::string& text, std::string_view keyword, const Vec3& values) {
    text += keyword;
    for (const float value : toSingle(values)) {
        char digits[32];
        text += ' ';
        text.append(digits,
                    std::to_chars(digits, std::end(digits), value, std::chars_format::scientific).ptr);
    }
    text += '\n';
}

// Closes the facet as well, so the caller must have begun one.
void appendLoop(std::string& text, const std::array<Vec3, 3>& corners) {
    text += "    outer loop\n";
    for (const Vec3& corner : corners) appendLine(text, "      vertex", corner);
    text += "    endloop\n  endfacet\n";
}

} // namespace

// A constructor has no status to return. A null name or a file that does not open is kept in
// `failed` and answered by the next write or close.
FkPolygonFileOutput::FkPolygonFileOutput(const char* fileName, int* counter)
    : file(fileName ? std::fopen(fileName, "wb") : nullptr), triangleCounter(counter), failed(!file) {}

FkPolygonFileOutput::~FkPolygonFileOutput() { close(); }

// Failure is sticky: once `failed` is set, the file is not touched again and later calls fail too.
// That is why callers may ignore the status of single writes and rely on close. Writing after
// close also fails, as `file` is null by then.
FkStatus FkPolygonFileOutput::write(const void* bytes, std::size_t size) {
    failed = failed || !file || std::fwrite(bytes, 1, size, file) != size;
    return failed ? FK_FAILURE : FK_SUCCESS;
}

// Both counters move only after the whole record is written. The caller's counter is added to, not
// reset, so it can run on over several files.
FkStatus FkPolygonFileOutput::writeTriangle(const void* bytes, std::size_t size) {
    if (write(bytes, size) != FK_SUCCESS) return FK_FAILURE;
    ++triangles;
    if (triangleCounter) ++*triangleCounter;
    return FK_SUCCESS;
}

void FkPolygonFileOutput::seek(long offset) {
    failed = failed || !file || std::fseek(file, offset, SEEK_SET) != 0;
}

FkStatus FkPolygonFileOutput::close() {
    // `file` becomes null before the file is finished, so a second close, such as the
    // destructor's, only repeats the status.
    if (file && !finishFile(File(std::exchange(file, nullptr)))) failed = true;
    return failed ? FK_FAILURE : FK_SUCCESS;
}

FkPolygonSLAOutput::FkPolygonSLAOutput(const char* fileName, FkFileType fileType, bool withNormals,
                                       int* counter)
    : FkPolygonFileOutput(fileName, counter), isText(fileType == FK_FILE_TEXT), writesNormals(withNormals) {
    // OutputPolygon works out its normals from the rounded corners, so FkTess need not send any.
    generateNormals = false;
    std::string head(isText ? kSolidBegin : kBinaryTitle);
    // Pads the title with zero bytes to 80 and adds 4 for the count, 84 in all. The count stays
    // zero until CompletedPolygonOutput fills it in.
    if (!isText) head.resize(kBinaryTitleSize + sizeof(std::uint32_t));
    write(head.data(), head.size());
}

FkStatus FkPolygonSLAOutput::OutputPolygon(FkPolygonKind, int count, const FkVector3d* points,
                                           const FkVector3d*, const FkVector3d*, const FkBSplineSurface*) {
    if (count != 3) return FK_FAILURE;
    const auto corners = rounded(points);
    // Tested after rounding, because a finite double such as 1e39 is infinite as a float.
    if (!std::ranges::all_of(corners, isFinite)) return FK_FAILURE;
    // A collapsed triangle is success but is not written, so it must not be counted either.
    if (isCollapsed(corners)) return FK_SUCCESS;
    const Vec3 normal = writesNormals ? unit(vectorArea(corners)) : Vec3{};
    if (isText) {
        std::string text;
        appendLine(text, "  facet normal", normal);
        appendLoop(text, corners);
        return writeTriangle(text.data(), text.size());
    }
    // The record ends with two bytes of zero.
    const Single record[] = {
        toSingle(normal), toSingle(corners[0]), toSingle(corners[1]), toSingle(corners[2]), {}};
    // Four groups of three floats are 48 bytes, and 2 more come from the empty fifth group: 50
    // bytes a triangle, not the 60 that the array takes in memory.
    return writeTriangle(record, 4 * sizeof(Single) + 2);
}

FkStatus FkPolygonSLAOutput::CompletedPolygonOutput() {
    if (isText) {
        write(kSolidEnd.data(), kSolidEnd.size());
    } else {
        // The number of triangles is known only now, so the writer goes back to the place kept for
        // it. This must come last, since the file position is then no longer at the end.
        const auto count = static_cast<std::uint32_t>(triangles);
        seek(kBinaryTitleSize);
        write(&count, sizeof count);
    }
    return close();
}

FkPolygonSLPOutput::FkPolygonSLPOutput(const char* fileName, FkOutputType type, FkSLPMode fileMode,
                                       int* counter)
    : FkPolygonFileOutput(fileName, counter), mode(fileMode) {
    outputType = type;
    write(kSolidBegin.data(), kSolidBegin.size());
}

FkStatus FkPolygonSLPOutput::OutputPolygon(FkPolygonKind, int count, const FkVector3d* points,
                                           const FkVector3d* normals, const FkVector3d*,
                                           const FkBSplineSurface* surface) {
    if (count != 3) return FK_FAILURE;
    const auto corners = rounded(points);
    if (!std::ranges::all_of(corners, isFinite)) return FK_FAILURE;
    if (isCollapsed(corners)) return FK_SUCCESS;
    // The colour belongs to the owner of the surface. Grey serves where colorOf finds none.
    const Vec3 color =
        colorOf(surface && mode != FK_SLP_MONOCHROME ? surface->GetOwner() : nullptr).value_or(kGrey);
    std::string text;
    // A solid has one colour, so a change of colour ends it and begins another. Red, red, blue
    // gives two solids, the first with two facets. The first triangle needs its colour line but no
    // new solid, as the constructor has already begun one.
    if (triangles > 0 && color != solidColor) text.append(kSolidEnd).append(kSolidBegin);
    if (triangles == 0 || color != solidColor) appendLine(text, "  color", solidColor = color);
    text += "  facet\n";
    // Each corner has a normal of its own. In flat mode, or when none are sent, the three are the
    // same normal of the rounded triangle.
    for (int i = 0; i < 3; ++i)
        appendLine(text, "    normal",
                   normals && mode != FK_SLP_FLAT ? normals[i] : unit(vectorArea(corners)));
    appendLoop(text, corners);
    return writeTriangle(text.data(), text.size());
}

FkStatus FkPolygonSLPOutput::CompletedPolygonOutput() {
    write(kSolidEnd.data(), kSolidEnd.size());
    return close();
}
