// The system's clipboard.
#pragma once

#include "pictures/gdi_win32.h"

namespace pictures {

struct GlobalBlockDeleter {
    void operator()(HGLOBAL block) const { GlobalFree(block); }
};
using GlobalBlock = std::unique_ptr<void, GlobalBlockDeleter>;

// A movable block of the bytes; null when there is no memory.
GlobalBlock makeGlobalBlock(std::span<const std::uint8_t> bytes);

// The clipboard, held open.
class Clipboard : Pinned {
public:
    explicit Clipboard(void* window) : isOpen(OpenClipboard(static_cast<HWND>(window))) {}
    ~Clipboard() {
        if (isOpen) CloseClipboard();
    }

    // Drops the content and makes the window the owner. False when another program holds the clipboard open.
    bool takeOver() const { return isOpen && EmptyClipboard(); }

    // Hands over what an owner holds. False when the clipboard refuses it; it is then still the owner's.
    template <class Owner>
    bool put(UINT format, Owner& content) const {
        return content && SetClipboardData(format, content.get()) && content.release();
    }

    // What is there in each form. The handles stay the clipboard's.
    std::optional<METAFILEPICT> metafilePicture() const;
    HBITMAP bitmap() const { return static_cast<HBITMAP>(content(CF_BITMAP)); }
    std::optional<std::string> text() const;

private:
    HANDLE content(UINT format) const { return isOpen ? GetClipboardData(format) : nullptr; }

    bool isOpen;
};

} // namespace pictures
