// A text's attributes for scripts, from its box and from its styles, and the property list that shows them.
#include "text/attributes.h"

#include "common/attributes.h"
#include "common/guards.h"
#include "common/matrix4.h"
#include "common/script_values.h"
#include "host/drawing.h"
#include "text/copying.h"
#include "text/frame.h"
#include "text/layout.h"
#include "text/line_table.h"
#include "text/restyling.h"
#include "text/soundness.h"
#include "text/styles.h"
#include "text/text_class.h"

#include <optional>

namespace texts {

namespace {

// The ids for origin.x, origin.y and origin.z have no case of their own in getTextAttr or
// setTextAttr, so those keys go on to the parent class. Setting "string" does the same, while
// getting it is answered here.
constexpr AttrTableEntry kBoxAttributes[] = {
    {ATTR_ORIGIN, "origin", "3W"},    {ATTR_ORIGIN_X, "origin.x", "R"}, {ATTR_ORIGIN_Y, "origin.y", "R"},
    {ATTR_ORIGIN_Z, "origin.z", "R"}, {ATTR_WIDTH, "width", "R"},       {ATTR_HEIGHT, "height", "R"},
    {ATTR_STRING, "string", "S"},
};

// Each key doubles as the name of the style attribute that holds the margin: fillProperties hands
// it to styleValue as it stands, so a key changed here must also be one that the style knows.
constexpr AttrTableEntry kMarginAttributes[] = {
    {ATTR_TOP_MARGIN, "topMargin", "R"},
    {ATTR_BOTTOM_MARGIN, "bottomMargin", "R"},
    {ATTR_LEFT_MARGIN, "leftMargin", "R"},
    {ATTR_RIGHT_MARGIN, "rightMargin", "R"},
};

// The ids under which the property list shows what the styles hold.
constexpr int kFontProperty = 1;
constexpr int kSizeProperty = 2;
// All four margins are shown under this one id and are told apart by their keys.
constexpr int kMarginProperty = 15;

AttrTable attrTable = 0;

// Relies on the four margin ids being consecutive in TextAttrId, 7 to 10. An id put between them
// would be taken for a margin. The 0 of an unknown key is not one.
bool isMargin(int id) { return id >= ATTR_TOP_MARGIN && id <= ATTR_RIGHT_MARGIN; }

// Starts from the present placement and replaces one part of it, so an id other than these three
// gives it back unchanged. A negative length counts by its size: a width of -5 becomes 5.
BoxPlacement placementWith(const TextObject& text, int id, const AttrValue& value) {
    BoxPlacement placement = placementOf(text);
    if (id == ATTR_ORIGIN) moveOriginTo(placement.transform, value.point());
    if (id == ATTR_WIDTH) placement.width = std::abs(value.real);
    if (id == ATTR_HEIGHT) placement.height = std::abs(value.real);
    return placement;
}

// A value that would leave the text unsound is out of range, and changes nothing.
int setBoxAttr(TextObject& text, int id, const AttrValue& value) {
    const BoxPlacement before = placementOf(text), placement = placementWith(text, id, value);
    if (!placeSoundly(text, placement)) return ERR_RANGE;
    // The text must have its old placement while the host erases it, and takes the new one only
    // once the change has begun.
    setPlacement(text, before);
    hostEraseObject(&text);
    hostBeginObjectChange(&text, 1);
    setPlacement(text, placement);
    int refusal = 0;
    try {
        // Only a new height can be refused at this point. The height is settled only when there is
        // no refusal, so a refused change has just the placement to put back.
        refusal = id == ATTR_HEIGHT ? CentreOneLine(text, text.boxHeight) : 0;
        if (refusal == 0) settleHeight(text);
    } catch (...) {
        // Without this, a failure half way would leave the new box with a height that was not
        // settled. The exception then goes on to setTextAttr, whose guard answers it.
        setPlacement(text, before);
        invalidateLines(text);
        throw;
    }
    if (refusal != 0) setPlacement(text, before);
    invalidateLines(text);
    if (refusal == 0) hostUpdateObject(&text, 1);
    return refusal;
}

// Null when the style has no such attribute.
OwnedValue styleValue(StyleRecord* style, const char* name) {
    ScriptValue value;
    // The message's own answer is dropped, so callers judge by the value alone, and supply a
    // default or leave the attribute out.
    styleAttrMessage(style, CM_GET_ATTR, OwnedValue::name(name).get(), &value, 0);
    return OwnedValue::adopt(value);
}

// Empty and 0 where the runs differ.
struct CommonFont {
    std::string name;
    double size = 0;
};

CommonFont fontOf(StyleRecord* style) {
    return {std::string(textOf(*styleValue(style, "fontName")).value_or("")),
            realOf(*styleValue(style, "size")).value_or(0)};
}

// Takes the first run's font and clears whatever a later run contradicts, name and size
// separately. Sizes 12, 12 and 14 give 0, and a cleared part is never filled again. Every
// paragraph needs at least one run, as the first is read unchecked.
CommonFont commonFont(const TextObject& text) {
    if (!text.paraHead) return {};
    CommonFont common = fontOf(text.paraHead->runs.items[0].style);
    for (const ParaRec* para = text.paraHead; para; para = text.after(para)) {
        for (const StyleRun& run : para->runs.all()) {
            const CommonFont font = fontOf(run.style);
            if (font.name != common.name) common.name.clear();
            if (font.size != common.size) common.size = 0;
        }
    }
    return common;
}

} // namespace

void registerTextAttributes() {
    registerAttributes(attrTable, kBoxAttributes);
    registerAttributes(attrTable, kMarginAttributes);
}

int lookUpForSet(const ScriptValue& key, const ScriptValue& value, AttrValue& converted) {
    return hostLookupAttrForSet(attrTable, key, value, converted);
}

int getTextAttr(TextObject& text, const ScriptValue& key, ScriptValue& result) {
    const int id = hostLookupAttrForGet(attrTable, key);
    // The text keeps no margins itself, so its style answers the request, key and all.
    if (isMargin(id)) return styleAttrMessage(text.textStyle, CM_GET_ATTR, &key, &result, 0);
    const auto answer = [&](const AttrValue& value) {
        return hostReturnAttrValue(attrTable, id, result, value);
    };
    switch (id) {
    case ATTR_ORIGIN: return answer(columnOf(text.transform, 3));
    case ATTR_WIDTH:  return answer(text.boxWidth);
    case ATTR_HEIGHT: return answer(text.boxHeight);
    // The string is a temporary that lives until the return statement is done, so the view of it
    // stays valid while the answer is made.
    case ATTR_STRING: return answer(std::string_view(TextToString(text, LineEnds::Paragraphs)));
    default:          return passToParent(text, CM_GET_ATTR, &key, &result);
    }
}

// A lack of memory is answered with ERR_FAILED once the host has been told, as the text's edits and restyles
// answer it, so that the caller tells it from a key that the text does not have.
int setTextAttr(TextObject& text, const ScriptValue& key, const ScriptValue& value) {
    return guarded(int{ERR_FAILED}, [&] {
        AttrValue converted;
        const int id = lookUpForSet(key, value, converted);
        if (id == ERR_FAILED) return int{ERR_FAILED};
        if (id == ATTR_ORIGIN || id == ATTR_WIDTH || id == ATTR_HEIGHT)
            return setBoxAttr(text, id, converted);
        // Box attributes have returned by now, because setBoxAttr erases the text itself, and only
        // after the new placement has been found sound.
        hostEraseObject(&text);
        if (isMargin(id)) return setTextStyleAttr(text, key, value);
        return passToParent(text, CM_SET_ATTR, &key, &value);
    });
}

int fillProperties(TextObject& text) {
    hostAddCommonAttrs(&text, COMMON_ATTR_ALL & ~(COMMON_ATTR_LINE_FONT | COMMON_ATTR_LINE_WEIGHT));
    hostAddAttrPoint(ATTR_ORIGIN, "origin", columnOf(text.transform, 3), 1);
    hostAddAttrLength(ATTR_WIDTH, "width", text.boxWidth, 1);
    hostAddAttrLength(ATTR_HEIGHT, "height", text.boxHeight, 1);
    for (const AttrTableEntry& margin : kMarginAttributes)
        if (const std::optional<double> length = realOf(*styleValue(text.textStyle, margin.key)))
            hostAddAttrLength(kMarginProperty, margin.key, *length, 1);
    const CommonFont font = commonFont(text);
    // Runs of different sizes give 0, and then no size is shown; the font is listed even when its
    // name is empty. At a display scale of 2, a size of 12 shows as 24.
    if (font.size != 0) hostAddAttrSize(kSizeProperty, "size", font.size * displayScale(&text), 0);
    hostAddAttrString(kFontProperty, "font", font.name.c_str(), static_cast<int>(font.name.size()), 0);
    return 0;
}

} // namespace texts
