// Reads the start of a drawing file, so that the cost does not depend on how many objects follow.
#include "standin/quiv/doc_info.h"

#include "common/guards.h"

#include <algorithm>

namespace {

// Above the largest preview that is written. It bounds what a damaged length can make us read.
constexpr std::size_t kMaxInfoSize = 4 << 20;

std::optional<standin::DrawingInfo> readInfo(std::FILE* file) {
    Bytes start;
    for (std::size_t wanted = 1 << 14; wanted <= kMaxInfoSize; wanted *= 2) {
        const std::size_t had = start.size();
        start.resize(wanted);
        start.resize(had + std::fread(start.data() + had, 1, wanted - had, file));
        if (auto info = standin::readDrawingInfo(start)) return info;
        if (start.size() < wanted || !standin::isDrawingFile(start)) break;
    }
    return std::nullopt;
}

} // namespace

DocInfo* quivOpenDocInfo(const char* path) {
    return guarded(nullptr, [&]() -> DocInfo* {
        const File file(std::fopen(path, "rb"));
        auto info = file ? readInfo(file.get()) : std::nullopt;
        return info ? new DocInfo{std::move(*info)} : nullptr;
    });
}

int quivGetSummary(DocInfo* info, char** text, int* size) {
    *size = static_cast<int>(info->summary.copy(*text, static_cast<std::size_t>(std::max(*size, 0))));
    return !info->summary.empty();
}

std::int64_t quivGetModTime(DocInfo* info) { return info->savedAt; }

void quivClose(DocInfo* info) { delete info; }
