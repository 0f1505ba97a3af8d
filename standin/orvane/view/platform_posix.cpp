// Without Win32 every handle is null, and only a recorder sees what is drawn.
#include "standin/orvane/view/platform.h"

namespace standin::platform {

void* windowDC() { return nullptr; }
void* existingWindowDC() { return nullptr; }
void dropWindowDC() {}
void* scratchDC() { return nullptr; }
void paintOnDC(void*, const Mark&) {}
std::optional<Image> renderOnDC(int, int, const std::function<void(void*)>&) { return std::nullopt; }

} // namespace standin::platform

void* hostGetMainWindow() { return nullptr; }
void* hostGetFrameWindow() { return nullptr; }
void* hostGetWindowHandle(int) { return nullptr; }
void* hostGetFilterWindowRef() { return nullptr; }
void* hostGetAppInstance() { return nullptr; }
void* hostGetPalette() { return nullptr; }
void* hostGetViewPalette() { return nullptr; }
void* hostGetBackgroundBrush() { return nullptr; }
