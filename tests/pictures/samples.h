// Picture files and stored records, put together byte by byte.
#pragma once

#include "common/files.h"

#include <cstring>

// Builds bitmap files, metafiles and placeable metafiles in memory, so that tests can spoil a
// single field at a known offset. Everything goes through packed, which lays the raw bytes of its
// arguments end to end with no gaps; the type of an argument therefore decides its width, four
// bytes for an int, and shorts narrows to two. SampleDib and the metafile functions work out their
// size fields from the bytes already made.
template <class... Fields>
Bytes packed(const Fields&... fields) {
    Bytes bytes;
    const auto append = [&]<class Field>(const Field& field) {
        if constexpr (std::is_same_v<Field, Bytes>) {
            bytes.insert(bytes.end(), field.begin(), field.end());
        } else {
            bytes.resize(bytes.size() + sizeof field);
            std::memcpy(&bytes[bytes.size() - sizeof field], &field, sizeof field);
        }
    };
    (append(fields), ...);
    return bytes;
}

template <class... Values>
Bytes shorts(Values... values) {
    return packed(static_cast<std::int16_t>(values)...);
}

inline int sizeOf(const Bytes& bytes) { return static_cast<int>(bytes.size()); }

// The bytes with a field overwritten.
template <class Field>
Bytes patched(Bytes bytes, std::size_t offset, Field value) {
    std::memcpy(&bytes.at(offset), &value, sizeof value);
    return bytes;
}

struct SampleDib {
    int width, height, bitCount, compression = 0;
    Bytes table, rows;
    int colorsUsed = 0;
    int pixelsPerMetre = 0;

    Bytes lead() const {
        return packed(40, width, height, shorts(1, bitCount), compression, sizeOf(rows), pixelsPerMetre,
                      pixelsPerMetre, colorsUsed, 0, table);
    }
    Bytes dib() const { return packed(lead(), rows); }
    // The file header takes 2 + 4 + 4 + 4 = 14 bytes, so the pixels begin at 14 plus the length of
    // lead.
    Bytes file() const { return packed('B', 'M', 14 + sizeOf(dib()), 0, 14 + sizeOf(lead()), dib()); }
};

inline const Bytes kBlackAndWhite = packed(0x000000, 0xFFFFFF);

// 3 by 2: white, black, white above black, white, black.
inline const SampleDib kChequers{3, 2, 1, 0, kBlackAndWhite, packed(0x40, 0xA0)};

inline SampleDib redDib(int width, int height) {
    SampleDib sample{width, height, 32};
    for (int i = 0; i < width * height; ++i) sample.rows.insert(sample.rows.end(), {0, 0, 255, 0});
    return sample;
}

// A window of 10 by 10 with its left half black.
inline Bytes halfBlackMetafile() {
    // Record sizes count 16-bit words and include themselves: the first has two for the size and
    // three shorts, hence 5.
    const Bytes records =
        packed(5, shorts(0x020C, 10, 10), 9, shorts(0x061D, 0x42, 0, 10, 5, 0, 0), 3, shorts(0));
    return packed(shorts(1, 9, 0x300), 9 + sizeOf(records) / 2, shorts(0), 9, shorts(0), records);
}

inline Bytes placeable(int left, int top, int right, int bottom, int unitsPerInch) {
    return packed(0x9AC6CDD7, shorts(0, left, top, right, bottom, unitsPerInch, 0, 0, 0),
                  halfBlackMetafile());
}
