// The label of a dimension.
#include "dimensions/label.h"

#include "common/objects.h"
#include "dimensions/geometry.h"
#include "dimensions/line_items.h"
#include "dimensions/soundness.h"

namespace dimensions {
namespace {

// Sizes this close differ by the rounding of the text's axes. Setting one makes a new style, which is slow.
constexpr double kSameSize = 1e-12;

// A size that a text takes at any drawing scale, for a label that the current character style cannot make.
constexpr double kPlainLabelSize = 0.125;

// A segment that approaches an edge of the box more slowly runs along it.
constexpr double kLeastApproach = 1e-30;

bool spanPlane(const TextAxes& axes) { return std::isnormal(lengthSquared(cross(axes.x, axes.y))); }

Vec3 edgeOf(const TextBox& box, std::size_t index) { return box[(index + 1) % box.size()] - box[index]; }

// The plane that holds an edge and a direction.
Plane wallOf(const TextBox& box, std::size_t index, const Vec3& direction) {
    Plane wall;
    hostPlaneThroughPoint(box[index], cross(edgeOf(box, index), direction), wall);
    return wall;
}

// As the plan shows it, whatever view the drawing is seen in: the view is not stored, and the lines that this
// cuts are what a load lays out again, so a dimension is laid out alike in every view it is changed or read
// in. Seen edge on, the box would hide its whole plane, so it is then looked at squarely.
bool covers(const TextBox& box, const Vec3& normal, const Vec3& point) {
    const Vec3 sight = std::abs(dot(kZAxis, unit(normal))) > kNegligible ? kZAxis : normal;
    std::size_t wallsPassed = 0;
    for (std::size_t i = 0; i < box.size(); ++i) wallsPassed += heightAbove(wallOf(box, i, sight), point) > 0;
    return wallsPassed == 0 || wallsPassed == box.size();
}

} // namespace

TextAxes TextAxes::operator-() const { return {-x, -y}; }

void setLabel(MeztorRec& dimension, TextObject* text) {
    release(dimension.textObject);
    dimension.textObject = retain(text);
}

Owned<TextObject> copyOfLabel(TextObject* text, LabelCopy kind) {
    ObjectHeader* made = nullptr;
    const auto duplicate = kind == LabelCopy::inItsPlace ? hostDuplicateKeepingIds : hostDuplicateObject;
    if (duplicate(text, &made) != 0) throw ToldShortage();
    Owned<TextObject> copy(static_cast<TextObject*>(made));
    Vec3 point{};
    unsigned anchor = 0;
    textGetAttr(text, TEXT_ATTR_ANCHOR_POINT, &point, TEXT_ATTR_ANCHOR_CODE, &anchor, TEXT_ATTR_END);
    setTextAttrs(copy.get(), TEXT_ATTR_ANCHOR_POINT, &point, TEXT_ATTR_ANCHOR_CODE, anchor, TEXT_ATTR_END);
    return copy;
}

namespace {

// A centred one-run text, in the current character style or at a size of its own.
TextObject* newLabel(std::optional<double> size = std::nullopt) {
    return textMake(TEXT_ATTR_ANCHOR_CODE, LABEL_CENTRE, TEXT_ATTR_ONE_RUN, 1,
                    size ? TEXT_ATTR_SIZE : TEXT_ATTR_END, size.value_or(0), TEXT_ATTR_END);
}

} // namespace

TextObject* makeLabel() {
    if (TextObject* text = newLabel()) return text;
    // textMake does not say why it refused. A paragraph in the current styles, added to a plain text, does: a
    // range refusal says that the current character style cannot be drawn at the drawing's scale; any other
    // answer, that memory ran out.
    Owned<TextObject> plain(newLabel(kPlainLabelSize));
    ParaRec* added = nullptr;
    if (!plain || textAddParagraph(plain.get(), nullptr, nullptr, "", 0, nullptr, 0, &added) != ERR_RANGE)
        return nullptr;
    ++PlainLabelWatch::made;
    return plain.release();
}

double labelSize(const MeztorRec& dimension) {
    double size = dimension.textSize;
    if (dimension.textObject) textGetAttr(dimension.textObject, TEXT_ATTR_SIZE, &size, TEXT_ATTR_END);
    return size;
}

std::string_view labelChars(const MeztorRec& dimension) {
    const char* chars = "";
    int length = 0;
    if (dimension.textObject)
        textGetAttr(dimension.textObject, TEXT_ATTR_CHARS, &chars, &length, TEXT_ATTR_END);
    return {chars, static_cast<std::size_t>(length)};
}

void readLabelSize(MeztorRec& dimension) { dimension.textSize = narrowed(labelSize(dimension)); }

void resetLabel(MeztorRec& dimension) {
    const double size = labelSize(dimension);
    dimension.textSize = narrowed(size);
    setTextAttrs(dimension.textObject, TEXT_ATTR_TRANSFORM, &kIdentityMatrix, TEXT_ATTR_END);
    if (std::abs(labelSize(dimension) - size) > kSameSize * size)
        setTextAttrs(dimension.textObject, TEXT_ATTR_SIZE, size, TEXT_ATTR_END);
}

std::optional<double> transformLabel(MeztorRec& dimension, const Matrix4& matrix) {
    ObjectHeader* transformed = nullptr;
    if (hostTransformObject(dimension.textObject, matrix, &transformed, kNoFeedback) != 0)
        return std::nullopt;
    const double factor = length(columnOf(matrix, 1));
    for (float* size : {&dimension.textSize, &dimension.arrowprefsize, &dimension.arrowprefwidth,
                        &dimension.arrowprefptsize, &dimension.arrowprefdtsize})
        *size = narrowed(*size * factor);
    return factor;
}

// A text that refuses a size keeps the one that it had; one that takes it keeps it as a float.
bool setLabelSize(MeztorRec& dimension, double size) {
    if (dimension.textObject) {
        setTextAttrs(dimension.textObject, TEXT_ATTR_SIZE, size, TEXT_ATTR_END);
        if (!labelHasSize(dimension, size)) return false;
    }
    dimension.textSize = narrowed(size);
    return true;
}

bool labelHasSize(const MeztorRec& dimension, double size) {
    return std::abs(labelSize(dimension) - size) <= kFloatSize * std::abs(size);
}

void placeLabel(const MeztorRec& dimension, const Vec3& point, LabelAnchor anchor, const TextAxes& axes) {
    setTextAttrs(dimension.textObject, TEXT_ATTR_ANCHOR_POINT, &point, TEXT_ATTR_ANCHOR_CODE,
                 unsigned{anchor}, spanPlane(axes) ? TEXT_ATTR_AXES : TEXT_ATTR_END, &axes, TEXT_ATTR_END);
}

void moveLabel(const MeztorRec& dimension, const Vec3& point) {
    setTextAttrs(dimension.textObject, TEXT_ATTR_ANCHOR_POINT, &point, TEXT_ATTR_END);
}

TextBox labelBox(const MeztorRec& dimension, double marginX, double marginY) {
    const double margins[] = {marginX, marginY};
    TextBox box;
    textCorners(dimension.textObject, box.data(), margins);
    return box;
}

TextBox labelBox(const MeztorRec& dimension) {
    return labelBox(dimension, dimension.textSize / 2.0, dimension.textSize / 2.0);
}

// Measured with the text at the origin: far from it the corners round, and the answer would depend on where
// the text stood before.
double labelExtent(const MeztorRec& dimension, double factor) {
    Vec3 anchor{};
    textGetAttr(dimension.textObject, TEXT_ATTR_ANCHOR_POINT, &anchor, TEXT_ATTR_END);
    moveLabel(dimension, {});
    const TextBox box = labelBox(dimension, 0, 0);
    moveLabel(dimension, anchor);
    const bool framed = dimension.dimstyle == STYLE_BOXED || dimension.dimstyle == STYLE_UNDERLINED;
    return std::max(distance(box[0], box[3]), distance(box[1], box[2])) * factor +
           (framed ? dimension.textSize / 2.0 : 0);
}

// The walls face outwards. The last one that the segment passes inwards is the one through which it enters.
Vec3 cutAtBox(const TextBox& box, const Vec3& from, const Vec3& to) {
    const Vec3 normal = cross(box[2] - box[1], box[0] - box[1]);
    if (covers(box, normal, from)) return from;

    double entry = -1;
    for (std::size_t i = 0; i < box.size(); ++i) {
        const Plane wall = wallOf(box, i, normal);
        const double approach = dot(wall.normal, to - from);
        if (approach > -kLeastApproach) continue;
        if (const double t = -heightAbove(wall, from) / approach; t <= 1) entry = std::max(entry, t);
    }
    return entry > 0 ? lerp(from, to, entry) : to;
}

void addFrameLines(MeztorRec& dimension, const TextBox& box) {
    if (dimension.dimstyle == STYLE_UNDERLINED) addPlainLine(dimension, box[2], box[3]);
    if (dimension.dimstyle != STYLE_BOXED) return;
    for (std::size_t i = 0; i < box.size(); ++i) addPlainLine(dimension, box[i], box[(i + 1) % box.size()]);
}

} // namespace dimensions
