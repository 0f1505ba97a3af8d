// Whole files in and out. Paths are in the system's narrow character set, as the host hands them over.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

using File = std::unique_ptr<std::FILE, FileCloser>;
using Bytes = std::vector<std::uint8_t>;

inline std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::string_view textOf(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The rest of an open file; none when it cannot be read.
inline std::optional<Bytes> readAll(std::FILE* file) {
    constexpr std::size_t kChunk = 1 << 16;
    Bytes bytes;
    for (std::size_t got = kChunk; got == kChunk;) {
        const std::size_t size = bytes.size();
        bytes.resize(size + kChunk);
        got = std::fread(bytes.data() + size, 1, kChunk, file);
        bytes.resize(size + got);
    }
    if (std::ferror(file)) return std::nullopt;
    return bytes;
}

// None when the file cannot be opened or read; errno says why.
inline std::optional<Bytes> readFile(const char* path) {
    const File file(std::fopen(path, "rb"));
    return file ? readAll(file.get()) : std::nullopt;
}

// Closes a file that was written. False when any write failed; a full disk often shows only here.
[[nodiscard]] inline bool finishFile(File file) {
    // Not every run-time library lets fclose report the flush that it makes.
    const bool written = std::fflush(file.get()) == 0 && std::ferror(file.get()) == 0;
    return std::fclose(file.release()) == 0 && written;
}

// False when the file cannot be made or written in full; errno says why.
[[nodiscard]] inline bool writeFile(const char* path, std::span<const std::uint8_t> bytes) {
    File file(std::fopen(path, "wb"));
    if (!file) return false;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    return finishFile(std::move(file));
}
