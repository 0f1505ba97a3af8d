// Linear, angular, diameter and radius dimensions. Each shows the text of its note.
#include "common/attributes.h"
#include "dimensions/meztor.h"
#include "iges/dimension_parts.h"

namespace iges {
namespace {

constexpr double kHalfTurn = std::numbers::pi;
constexpr double kRightAngle = kHalfTurn / 2;
constexpr double kDegreesPerRadian = 180 / kHalfTurn;
// In radians. Files round their coordinates, and leaders are short.
constexpr double kSameDirection = 0.01;

constexpr Vec3 kXAxis{1, 0, 0}, kYAxis{0, 1, 0};

// What files of one sending system mean by '~' in an angle and by 'n' before a diameter.
constexpr char kMacBravoSymbol = '\xF8';

// Making the object

int igesArrowType(int leaderForm) {
    constexpr std::array<int, 12> kArrowTypes{0, 0, 2, 1, 3, 7, 6, 0, 0, 4, 4, 2};
    return leaderForm >= 0 && leaderForm < std::ssize(kArrowTypes) ? kArrowTypes[leaderForm] : 0;
}

Owned<> newDimension(DxfDimensionType type, std::string_view valueTemplate, std::vector<Vec3> points,
                     double degrees = 0) {
    const auto at = [&](std::size_t i) { return i < points.size() ? &points[i] : nullptr; };
    return Owned<>(dimDXFIn(type, valueTemplate.data(), static_cast<int>(valueTemplate.size()),
                            static_cast<int>(points.size()), at(0), at(1), at(2), at(3), at(4), at(5),
                            degrees));
}

// Two lines are stacked by the escapes for a raised text, a lowered one and the return to the baseline.
std::string textOf(const DimensionNote& note) {
    if (note.lines.size() == 1) return note.lines[0];
    return "\xFF^" + note.lines[0] + "\xFF\n" + note.lines[1] + "\xFF@";
}

// The arrowheads keep their proportion to the text. A new dimension has them in the drawing's unit, which the
// step from the file's unit would otherwise shrink to nothing or blow up.
void setTextSize(ObjectHeader* dimension, double size) {
    const double usualSize = realAttribute(dimension, "textsize").value_or(0);
    setAttribute(dimension, "textsize", size);
    if (usualSize <= 0 || size <= 0) return;
    for (const char* key : {"arrowprefwidth", "arrowprefsize", "arrowprefptsize", "arrowprefdtsize"})
        setAttribute(dimension, key, realAttribute(dimension, key).value_or(0) * size / usualSize);
}

// Gives the dimension its text and arrows, and adds it. Without a note it shows what it measures.
int igesMakeDim(Import& import, const Entity& entity, Owned<> dimension, const DimensionNote& note,
                const DimensionLeader& lastLeader) {
    if (dimension) {
        if (!note.lines.empty()) {
            setAttribute(dimension.get(), "text", textOf(note));
            setAttribute(dimension.get(), "dimstyle", 0);
            setTextSize(dimension.get(), note.height);
        }
        setAttribute(dimension.get(), "arrowtype", igesArrowType(lastLeader.form));
    }
    ksetup(import, dimension.release(), entity.appearance);
    return RESULT_DONE;
}

// Geometry

double angleBetween(const Vec3& a, const Vec3& b) {
    return std::acos(std::clamp(dot(unit(a), unit(b)), -1.0, 1.0));
}

// The least turn, anticlockwise from above, that makes one line parallel to the other; 0 if either has no
// length.
double turnBetweenLines(const Vec3& from, const Vec3& to) {
    const Vec3 nearer = dot(from, to) < 0 ? -to : to;
    return std::atan2(cross(from, nearer).z, std::abs(dot(from, to)));
}

Vec3 projectedOntoPlane(const Vec3& point, const Vec3& a, const Vec3& b, const Vec3& c) {
    constexpr double kCollinear = 1e-20;
    const Vec3 normal = cross(b - a, c - a);
    return length(normal) < kCollinear ? point : point - unit(normal) * dot(point - a, unit(normal));
}

// How the lines of a linear dimension lie. Angles are in radians, anticlockwise.
struct LinearLayout {
    DxfDimensionType type;
    double slope;        // of the base, from 0 to a right angle
    Vec3 base;           // the direction that the type gives the dimension line
    double lineAngle;    // from the base to the leader
    double witnessAngle; // from the leader's perpendicular to the witness lines
};

double slopeOf(const Vec3& line) { return angleBetween(line.x < 0 ? -line : line, kXAxis); }

std::optional<LinearLayout> alongAxis(const Vec3& line) {
    if (line == Vec3{}) return std::nullopt;
    if (slopeOf(line) < kSameDirection) return LinearLayout{DXF_ROTATED, 0, kXAxis};
    if (kRightAngle - slopeOf(line) < kSameDirection) return LinearLayout{DXF_ROTATED, kRightAngle, kYAxis};
    return std::nullopt;
}

// A level or upright leader between witness lines square to it measures along that axis, wherever the two
// points lie. Any other dimension is laid along its points, and turned from there.
LinearLayout layOut(const DimensionLeader& leader, const WitnessLine& first, const WitnessLine& second) {
    const Vec3 line = leader.next - leader.tip;
    const double witnessAngle = turnBetweenLines({-line.y, line.x, 0}, first.end - first.start);
    if (const auto square = alongAxis(line); square && std::abs(witnessAngle) < kSameDirection)
        return *square;

    const Vec3 span = second.start - first.start;
    LinearLayout layout =
        alongAxis(span).value_or(LinearLayout{DXF_ALIGNED, slopeOf(span), second.origin - first.origin});
    layout.lineAngle = turnBetweenLines(layout.base, line);
    layout.witnessAngle = witnessAngle;
    return layout;
}

// The angle of a text that is aligned with the dimension line: it reads to the right, or else upwards.
double readingAngle(const LinearLayout& layout) {
    const double baseAngle = layout.base.x == 0 ? kRightAngle : std::atan(layout.base.y / layout.base.x);
    return baseAngle + layout.lineAngle;
}

void setAngles(ObjectHeader* dimension, const LinearLayout& layout, double textRotation) {
    constexpr double kLevelText = 0.01; // degrees
    setAttribute(dimension, "dimlineangle", layout.lineAngle / kRadiansPerTurn);
    setAttribute(dimension, "dimsublineangle", layout.witnessAngle / kRadiansPerTurn);
    if (std::abs(textRotation) * kDegreesPerRadian <= kLevelText) return;
    setAttribute(dimension, "dimtextangle", (textRotation - readingAngle(layout)) / kRadiansPerTurn);
    setAttribute(dimension, "rottext", 1);
}

// Without a witness line, a stub that leads from the arrow's tip away from the vertex stands in for it.
WitnessLine sideOfAngle(Import& import, int witnessPointer, const Vec3& vertex, const Vec3& tip) {
    if (witnessPointer > 0) return igesDimWitness(import, witnessPointer);
    return {tip, lerp(vertex, tip, 1.02), lerp(vertex, tip, 1.01)};
}

} // namespace

int igesLinearDim(Import& import, Entity& entity) {
    Parameters& fields = entity.parameters;
    const DimensionNote note = igesDimNote(import, fields.integer(), NoteAnchor::Centre);
    const int leaderPointer = fields.integer();
    fields.skip(1); // the second leader
    const int firstPointer = fields.integer(), secondPointer = fields.integer();
    if (firstPointer <= 0) return RESULT_READING_ERROR;
    if (secondPointer <= 0) {
        Entity leader = import.file.read(leaderPointer, ENTITY_LEADER);
        convert(import, leader);
        return RESULT_READING_ERROR;
    }

    const DimensionLeader leader = igesDimLeader(import, leaderPointer);
    const WitnessLine first = igesDimWitness(import, firstPointer),
                      second = igesDimWitness(import, secondPointer);
    const LinearLayout layout = layOut(leader, first, second);
    const Vec3 textPoint = projectedOntoPlane(note.position, first.origin, second.origin, second.end);
    Owned<> dimension = newDimension(layout.type, "#", {first.origin, second.origin, second.end, textPoint},
                                     layout.slope * kDegreesPerRadian);
    if (dimension) setAngles(dimension.get(), layout, note.rotation);
    return igesMakeDim(import, entity, std::move(dimension), note, leader);
}

int igesAngularDim(Import& import, Entity& entity) {
    Parameters& fields = entity.parameters;
    DimensionNote note = igesDimNote(import, fields.integer(), NoteAnchor::Centre);
    if (import.settings.fromMacBravo)
        for (std::string& line : note.lines) std::ranges::replace(line, '~', kMacBravoSymbol);
    const int firstPointer = fields.integer(), secondPointer = fields.integer();
    const Vec3 vertex = fields.pointAt(0);
    fields.skip(1); // the radius of the leaders
    const DimensionLeader from = igesDimLeader(import, fields.integer());
    const DimensionLeader to = igesDimLeader(import, fields.integer());

    const WitnessLine first = sideOfAngle(import, firstPointer, vertex, from.tip);
    const WitnessLine second = sideOfAngle(import, secondPointer, vertex, to.tip);
    const Vec3 onArc = from.next - vertex;
    const bool reflex =
        angleBetween(from.tip - vertex, onArc) + angleBetween(to.tip - vertex, onArc) > kHalfTurn;
    const Vec3 textPoint = projectedOntoPlane(note.position, first.end, first.origin, second.end);
    Owned<> dimension =
        newDimension(reflex ? DXF_ANGULAR_3POINT : DXF_ANGULAR, "#",
                     {second.origin, first.origin, second.end, first.end, first.start, textPoint});
    return igesMakeDim(import, entity, std::move(dimension), note, to);
}

int igesDiameterDim(Import& import, Entity& entity) {
    Parameters& fields = entity.parameters;
    DimensionNote note = igesDimNote(import, fields.integer(), NoteAnchor::MiddleOfStart);
    for (std::string& line : note.lines)
        if (import.settings.fromMacBravo && line.starts_with('n')) line.front() = kMacBravoSymbol;
    const DimensionLeader first = igesDimLeader(import, fields.integer());
    const int secondPointer = fields.integer();
    const Vec3 centre = fields.pointAt(0);
    const DimensionLeader second = secondPointer > 0
                                       ? igesDimLeader(import, secondPointer)
                                       : DimensionLeader{.tip = 2 * centre - first.tip, .form = first.form};
    return igesMakeDim(import, entity,
                       newDimension(DXF_DIAMETER, "\xE2 #", {first.tip, second.tip, note.position}), note,
                       second);
}

int igesRadiusDim(Import& import, Entity& entity) {
    Parameters& fields = entity.parameters;
    const DimensionNote note = igesDimNote(import, fields.integer(), NoteAnchor::MiddleOfStart);
    const DimensionLeader leader = igesDimLeader(import, fields.integer());
    const Vec3 centre = fields.pointAt(0);
    return igesMakeDim(import, entity, newDimension(DXF_RADIUS, "R #", {centre, leader.tip, note.position}),
                       note, leader);
}

} // namespace iges
