// The note, leaders and witness lines of a dimension. A part that cannot be read is noted as a loss, and
// answered empty, with its points at the origin.
#pragma once

#include "iges/converters.h"

namespace iges {

struct DimensionNote {
    std::vector<std::string> lines; // one, or two numbers to be stacked
    Vec3 position{};
    double height = 0;
    double rotation = 0; // in radians
};

// Which point of the note's box is its position.
enum class NoteAnchor { Centre, MiddleOfStart };

// The strings that are not the dimension's own become text objects.
DimensionNote igesDimNote(Import& import, int pointer, NoteAnchor anchor);

struct DimensionLeader {
    Vec3 tip{};
    Vec3 next{}; // the end of its first segment
    int form = 0;
};

DimensionLeader igesDimLeader(Import& import, int pointer);

struct WitnessLine {
    Vec3 origin{}; // the point that is measured
    Vec3 start{};  // of the line that shows, after a gap
    Vec3 end{};
};

WitnessLine igesDimWitness(Import& import, int pointer);

} // namespace iges
