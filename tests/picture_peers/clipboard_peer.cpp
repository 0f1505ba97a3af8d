// Another program at the clipboard:
//   clipboard_peer read FILE           describes what the clipboard offers
//   clipboard_peer bitmap              supplies a red bitmap of 92 by 44 pixels
//   clipboard_peer metafile EXTENT     supplies a square picture
//   clipboard_peer text                supplies two lines
//   clipboard_peer empty               supplies nothing
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <windows.h>

namespace {

// Writes a part ending in a semicolon for each format on offer, in a fixed order. The handles stay
// the clipboard's, so none is freed here.
void describe(std::FILE* out) {
    if (const HANDLE block = GetClipboardData(CF_METAFILEPICT)) {
        const auto* picture = static_cast<METAFILEPICT*>(GlobalLock(block));
        // With no buffer the call returns the size in bytes, and a metafile of 64 bytes or less is
        // reported as empty.
        const bool hasRecords = GetMetaFileBitsEx(picture->hMF, 0, nullptr) > 64;
        std::fprintf(out, "%s %ld %ld %ld;", hasRecords ? "metafile" : "empty", picture->mm, picture->xExt,
                     picture->yExt);
    }
    if (const HANDLE bitmap = GetClipboardData(CF_BITMAP)) {
        BITMAP size{};
        GetObjectA(bitmap, sizeof size, &size);
        const HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, bitmap);
        // A COLORREF has red in its lowest byte, so pure red prints as 0000ff.
        std::fprintf(out, "bitmap %ld %ld %06lx %06lx;", size.bmWidth, size.bmHeight, GetPixel(dc, 4, 4),
                     GetPixel(dc, size.bmWidth - 1, size.bmHeight - 1));
    }
    if (const HANDLE block = GetClipboardData(CF_TEXT))
        std::fprintf(out, "text %s;", static_cast<char*>(GlobalLock(block)));
}

HGLOBAL blockOf(const void* bytes, std::size_t size) {
    // The clipboard takes movable memory, and the block is unlocked again before it is handed
    // over.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    return block;
}

HBITMAP redBitmap() {
    // Made to match the screen, because a new memory DC is monochrome and a bitmap made for it
    // would lose the red.
    const HBITMAP bitmap = CreateCompatibleBitmap(GetDC(nullptr), 92, 44);
    const HDC dc = CreateCompatibleDC(nullptr);
    const RECT whole{0, 0, 92, 44};
    SelectObject(dc, bitmap);
    FillRect(dc, &whole, CreateSolidBrush(RGB(255, 0, 0)));
    // Releases the bitmap from the DC before it goes to the clipboard.
    DeleteDC(dc);
    return bitmap;
}

HGLOBAL squarePicture(int extent) {
    const HDC recorder = CreateMetaFileA(nullptr);
    SetWindowExtEx(recorder, 10, 10, nullptr);
    Rectangle(recorder, 0, 0, 10, 10);
    // A positive extent is in hundredths of a millimetre, so 5080 is two inches.
    const METAFILEPICT picture{MM_ANISOTROPIC, extent, extent, CloseMetaFile(recorder)};
    return blockOf(&picture, sizeof picture);
}

} // namespace

int main(int count, char** arguments) {
    const std::string_view command = count > 1 ? arguments[1] : "";
    if (!OpenClipboard(nullptr)) return 1;
    if (command == "read") {
        describe(std::fopen(arguments[2], "wb"));
    } else {
        // Reached by any command but read, so "empty" or no command just leaves the clipboard
        // cleared.
        EmptyClipboard();
        if (command == "bitmap") SetClipboardData(CF_BITMAP, redBitmap());
        if (command == "metafile") SetClipboardData(CF_METAFILEPICT, squarePicture(std::atoi(arguments[2])));
        // Three letters, two for the line end, three more and the closing null make 9 bytes.
        if (command == "text") SetClipboardData(CF_TEXT, blockOf("one\r\ntwo", 9));
    }
    return CloseClipboard() ? 0 : 1;
}
