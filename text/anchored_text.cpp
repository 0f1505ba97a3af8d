// The exports with which other modules make a text, describe it by attribute lists, and hang it on an anchor
// point.
#include "common/checked_math.h"
#include "common/matrix4.h"
#include "common/script_values.h"
#include "host/drawing.h"
#include "host/text_editing.h"
#include "text/copying.h"
#include "text/frame.h"
#include "text/layout.h"
#include "text/line_table.h"
#include "text/restyling.h"
#include "text/selection.h"
#include "text/soundness.h"
#include "text/styles.h"
#include "text/text_class.h"
#include "text/tokens.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <memory_resource>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace texts {

namespace {

// The arguments behind the named ones of an export; it is started there with va_start.
struct AttrList : Pinned {
    std::va_list arguments;

    ~AttrList() { va_end(arguments); }

    template <class T>
    T next() {
        return va_arg(arguments, T);
    }

    std::string_view nextText() {
        const char* chars = next<const char*>();
        return viewOf(chars, next<int>());
    }
};

double yScale(const TextObject& text) { return axisLength(text.transform, 1); }

// The paragraphs that new characters replaced, kept until the box that they give is known to be placeable.
class ReplacedParagraphs : Pinned {
public:
    ReplacedParagraphs() = default;
    ~ReplacedParagraphs() { freeDetached(first_); }

    // The characters may be the text's own, so the old paragraphs go last.
    void replaceChars(TextObject& text, std::string_view chars) {
        endEdit(text);
        const bool hadParagraphs = text.paraHead != nullptr;
        ensureParagraph(text);
        const StyleRun run{firstCharStyle(text), 0};
        ParaRec& para = addParagraph(text, nullptr, text.paraHead->paraStyle, chars, {&run, 1});
        ParaRec* const old = detachParagraphsBefore(text, para);
        // Only what the text had before the list is kept.
        if (replaced_ || !hadParagraphs)
            freeDetached(old);
        else
            first_ = old;
        replaced_ = true;
        limitParagraph(text, startOf(text));
    }

    void putBack(TextObject& text) {
        if (replaced_) putBackParagraphs(text, std::exchange(first_, nullptr));
    }

private:
    ParaRec* first_ = nullptr;
    bool replaced_ = false;
};

// Restyles the characters, answering 0 or the refusal of the value. The text restyles copies of its styles,
// which refuse a value as out of range; a failure after which the host has been told is a lack of memory.
int restyleChars(TextObject& text, const char* name, const OwnedValue& value) {
    return rethrowShortage(hostSetCharStyleAttr(&text, *OwnedValue::name(name), *value));
}

int setSize(TextObject& text, double worldSize) {
    double size = 0;
    if (hostSafeDivide(worldSize, yScale(text), &size) != 0) return ERR_RANGE;
    return restyleChars(text, "size", OwnedValue(size));
}

// One code of an attribute list with its values, taken out of the list before any is applied.
struct AttrSetting {
    int code;
    std::string_view chars;
    double real = 0;
    unsigned word = 0;
    Vec3 vectors[2]{};
    Matrix4 matrix{};
};

// Lists seldom hold more codes than this; room for them is made at once, on the stack, since most lists are
// read on every layout.
constexpr std::size_t kUsualSettings = 8;

using Settings = std::pmr::vector<AttrSetting>;

void readSettings(int code, AttrList& list, Settings& settings) {
    settings.reserve(kUsualSettings);
    for (; code != TEXT_ATTR_END; code = list.next<int>()) {
        // Made in place: a setting is large, and most lists are read on every layout.
        AttrSetting& setting = settings.emplace_back();
        setting.code = code;
        switch (code) {
        case TEXT_ATTR_CHARS:
        case TEXT_ATTR_FONT:         setting.chars = list.nextText(); break;
        case TEXT_ATTR_SIZE:         setting.real = list.next<double>(); break;
        case TEXT_ATTR_ANCHOR_CODE:  setting.word = list.next<unsigned>(); break;
        case TEXT_ATTR_ANCHOR_POINT: setting.vectors[0] = *list.next<const Vec3*>(); break;
        case TEXT_ATTR_AXES:         std::copy_n(list.next<const Vec3*>(), 2, setting.vectors); break;
        case TEXT_ATTR_FRAME:
        case TEXT_ATTR_UNBOXED:
        case TEXT_ATTR_ONE_RUN:      setting.word = list.next<int>() != 0; break;
        case TEXT_ATTR_TRANSFORM:    setting.matrix = *list.next<const Matrix4*>(); break;
        default:                     settings.pop_back(); break;
        }
    }
}

// The axes keep their lengths. What is not finite is left to the test of the whole text.
Matrix4 withAxes(const Matrix4& transform, const Vec3* axes) {
    Matrix4 turned = transform;
    const Vec3 directions[] = {axes[0], axes[1], cross(axes[0], axes[1])};
    for (int column = 0; column < 3; ++column) {
        const Vec3 axis = withLength(directions[column], axisLength(transform, column));
        for (int row = 0; row < 3; ++row) turned(row, column) = axis[row];
    }
    return turned;
}

void setAnchorBits(TextObject& text, std::uint32_t mask, std::uint32_t bits) {
    text.anchorCode = (text.anchorCode & ~mask) | (bits & mask);
}

// Re-anchoring replaces the origin, so a number there that is not finite would not be seen otherwise.
int setTransform(TextObject& text, const Matrix4& transform) {
    if (!allFinite(transform.elements)) return ERR_RANGE;
    text.transform = transform;
    return 0;
}

// Answers 0, or the refusal of a value.
int setAttr(TextObject& text, const AttrSetting& setting) {
    switch (setting.code) {
    case TEXT_ATTR_SIZE:         return setSize(text, setting.real);
    case TEXT_ATTR_FONT:         return restyleChars(text, "fontName", OwnedValue(setting.chars));
    case TEXT_ATTR_ANCHOR_CODE:  setAnchorBits(text, ~std::uint32_t{ANCHOR_UNBOXED}, setting.word); break;
    case TEXT_ATTR_ANCHOR_POINT: text.anchorPoint = setting.vectors[0]; break;
    case TEXT_ATTR_AXES:         text.transform = withAxes(text.transform, setting.vectors); break;
    case TEXT_ATTR_FRAME:        text.set(TEXT_FRAME_SHOWN, setting.word != 0); break;
    case TEXT_ATTR_UNBOXED:      setAnchorBits(text, ANCHOR_UNBOXED, setting.word != 0 ? ~0u : 0); break;
    case TEXT_ATTR_TRANSFORM:    return setTransform(text, setting.matrix);
    case TEXT_ATTR_ONE_RUN:      text.set(TEXT_ONE_RUN, setting.word != 0); break;
    }
    return 0;
}

void getChars(const TextObject& text, AttrList& list) {
    const std::string_view chars = firstChars(text);
    *list.next<const char**>() = chars.empty() ? "" : chars.data();
    *list.next<int*>() = static_cast<int>(chars.size());
}

void getAxes(const TextObject& text, Vec3* axes) {
    for (int column = 0; column < 2; ++column) axes[column] = columnOf(text.transform, column);
}

// False for a code that cannot be read.
bool getAttr(const TextObject& text, int code, AttrList& list) {
    switch (code) {
    case TEXT_ATTR_CHARS: getChars(text, list); break;
    case TEXT_ATTR_SIZE:
        *list.next<double*>() = styleLength(firstCharStyle(text), STYLE_SIZE) * yScale(text);
        break;
    case TEXT_ATTR_ANCHOR_CODE:
        *list.next<unsigned*>() = text.anchorCode & (ANCHOR_VERTICAL_MASK | ANCHOR_HORIZONTAL_MASK);
        break;
    case TEXT_ATTR_ANCHOR_POINT: *list.next<Vec3*>() = text.anchorPoint; break;
    case TEXT_ATTR_AXES:         getAxes(text, list.next<Vec3*>()); break;
    case TEXT_ATTR_FRAME:        *list.next<unsigned*>() = text.textFlags & TEXT_FRAME_SHOWN; break;
    case TEXT_ATTR_TRANSFORM:    *list.next<Matrix4*>() = text.transform; break;
    default:                     return false;
    }
    return true;
}

// Sizes the box to the first paragraph, and answers how far below its top the baseline lies.
double fitBoxToFirstParagraph(TextObject& text) {
    if (text.anchorCode & ANCHOR_UNBOXED) {
        const TextMeasure measure = measureChars(text, firstCharStyle(text), firstChars(text));
        text.boxWidth = measure.width;
        text.boxHeight = measure.ascent + measure.descent;
        return measure.ascent;
    }
    const GlyphBox box = oneRunBox(text);
    text.boxWidth = box.maxX + styleLength(text.textStyle, STYLE_LEFT_MARGIN) +
                    styleLength(text.textStyle, STYLE_RIGHT_MARGIN);
    text.boxHeight = box.maxY - box.minY;
    return box.maxY;
}

void Reanchor(TextObject& text) {
    const double baseline = fitBoxToFirstParagraph(text);
    Vec3 toOrigin{};
    switch (text.anchorCode & ANCHOR_HORIZONTAL_MASK) {
    case ANCHOR_CENTRE: toOrigin.x = -text.boxWidth / 2; break;
    case ANCHOR_RIGHT:  toOrigin.x = -text.boxWidth; break;
    }
    switch (text.anchorCode & ANCHOR_VERTICAL_MASK) {
    case ANCHOR_BOTTOM:   toOrigin.y = text.boxHeight; break;
    case ANCHOR_BASELINE: toOrigin.y = baseline; break;
    case ANCHOR_MIDDLE:   toOrigin.y = text.boxHeight / 2; break;
    }
    moveOriginTo(text, text.anchorPoint + transformDirection(text.transform, toOrigin));
    invalidateLines(text);
}

// Whether the settings restyle the characters: their size or their font.
bool restyles(std::span<const AttrSetting> settings) {
    return std::ranges::any_of(settings, [](const AttrSetting& setting) {
        return setting.code == TEXT_ATTR_SIZE || setting.code == TEXT_ATTR_FONT;
    });
}

// What an attribute list changes, kept so that a refused list can put it all back.
class TextSnapshot : Pinned {
public:
    TextSnapshot(const TextObject& text, bool withStyles)
        : placement_(placementOf(text)), flags_(text.textFlags & kKeptFlags), anchorCode_(text.anchorCode) {
        if (withStyles) styles_.emplace(text);
    }

    void putBack(TextObject& text, ReplacedParagraphs& replaced) {
        replaced.putBack(text);
        if (styles_) styles_->putBack(text);
        setPlacement(text, placement_);
        text.clear(kKeptFlags);
        text.set(flags_);
        text.anchorCode = anchorCode_;
        invalidateLines(text);
    }

private:
    BoxPlacement placement_;
    std::uint32_t flags_, anchorCode_;
    std::optional<StylesSnapshot> styles_;
};

// The styles that an attribute list leaves in a sound text: those that it held already, or the current
// ones, which are yet to be tried, for a new text and for one without paragraphs, which takes them. A new
// text whose characters stand in the current character style at its own size, since the style cannot take its
// size at the drawing's scale, is taken only when the list gives them a size.
enum class Styles { kHeld, kCurrent, kStandIn };

bool setsSize(std::span<const AttrSetting> settings) {
    return std::ranges::any_of(settings,
                               [](const AttrSetting& setting) { return setting.code == TEXT_ATTR_SIZE; });
}

// All or nothing: a value that a style refuses, or a list that would leave the text unsound, leaves it as
// it was and answers false.
bool applyAttrList(TextObject& text, int code, AttrList& list, Styles styles) {
    // With slack for the alignment of the first setting.
    std::array<std::byte, (kUsualSettings + 1) * sizeof(AttrSetting)> room;
    std::pmr::monotonic_buffer_resource stack(room.data(), room.size());
    Settings settings(&stack);
    readSettings(code, list, settings);
    if (styles == Styles::kStandIn && !setsSize(settings)) return false;
    TextSnapshot snapshot(text, restyles(settings));
    ReplacedParagraphs replaced;
    int refusal = 0;
    try {
        for (auto setting = settings.begin(); setting != settings.end() && refusal == 0; ++setting) {
            if (setting->code == TEXT_ATTR_CHARS)
                replaced.replaceChars(text, setting->chars);
            else
                refusal = setAttr(text, *setting);
        }
        if (refusal == 0) Reanchor(text);
    } catch (const CurrentCharStyleBeyondRange&) { // new characters in a text without paragraphs
        refusal = ERR_RANGE;
    } catch (...) {
        snapshot.putBack(text, replaced);
        throw;
    }
    if (refusal == 0 && (styles == Styles::kHeld ? staysSound(text) : isSound(text))) {
        settleHeight(text);
        return true;
    }
    snapshot.putBack(text, replaced);
    return false;
}

// The first paragraph of a new text, in the current styles, and which of them the text holds.
Styles addFirstParagraph(TextObject& text) {
    try {
        ensureParagraph(text);
        return Styles::kCurrent;
    } catch (const CurrentCharStyleBeyondRange&) {
        const StyleRun run{interned(copyOf(styleCurrentChar())), 0};
        const ScopeExit release([&] { styleRelease(run.style); });
        addParagraph(text, nullptr, nullptr, {}, {&run, 1});
        return Styles::kStandIn;
    }
}

// A new text has no margins or indents. Its styles are the host's current ones, each given its zeros on one
// copy, as setting them one by one would leave them. No style refuses a length of 0, so a setting that fails
// has run out of memory.
Owned<TextObject> makeBareText(Styles& styles) {
    static constexpr const char* kMargins[] = {"topMargin", "bottomMargin", "rightMargin", "leftMargin"};
    static constexpr const char* kIndents[] = {"leftIndent", "rightIndent", "firstLineIndent"};
    Owned<TextObject> text = newTextAt({});
    styles = addFirstParagraph(*text);
    const OwnedValue zero(0.0);
    if (restyle(text->textStyle, kMargins, *zero) != 0 ||
        restyle(text->paraHead->paraStyle, kIndents, *zero) != 0)
        throw std::bad_alloc();
    return text;
}

} // namespace

} // namespace texts

using namespace texts;

TextObject* textMake(int code, ...) {
    AttrList list;
    va_start(list.arguments, code);
    return guarded(nullptr, [&] {
        Styles styles = Styles::kCurrent;
        Owned<TextObject> text = makeBareText(styles);
        return applyAttrList(*text, code, list, styles) ? text.release() : nullptr;
    });
}

int textSetAttr(TextObject* text, ...) {
    AttrList list;
    va_start(list.arguments, text);
    return guarded(int{ERR_FAILED}, [&] {
        const Styles styles = text->paraHead ? Styles::kHeld : Styles::kCurrent;
        return applyAttrList(*text, list.next<int>(), list, styles) ? 0 : int{ERR_RANGE};
    });
}

void textGetAttr(TextObject* text, ...) {
    AttrList list;
    va_start(list.arguments, text);
    while (getAttr(*text, list.next<int>(), list)) continue;
}

void textCorners(TextObject* text, Vec3 corners[4], const double margins[2]) {
    const GlyphBox box = oneRunBox(*text);
    const double left = box.minX - margins[0], right = box.maxX + margins[0];
    const double top = margins[1], bottom = -text->boxHeight - margins[1];
    const Vec3 local[] = {{left, top, 0}, {right, top, 0}, {right, bottom, 0}, {left, bottom, 0}};
    for (int index = 0; index < 4; ++index) corners[index] = transformPoint(text->transform, local[index]);
}

void textDraw(TextObject* text) {
    if (hostGetDrawContext()->textMode == kSkipTexts) return;
    double x = 0;
    guarded([&] { drawChars(*text, firstCharStyle(*text), firstChars(*text), &x, oneRunBox(*text).maxY); });
}
