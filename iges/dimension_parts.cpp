// Reading the note, first leader segment and witness lines that a dimension points to, and telling whether a
// note's text is a number.
#include "iges/dimension_parts.h"

#include "iges/curves.h"
#include "iges/leaders.h"
#include "iges/notes.h"
#include "iges/numbers.h"

namespace iges {
namespace {

// Follows the pointers held by a dimension and boils each entity down to the few points, angles
// and lines of text that the dimension needs. The three public functions run a private reader
// inside tolerantly and assign its answer only when it returns, so a failure midway leaves the
// default values and not a half-filled part. The readers fetch entities straight from the file, so
// no leader or witness line is drawn as an object here; only the spare strings of a note are.
constexpr std::size_t kLongestLine = 79;

// Whether the text looks like a number, which may follow an "R" or a symbol.
bool igesIsNumber(std::string_view text) {
    // Just one leading character is dropped: "R12.5" is tested as "12.5". Without the cast, bytes
    // from 0x80 up would be negative where char is signed.
    if (!text.empty() && (text.front() == 'R' || static_cast<unsigned char>(text.front()) >= 0x80))
        text.remove_prefix(1);
    bool inExponent = false;
    for (const char c : text) {
        if (c == ' ' || c == '+' || c == '-' || c == '.')
            inExponent = false;
        else if (isExponentLetter(c) && !inExponent)
            inExponent = true;
        else if (!isDigit(c))
            return false;
    }
    return true;
}

DimensionNote readNote(Import& import, int pointer, NoteAnchor anchor) {
    // The note does not pass through convert, so its matrix is applied below: by hand to the
    // position, and by a scope to the spare strings.
    Entity entity = import.file.read(pointer, ENTITY_NOTE);
    const std::vector<NoteString> strings = readNoteStrings(entity.parameters);
    require(!strings.empty());
    // "12.5" over "12.3" is stacked; with "12.5" and "TYP" the second becomes a text object.
    const bool stacked = strings.size() > 1 && igesIsNumber(strings[0].text) && igesIsNumber(strings[1].text);
    const std::size_t lineCount = stacked ? 2 : 1;

    DimensionNote note{.height = strings.front().height, .rotation = strings.back().rotation};
    for (const NoteString& line : std::span(strings).first(lineCount))
        note.lines.push_back(line.text.substr(0, kLongestLine));
    const Vec3 start = stacked ? midpoint(strings[0].start, strings[1].start) : strings[0].start;
    const Vec3 along{std::cos(note.rotation), std::sin(note.rotation), 0}, up{-along.y, along.x, 0};
    const double width = anchor == NoteAnchor::Centre ? strings.front().width : 0;
    // Unrotated, with start (10, 5), width 6 and height 2, Centre gives (13, 6) and MiddleOfStart,
    // whose width counts as 0, gives (10, 6).
    note.position =
        transformPoint(import.matrixAt(entity.matrix), start + (along * width + up * note.height) / 2);

    const TransformScope placed(import.destination.transforms, entity);
    for (const NoteString& other : std::span(strings).subspan(lineCount))
        if (!igesMakeText(import, other, TextFit::Natural, entity.appearance)) import.noteLoss();
    return note;
}

DimensionLeader readFirstSegment(Import& import, int pointer) {
    Entity entity = import.file.read(pointer, ENTITY_LEADER);
    const std::vector<Vec3> points = readLeader(import, entity.parameters).points;
    // A leader of one point answers it twice, and so has no direction. The form goes along because
    // it selects the arrowhead.
    return {points.front(), points[points.size() > 1 ? 1 : 0], entity.form};
}

WitnessLine readWitness(Import& import, int pointer) {
    constexpr int kPointsUsed = 3;
    Parameters fields = import.file.read(pointer, ENTITY_COPIOUS_DATA).parameters;
    const int layout = fields.integer();
    // Checked before the cast to PointLayout below. Points with vectors are accepted here, unlike
    // in igesCopious.
    if (layout < POINTS_IN_PLANE || layout > POINTS_WITH_VECTORS) {
        hostDebugPrint("unknown witness (copious data) type \n");
        throw ReadingError();
    }
    const int count = std::min(fields.integer(), kPointsUsed);
    std::vector<Vec3> points = readCopiousPoints(fields, static_cast<PointLayout>(layout), count);
    require(!points.empty());
    // A line of two points has no gap.
    while (points.size() < kPointsUsed) points.insert(points.begin(), points.front());
    // Two points A and B have become A, A, B, so origin and start coincide; a single point serves
    // as all three.
    return {points[0], points[1], points[2]};
}

} // namespace

DimensionNote igesDimNote(Import& import, int pointer, NoteAnchor anchor) {
    DimensionNote note;
    tolerantly(import, [&] { note = readNote(import, pointer, anchor); });
    return note;
}

DimensionLeader igesDimLeader(Import& import, int pointer) {
    DimensionLeader leader;
    tolerantly(import, [&] { leader = readFirstSegment(import, pointer); });
    return leader;
}

WitnessLine igesDimWitness(Import& import, int pointer) {
    WitnessLine witness;
    tolerantly(import, [&] { witness = readWitness(import, pointer); });
    return witness;
}

} // namespace iges
