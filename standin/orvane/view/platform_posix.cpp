// Without Win32 every handle is null, and only a recorder sees what is drawn.
#include "standin/orvane/view/platform.h"

#include <sys/mman.h>

namespace standin::platform {

void* windowDC() { return nullptr; }
void* existingWindowDC() { return nullptr; }
void dropWindowDC() {}
void* scratchDC() { return nullptr; }
void paintOnDC(void*, const Mark&) {}
std::optional<Image> renderOnDC(int, int, const std::function<void(void*)>&) { return std::nullopt; }

namespace {
// Unreadable, and no memory counted for it until it is backed: the system counts a private mapping when it
// is made writable, and refuses that where the memory is not there.
void* mapUnbacked(void* start, std::size_t bytes, int flags) {
    void* mapped = mmap(start, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | flags, -1, 0);
    return mapped == MAP_FAILED ? nullptr : mapped;
}
} // namespace

void* reserveAddresses(std::size_t bytes) { return mapUnbacked(nullptr, bytes, 0); }
bool backAddresses(void* start, std::size_t bytes) {
    return mprotect(start, bytes, PROT_READ | PROT_WRITE) == 0;
}
// Mapping the range afresh throws its pages away.
void dropAddresses(void* start, std::size_t bytes) { mapUnbacked(start, bytes, MAP_FIXED); }
void releaseAddresses(void* start, std::size_t bytes) { munmap(start, bytes); }

} // namespace standin::platform

void* hostGetMainWindow() { return nullptr; }
void* hostGetFrameWindow() { return nullptr; }
void* hostGetWindowHandle(int) { return nullptr; }
void* hostGetFilterWindowRef() { return nullptr; }
void* hostGetAppInstance() { return nullptr; }
void* hostGetPalette() { return nullptr; }
void* hostGetViewPalette() { return nullptr; }
void* hostGetBackgroundBrush() { return nullptr; }
