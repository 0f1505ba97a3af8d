// The export types that write surfaces and solids as triangles, and say why when they write none.
#include "common/draft_file.h"
#include "common/objects.h"
#include "host/translators.h"
#include "standin/orvane/files.h"
#include "standin/orvane/script/interpreter.h"
#include "standin/orvane/shapes/members.h"
#include "standin/orvane/solids/interface.h"
#include "standin/orvane/solids/solids.h"
#include "standin/orvane/translators.h"

#include <algorithm>

namespace standin {
namespace {

// Writes a polygon file and counts its triangles.
constexpr SolidExport<decltype(::FKCPolygonOutCounted)> polygonOutCounted{"FKCPolygonOutCounted", 41};

constexpr const char* kBinaryToPipe =
    "a binary stereolithography file cannot go to a pipe: give aFacetOptions /text true";

constexpr const char* kNoTriangle =
    "no triangle is left once the corners are rounded to the file's numbers of "
    "about 7 digits: the surfaces and solids are too small for how far they lie "
    "from the origin";

// An entry of the script dictionary aFacetOptions, if a script has made one.
Value option(std::string_view key, const Value& otherwise) {
    const Value* options = lookUp(intern("aFacetOptions"));
    const Value* entry = options ? options->asDictionary().find(intern(key)) : nullptr;
    return entry ? *entry : otherwise;
}

// What the solid-model interface makes faces of: surfaces and volumes, in clumps and symbols too.
bool holdsFaces(ObjectHeader* object) {
    if (hostIsObjectOfClass(object, "skelda") || hostIsObjectOfClass(object, "volume")) return true;
    if (!hostIsObjectOfClass(object, "clump") && !hostIsObjectOfClass(object, "instanc2")) return false;
    return std::ranges::any_of(childrenOf(object), holdsFaces);
}

// The solid-model interface's answer, in words that say what to look at. It fails alike whether it made no
// face, could not facet one or could not write a triangle.
std::string explainAnswer(int answer, double scale) {
    if (answer != FK_FAILURE) return "the solid-model interface answered " + std::to_string(answer);
    std::string reason =
        "the solid-model interface could not facet the surfaces and solids or write their "
        "triangles (status 1001): look for a surface whose boundary does not close, limits in "
        "zkExportSettings that cannot be met";
    if (scale != 1) reason += ", a scale of " + Value(scale).toSource() + " that does not suit them";
    return reason + " or a full disk";
}

// The triangles go to a draft beside the file, which takes its place only when some were written; a pipe or a
// device is written straight, by the kernel's writer alone, which opens it once.
template <PolygonFileKind kind>
Failure writeFacets(const std::string& path, ObjectList* objects) {
    const bool text = option("text", false).asBool();
    // A binary file gives its count of triangles at its start, once they are written, and a pipe cannot go
    // back.
    if (kind == POLYGON_FILE_STL && !text && DraftFile::namesAPipe(path)) return kBinaryToPipe;

    DraftFile draft(path);
    const std::string& target = draft.open();
    if (target.empty()) return systemError("write", path);

    const double scale = option("scale", 1.0).asReal();
    const PolygonFileRequest request{.kind = kind,
                                     .flags = text ? 0u : unsigned{STL_BINARY},
                                     .tolerance = option("tolerance", 1e-5).asReal(),
                                     .scale = scale,
                                     .objects = objects,
                                     .fileName = target.c_str()};
    int triangles = 0;
    if (const int answer = polygonOutCounted(&request, &triangles); answer != FK_SUCCESS)
        return explainAnswer(answer, scale);
    if (triangles == 0) return kNoTriangle;
    if (!draft.commit()) return systemError("write", path);
    return std::nullopt;
}

template <PolygonFileKind kind>
int exportFacets(const char* path, int pathLength, int options, ObjectList* objects) {
    const Outcome outcome = attempt([&] {
        if (!std::ranges::any_of(membersOf(objects), holdsFaces))
            fail(OP_NOTHING, options & EXPORT_SELECTION_ONLY
                                 ? "nothing selected has a surface or a solid"
                                 : "nothing in the drawing has a surface or a solid");
        const std::string fileName(path, static_cast<std::size_t>(pathLength));
        if (const Failure failure = writeFacets<kind>(fileName, objects)) fail(ERR_FAILED, *failure);
    });
    if (!outcome) explainExportFailure(outcome.message);
    return outcome.status;
}

} // namespace

void registerFacetExports() {
    hostRegisterTranslator(",Stereolithography (*.stl),*.stl,.STL", exportFacets<POLYGON_FILE_STL>,
                           TRANSLATOR_EXPORT);
    hostRegisterTranslator(",Render facets (*.slp),*.slp,.SLP", exportFacets<POLYGON_FILE_SLP>,
                           TRANSLATOR_EXPORT);
}

} // namespace standin
