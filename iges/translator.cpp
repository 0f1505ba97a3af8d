// The translator as the host sees it.
#include "common/objects.h"
#include "host/translators.h"
#include "iges/directory_pass.h"
#include "iges/wentrix.h"

namespace {

// Null when the import has failed.
ObjectList* readObjects(const char* path, int pathLength, int options) {
    const HostBlock<char[]> terminatedPath(hostMakeTextCopy(path, pathLength));
    if (!terminatedPath) throw std::bad_alloc();

    const LongOperation busy;
    // The group is opened before the import, so that the objects made by the converters collect in
    // it.
    GroupList made;
    hostSetImportMode(1);
    // The mode is reset on each way out, including the early return and an exception.
    const ScopeExit endImportMode([] { hostSetImportMode(0); });
    if (!iges::igesImportFile(terminatedPath.get(), (options & kIgesGeometryOnly) != 0)) return nullptr;

    ObjectList* const objects = made.release();
    if (!objects) throw std::bad_alloc();
    return objects;
}

} // namespace

int igesInInit() {
    hostRegisterTranslator(",IGES,*.IGS,TEXT", igesIn, TRANSLATOR_IMPORT | TRANSLATOR_DECIMALS);
    return 0;
}

int igesIn(const char* path, int pathLength, int options, ObjectList** result) {
    hostPrepareImport();
    hostDebugPrint("[igesIn] << ----- START ----- >>\n");
    *result = guarded(nullptr, [&] { return readObjects(path, pathLength, options); });
    // A failed import, or an exception stopped by guarded, leaves null here. The caller gets an
    // empty list in its place, which is why the answer can be 0 in both cases.
    if (!*result) *result = hostMakeObjectList(nullptr);
    hostDebugPrint("[igesIn] << ----- E N D ----- >>\n");
    return 0;
}
