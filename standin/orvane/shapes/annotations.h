// The classes "hatch", "ballon", "gdt" and "label". They show what they are given, and lay nothing out.
#pragma once

#include "common/objects.h"
#include "host/annotations.h"
#include "standin/orvane/api.h"

#include <vector>

namespace standin {

struct Stroke {
    std::uint8_t kind; // of a leader its LeaderKind; of a hatch line the index of its family
    Vec3 start, end;
};

// What an object of these classes holds. Each class keeps what its record has a place for.
struct Annotation {
    std::vector<Stroke> strokes; // hatch lines, or leaders; a balloon has two, from the tip on
    std::vector<Held<>> figures;
    Held<> text, secondText, frame;
    std::uint8_t kind = 0; // of a balloon
    std::uint8_t arrowType = 0;
    double arrowSize = 0;
};

// A new object of one of these classes, with copies of the annotation's objects. Null for another class, for
// content that is not valid, and without memory.
STANDIN_API ObjectHeader* makeAnnotation(const char* className, Annotation content);

} // namespace standin
