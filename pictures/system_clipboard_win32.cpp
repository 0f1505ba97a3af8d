// Blocks to and from the clipboard. Another program's block is read no further than its size.
#include "pictures/system_clipboard_win32.h"

namespace pictures {
namespace {

// The result is a copy, made before the block is unlocked, so it outlives the clipboard's handle.
std::optional<Bytes> bytesInBlock(HGLOBAL block) {
    const auto* bytes = static_cast<const std::uint8_t*>(block ? GlobalLock(block) : nullptr);
    if (!bytes) return std::nullopt;
    const ScopeExit unlock([&] { GlobalUnlock(block); });
    return Bytes(bytes, bytes + GlobalSize(block));
}

} // namespace

GlobalBlock makeGlobalBlock(std::span<const std::uint8_t> bytes) {
    // SetClipboardData wants a movable block. For no bytes at all such a block cannot be locked,
    // and the answer is null.
    GlobalBlock block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size()));
    void* room = block ? GlobalLock(block.get()) : nullptr;
    if (!room) return nullptr;
    std::memcpy(room, bytes.data(), bytes.size());
    GlobalUnlock(block.get());
    return block;
}

std::optional<METAFILEPICT> Clipboard::metafilePicture() const {
    const std::optional<Bytes> bytes = bytesInBlock(content(CF_METAFILEPICT));
    // A shorter block cannot hold the whole structure. The metafile handle inside it remains the
    // clipboard's.
    if (!bytes || bytes->size() < sizeof(METAFILEPICT)) return std::nullopt;
    return ByteReader(*bytes).read<METAFILEPICT>();
}

std::optional<std::string> Clipboard::text() const {
    const std::optional<Bytes> bytes = bytesInBlock(content(CF_TEXT));
    if (!bytes) return std::nullopt;
    // Ends at the first zero or, without one, at the block's end.
    return std::string(bytes->begin(), std::ranges::find(*bytes, 0));
}

} // namespace pictures
