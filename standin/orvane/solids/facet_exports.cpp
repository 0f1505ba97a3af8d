// The export types that write surfaces and solids as triangles.
#include "host/translators.h"
#include "standin/orvane/script/interpreter.h"
#include "standin/orvane/solids/interface.h"
#include "standin/orvane/solids/solids.h"

namespace standin {
namespace {

// An entry of the script dictionary aFacetOptions, if a script has made one.
Value option(std::string_view key, const Value& otherwise) {
    const Value* options = lookUp(intern("aFacetOptions"));
    const Value* entry = options ? options->asDictionary().find(intern(key)) : nullptr;
    return entry ? *entry : otherwise;
}

template <PolygonFileKind kind>
int exportFacets(const char* path, int pathLength, int /*options*/, ObjectList* objects) {
    return statusOf([&] {
        const std::string fileName(path, static_cast<std::size_t>(pathLength));
        const PolygonFileRequest request{.kind = kind,
                                         .flags = option("text", false).asBool() ? 0u : unsigned{STL_BINARY},
                                         .tolerance = option("tolerance", 1e-5).asReal(),
                                         .scale = option("scale", 1.0).asReal(),
                                         .objects = objects,
                                         .fileName = fileName.c_str()};
        if (quorlin::FKCPolygonOut(&request) != FK_SUCCESS) fail(ERR_FAILED);
    });
}

} // namespace

void registerFacetExports() {
    hostRegisterTranslator(",Stereolithography (*.stl),*.stl,.STL", exportFacets<POLYGON_FILE_STL>,
                           TRANSLATOR_EXPORT);
    hostRegisterTranslator(",Render facets (*.slp),*.slp,.SLP", exportFacets<POLYGON_FILE_SLP>,
                           TRANSLATOR_EXPORT);
}

} // namespace standin
