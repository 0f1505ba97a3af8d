// Writers of small PDF and Illustrator files, for the tests, the fuzzer and the benchmark.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include <zlib.h>

// Wraps drawing operators in just enough file structure for an importer to read them, all in
// memory. A PDF page is built from the inside out: the content, compressed if asked, becomes a
// stream object, the stream follows a fixed catalog, page tree and page, and the whole is numbered
// and given a table of byte offsets. Lengths and offsets are measured on the finished strings, so
// content of another size needs no other change. An Illustrator file is only text around the
// drawing.
inline std::string flateEncoded(const std::string& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string encoded(size, '\0');
    // compress() replaces size, which held the upper bound, with the number of bytes written, so
    // the padding is cut off below.
    compress(reinterpret_cast<Bytef*>(encoded.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
             static_cast<uLong>(bytes.size()));
    return encoded.substr(0, size);
}

// Reads four bytes as one big-endian number and writes it as five base-85 digits from '!'. A last
// group of n bytes is filled with zeros and keeps n + 1 digits: "A" is 0x41000000, whose first two
// digits are 20 and 75, written "5l".
inline std::string ascii85Encoded(const std::string& bytes) {
    std::string encoded;
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const std::string group = bytes.substr(i, 4);
        std::uint32_t value = 0;
        for (const char c : (group + std::string(3, '\0')).substr(0, 4))
            value = value << 8 | static_cast<unsigned char>(c);
        char digits[5];
        for (int digit = 4; digit >= 0; --digit, value /= 85)
            digits[digit] = static_cast<char>('!' + value % 85);
        // i is 56, 116 and so on at every fifteenth group, which breaks the text into lines of 75
        // digits.
        encoded.append(digits, group.size() + 1).append(i % 60 == 56 ? "\n" : "");
    }
    return encoded + "~>";
}

inline std::string streamObject(const std::string& bytes, const std::string& moreKeys = "") {
    // Length counts the bytes alone, not the line break before endstream. moreKeys follows the
    // number directly, so it must begin with a slash.
    return "<</Length " + std::to_string(bytes.size()) + moreKeys + ">>\nstream\n" + bytes + "\nendstream";
}

// The objects are numbered from 1, and the first is the root. A comment makes the file long enough to be
// read.
inline std::string pdfOfObjects(const std::vector<std::string>& objects) {
    // One more than the objects, for the free entry 0 that opens the table.
    const std::string count = std::to_string(objects.size() + 1);
    std::string file = "%PDF-1.4\n%" + std::string(1024, '-') + "\n";
    std::string table = "xref\n0 " + count + "\n0000000000 65535 f \n";
    for (std::size_t i = 0; i < objects.size(); ++i) {
        char entry[32];
        // The offset is taken before the object is appended, so it points at its number. An entry
        // must be 20 bytes long, hence the space before the line break.
        std::snprintf(entry, sizeof entry, "%010u 00000 n \n", static_cast<unsigned>(file.size()));
        table += entry;
        file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    // file does not hold the table yet, so its size is the offset at which the table begins.
    return file + table + "trailer\n<</Size " + count + "/Root 1 0 R>>\nstartxref\n" +
           std::to_string(file.size()) + "\n%%EOF\n";
}

// One page whose contents are object 4, the first of those given. It has the fonts F1 to F3.
inline std::string pdfOfContents(std::vector<std::string> objects) {
    // Three objects go in front, which makes the first given one number 4, as /Contents says.
    // Another object inserted here would shift that reference.
    objects.insert(objects.begin(), {"<</Type/Catalog/Pages 2 0 R>>", "<</Type/Pages/Kids[3 0 R]/Count 1>>",
                                     "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Contents 4 0 R"
                                     "/Resources<</Font<<"
                                     "/F1<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>"
                                     "/F2<</Type/Font/Subtype/Type1/BaseFont/ABCDEF+Plotter>>"
                                     "/F3<</Type/Font/Subtype/Type1/BaseFont/ABCDEF+>>>>>>>>"});
    return pdfOfObjects(objects);
}

inline std::string pdfPage(const std::string& content) { return pdfOfContents({streamObject(content)}); }

inline std::string flatePdfPage(const std::string& content) {
    return pdfOfContents({streamObject(flateEncoded(content), "/Filter/FlateDecode")});
}

inline std::string illustratorFile(const std::string& drawing) {
    // The .5 before %%EndSetup is a token that the parser refuses, so an import succeeds only if
    // the prolog is skipped. RefusedValues finds the drawing 11 characters after the start of
    // %%EndSetup, so that line must stay as it is.
    return "%!PS-Adobe-3.0\n/prolog { .5 skipped } def\n%%EndSetup\n" + drawing +
           "\n%%PageTrailer\n.skipped\n";
}
