// A drawing's preview as an enhanced metafile on Windows.
#include "standin/quiv/doc_info.h"

#include <windows.h>

HENHMETAFILE quivGetPreview(DocInfo* info) {
    if (info->preview.size() < sizeof(ENHMETAHEADER)) return nullptr;
    return SetEnhMetaFileBits(static_cast<UINT>(info->preview.size()), info->preview.data());
}
