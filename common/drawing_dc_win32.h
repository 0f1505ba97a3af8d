// The device context that bitmaps are converted with.
#pragma once

#include "common/guards.h"
#include "host/drawing.h"

#include <string_view>

#include <windows.h>

// A window's context from the cache, with a palette realised in the background.
class WindowDC : Pinned {
public:
    WindowDC(void* window, void* palette) : window(static_cast<HWND>(window)), dc(GetDC(this->window)) {
        if (palette && SelectPalette(dc, static_cast<HPALETTE>(palette), TRUE)) RealizePalette(dc);
    }
    ~WindowDC() { ReleaseDC(window, dc); }

    operator HDC() const { return dc; }

private:
    HWND window;
    HDC dc;
};

// The context of the document window that is being drawn in, or else of the main window.
inline WindowDC getDrawingDC() {
    void* window = nullptr;
    hostGetDrawTarget(&window, nullptr);
    char className[32] = "";
    if (window && reinterpret_cast<std::intptr_t>(window) != kPrintWindow)
        GetClassNameA(static_cast<HWND>(window), className, sizeof className);
    return {className == std::string_view("ulqdoc") ? window : hostGetMainWindow(), hostGetPalette()};
}
