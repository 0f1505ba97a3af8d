// Shift-JIS, the encoding of double-byte text.
#pragma once

// Whether a character that starts with this byte has a second one. That second byte may have such a value
// too.
constexpr bool isLeadByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}
