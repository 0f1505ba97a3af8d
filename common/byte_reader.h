// The one way to read bytes that come from outside.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

static_assert(std::endian::native == std::endian::little, "stored numbers are read as they lie");

// Reads little-endian values from a range of bytes. Reading past the end gives zeros and fails the reader for
// good, so a decoder may read a whole record and then ask once.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes = {}) : bytes(bytes) {}

    bool failed() const { return hasFailed; }
    std::size_t position() const { return offset; }
    std::size_t remaining() const { return bytes.size() - offset; }

    // The next `count` bytes; none when fewer are left.
    std::span<const std::uint8_t> take(std::size_t count) {
        if (hasFailed || count > remaining()) {
            hasFailed = true;
            return {};
        }
        offset += count;
        return bytes.subspan(offset - count, count);
    }

    template <class T>
        requires std::is_trivially_copyable_v<T>
    T read() {
        T value{};
        if (const auto taken = take(sizeof value); !taken.empty())
            std::memcpy(&value, taken.data(), sizeof value);
        return value;
    }

    void skip(std::size_t count) { take(count); }

    void seek(std::size_t position) {
        offset = 0;
        skip(position);
    }

private:
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
    bool hasFailed = false;
};
