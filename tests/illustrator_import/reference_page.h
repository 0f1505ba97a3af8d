// A page that keeps to what the import reads, in each of the encodings.
#pragma once

#include "tests/illustrator_import/sample_files.h"

// A blue circle, a red triangle, a grey curve and a text.
inline std::vector<std::string> referencePages() {
    const std::string content =
        "/Layer <</Title (Shapes)>> BDC 6 w 0 0 1 RG 200 500 m\n"
        "200 555.228475 155.228475 600 100 600 c 44.771525 600 0 555.228475 0 500 c\n"
        "0 444.771525 44.771525 400 100 400 c 155.228475 400 200 444.771525 200 500 c S\n"
        "0 1 1 0 k 200 200 m 300 200 l 300 300 l h f\n"
        "0.4 G 400 100 m 420 200 480 150 500 100 c S EMC\n"
        "BT /F1 24 Tf 1 0 0 1 72 720 Tm (Label) Tj ET";
    const std::string armoured = ascii85Encoded(flateEncoded(content));
    return {pdfPage(content), flatePdfPage(content),
            pdfOfContents({streamObject(armoured, "/Filter[/ASCII85Decode/FlateDecode]")})};
}
