// The module `style`. Records are host blocks, so that one left over shows as any other leak does.
#include "host/style.h"

#include "host/alerts.h"

#include "common/script_values.h"
#include "common/streams.h"
#include "standin/orvane/session.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <numbers>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

enum Level : std::uint8_t { kTextLevel = 1, kParaLevel = 2, kCharLevel = 3 };

// A code is its level times 256, plus a place counted from 1.
constexpr int levelOf(int code) { return code >> 8; }
constexpr std::size_t slotOf(int code) { return static_cast<std::size_t>((code & 0xFF) - 1); }

constexpr std::size_t kSlotCount = slotOf(STYLE_RIGHT_INDENT) + 1;
constexpr std::size_t kMaxFontName = 63;
constexpr double kLongest = 1e12; // sums of many such lengths still fit a float
constexpr double kMaxShear = 4;
constexpr double kUprightTolerance = 1e-3; // files give a right angle with few digits

constexpr double kDefaultSize = 12.0 / 72;
constexpr std::string_view kDefaultFont = "Arial";

struct Attribute {
    std::string_view name;
    StyleCode code{};
    double least = -kLongest, most = kLongest;
    bool isWhole = false;

    bool accepts(double value) const {
        return value >= least && value <= most && (!isWhole || value == std::floor(value));
    }
};

// An attribute of the shared table with its range: lengths and the slant take ±kLongest.
constexpr Attribute withRange(const StyleAttributeName& named) {
    Attribute attribute{named.name, named.code};
    switch (named.code) {
    case STYLE_ALIGNMENT: attribute = {named.name, named.code, ALIGN_LEFT, ALIGN_JUSTIFIED, true}; break;
    case STYLE_SIZE:      attribute.least = 0; break;
    case STYLE_FACE:      attribute = {named.name, named.code, 0, 0xFFFF, true}; break;
    default:              break;
    }
    return attribute;
}

constexpr auto kAttributes = [] {
    std::array<Attribute, std::size(kStyleAttributes)> all{};
    std::ranges::transform(kStyleAttributes, all.begin(), withRange);
    return all;
}();

struct Contents {
    std::uint8_t level;
    std::array<double, kSlotCount> numbers;
    std::array<char, kMaxFontName + 1> fontName; // padded with zeros

    bool operator==(const Contents&) const = default;

    bool has(int code) const { return levelOf(code) == level && slotOf(code) < kSlotCount; }
    double number(int code) const { return has(code) ? numbers[slotOf(code)] : 0; }
    std::string_view font() const { return fontName.data(); }

    void setFont(std::string_view name) {
        fontName = {};
        name.substr(0, name.find('\0')).copy(fontName.data(), kMaxFontName);
    }

    // The one test of a sound style: its level, every number finite, and each attribute within its range. A
    // change of one attribute keeps it with a test of what it changes (keepsSound).
    bool isSound() const {
        const auto finite = [](double value) { return std::isfinite(value); };
        const auto inRange = [&](const Attribute& a) { return a.accepts(number(a.code)); };
        return level >= kTextLevel && level <= kCharLevel && std::ranges::all_of(numbers, finite) &&
               std::ranges::all_of(kAttributes, inRange);
    }
};

struct HashContents {
    std::size_t operator()(const Contents& contents) const {
        std::size_t hash = std::hash<std::string_view>()(contents.font()) + contents.level;
        for (const double number : contents.numbers) hash = hash * 31 + std::hash<double>()(number);
        return hash;
    }
};

// The host counts script values and lists in the header; `references` counts the holders that styleAddRef
// knows, of which there can be far more than a byte holds.
struct Style : StyleRecord {
    int references;
    bool shared;
    mutable Contents stored;

    // The size is kept in the header, where its users change it.
    const Contents& contents() const {
        if (stored.level == kCharLevel) stored.numbers[slotOf(STYLE_SIZE)] = size();
        return stored;
    }
};

struct Module {
    ClassId classId = 0;
    std::array<Style, 3> current{};
    std::unordered_map<Contents, Style*, HashContents> shared;
};

// The styles of the object being streamed. A record is the number of an earlier one, or 0 and a description.
struct StreamedStyles {
    std::unordered_map<Contents, std::uint32_t, HashContents> written;
    std::vector<Contents> read;
};

Module& module = *new Module; // never destroyed: texts may outlive this module's statics
StreamedStyles streamed;

Style& styleOf(StyleRecord* record) { return static_cast<Style&>(*record); }
const Contents& contentsOf(const StyleRecord* record) {
    return static_cast<const Style*>(record)->contents();
}

void fill(Style& style, const Contents& contents) {
    style.classId = module.classId;
    style.stored = contents;
    style.setSize(contents.number(STYLE_SIZE));
}

Style* makeStyle(const Contents& contents) {
    Style* style = allocateBlock<Style>();
    if (style) fill(*style, contents);
    return style;
}

void stopSharing(Style& style) {
    if (std::exchange(style.shared, false)) module.shared.erase(style.contents());
}

void freeIfUnused(Style* style) {
    if (style->references > 0 || style->refCount > 0) return;
    stopSharing(*style);
    hostUnregisterObject(style);
    freeBlock(style);
}

const Attribute* attributeOf(const Style& style, const ScriptValue& key) {
    const Attribute* found = std::ranges::find(kAttributes, textOf(key).value_or(""), &Attribute::name);
    return found != std::end(kAttributes) && style.stored.has(found->code) ? found : nullptr;
}

int getAttribute(const Style& style, const ScriptValue& key, ScriptValue& value) {
    const Attribute* attribute = attributeOf(style, key);
    if (!attribute) return ERR_UNDEFINED;
    const Contents& contents = style.contents();
    if (attribute->code == STYLE_FONT_NAME)
        hostMakeStringValue(value, contents.font().data(), static_cast<int>(contents.font().size()));
    else if (attribute->isWhole)
        hostMakeIntValue(value, static_cast<int>(contents.number(attribute->code)));
    else
        hostMakeRealValue(value, contents.number(attribute->code));
    return OP_OK;
}

constexpr const Attribute& kSizeAttribute = kAttributes[10];
static_assert(kSizeAttribute.code == STYLE_SIZE);

// Whether a sound record stays sound with one attribute changed. Each number has its own range and bears on
// no other, and the font's name has none. A character style's size is also changed in the header, by its
// users, without a test: every change of such a style tests it too, as a test of the whole record would.
bool keepsSound(const Style& style, const Attribute& attribute, std::optional<double> number) {
    if (number && !attribute.accepts(*number)) return false;
    return style.stored.level != kCharLevel || attribute.code == STYLE_SIZE ||
           kSizeAttribute.accepts(style.size());
}

// A shared record is held by every text of equal style, which would change untold and untried: only the
// current styles and private copies take a change. A change tests what it changes, not the whole record.
int setAttribute(Style& style, const ScriptValue& key, const ScriptValue& value) {
    const Attribute* attribute = attributeOf(style, key);
    if (!attribute) return ERR_UNDEFINED;
    if (style.shared) {
        hostPostAlert(0, "TA style that texts share cannot be changed: restyle the text instead.", nullptr);
        return OP_FAILED;
    }
    if (attribute->code == STYLE_FONT_NAME) {
        const std::optional<std::string_view> name = textOf(value);
        if (!name) return ERR_TYPE;
        if (!keepsSound(style, *attribute, std::nullopt)) return ERR_RANGE;
        style.stored.setFont(*name);
        return OP_OK;
    }
    if (!value.isNumber()) return ERR_TYPE;
    const double number = *realOf(value);
    if (!keepsSound(style, *attribute, number)) return ERR_RANGE;
    style.stored.numbers[slotOf(attribute->code)] = number;
    if (attribute->code == STYLE_SIZE) style.setSize(number);
    return OP_OK;
}

int styleProc(Style* style, int message, MessageArg a, MessageArg b, MessageArg) {
    switch (message) {
    case CM_CREATE:
    case CM_STREAM:   return -1;
    case CM_DESTROY:
    case CM_DISPOSE:  return freeIfUnused(style), 0;
    case CM_GET_ATTR: return getAttribute(*style, *a.as<const ScriptValue>(), *b.as<ScriptValue>());
    case CM_SET_ATTR: return setAttribute(*style, *a.as<const ScriptValue>(), *b.as<const ScriptValue>());
    default:          return 0;
    }
}

// A lack of memory is answered with ERR_FAILED once the host has been told, so that a caller tells it from a
// refusal, which is any other answer but 0.
int styleClassProc(ObjectHeader* style, int message, MessageArg a, MessageArg b, MessageArg c) noexcept {
    return guarded(int{ERR_FAILED}, [&] { return styleProc(static_cast<Style*>(style), message, a, b, c); });
}

double shearOf(const Contents& contents) {
    const double slant = contents.number(STYLE_SLANT);
    if (std::abs(std::remainder(slant, std::numbers::pi / 2)) < kUprightTolerance) return 0;
    return std::clamp(1 / std::tan(slant), -kMaxShear, kMaxShear);
}

int streamContents(ObjectStream* stream, Contents& contents) {
    StreamTotal total;
    auto nameLength = static_cast<std::uint8_t>(contents.font().size());
    total += hostStreamFields(stream, "b*db", &contents.level, int{kSlotCount}, contents.numbers.data(),
                              &nameLength);
    if (nameLength > kMaxFontName) return -1;
    std::string name(contents.fontName.data(), nameLength);
    total += hostStreamFields(stream, "*c", int{nameLength}, name.data());
    contents.setFont(name);
    return contents.isSound() ? total.result() : -1;
}

// What new texts get until a user changes it, and again once the stand-in is reset.
void setDefaultCurrentStyles() {
    for (const Level level : {kTextLevel, kParaLevel, kCharLevel}) {
        Contents contents{.level = level};
        if (level == kCharLevel) {
            contents.numbers[slotOf(STYLE_SIZE)] = kDefaultSize;
            contents.setFont(kDefaultFont);
        }
        fill(module.current[level - 1], contents);
        module.current[level - 1].refCount = kNeverCounted;
    }
}

} // namespace

void styleInit() {
    if (module.classId) return;
    module.classId = hostRegisterClass("style", 0, styleClassProc, 0);
    setDefaultCurrentStyles();
    standin::onReset(setDefaultCurrentStyles);
}

void styleAddRef(StyleRecord* style) {
    if (style) ++styleOf(style).references;
}

void styleRelease(StyleRecord* style) {
    if (!style) return;
    if (--styleOf(style).references < 0)
        hostReportInternalError("A style is released more often than counted");
    freeIfUnused(&styleOf(style));
}

void styleCopy(const StyleRecord* style, StyleRecord** copy) { *copy = makeStyle(contentsOf(style)); }

// Without memory for the table, the copy is let go of all the same, as its caller handed it over.
StyleRecord* styleIntern(StyleRecord* copy) {
    Style* shared = nullptr;
    try {
        shared = module.shared.try_emplace(contentsOf(copy), &styleOf(copy)).first->second;
    } catch (const std::bad_alloc&) {
        styleRelease(copy);
        throw;
    }
    shared->shared = true;
    styleAddRef(shared);
    styleRelease(copy);
    return shared;
}

StyleRecord* styleInternText(StyleRecord* copy) { return styleIntern(copy); }

int styleEqual(const StyleRecord* a, const StyleRecord* b) { return contentsOf(a) == contentsOf(b); }

StyleRecord* styleCurrentText() { return &module.current[kTextLevel - 1]; }
StyleRecord* styleCurrentPara() { return &module.current[kParaLevel - 1]; }
StyleRecord* styleCurrentChar() { return &module.current[kCharLevel - 1]; }

const double* styleGetAttr(const StyleRecord* style, int code, int, int, int) {
    static constexpr double kNone = 0;
    const Contents& contents = contentsOf(style);
    return contents.has(code) ? &contents.numbers[slotOf(code)] : &kNone;
}

int styleGetCharProp(const StyleRecord* style, int code, int, int) {
    if (code != STYLE_ALIGNMENT && code != STYLE_FACE) return 0;
    const Contents& contents = contentsOf(style);
    const int value = static_cast<int>(contents.number(code));
    return code == STYLE_FACE && shearOf(contents) != 0 ? value | FACE_ITALIC : value;
}

void styleGetFont(const StyleRecord* style, StyleFont* font) {
    const Contents& contents = contentsOf(style);
    *font = {.size = contents.number(STYLE_SIZE),
             .face = static_cast<std::uint32_t>(contents.number(STYLE_FACE)) & (FACE_BOLD | FACE_ITALIC),
             .shear = static_cast<float>(shearOf(contents)),
             .name = contents.font().data(),
             .nameLength = static_cast<std::int16_t>(contents.font().size())};
}

int styleAttrMessage(StyleRecord* style, int message, const ScriptValue* key, ScriptValue* value, int) {
    return sendMessage(style, message, key, value);
}

void styleStreamBegin(ObjectStream*) { streamed = {}; }
void styleStreamEnd(ObjectStream*) { streamed = {}; }

int styleWrite(const StyleRecord* style, ObjectStream* stream) {
    Contents contents = contentsOf(style);
    const auto [entry, isNew] =
        streamed.written.try_emplace(contents, static_cast<std::uint32_t>(streamed.written.size() + 1));
    std::uint32_t earlier = isNew ? 0 : entry->second;
    StreamTotal total;
    total += hostStreamFields(stream, "l", &earlier);
    if (isNew) total += streamContents(stream, contents);
    return total.result();
}

StyleRecord* styleRead(ObjectStream* stream) {
    std::uint32_t earlier = 0;
    if (hostStreamFields(stream, "l", &earlier) < 0 || earlier > streamed.read.size()) return nullptr;
    if (earlier > 0) return makeStyle(streamed.read[earlier - 1]);
    Contents contents{};
    if (streamContents(stream, contents) < 0) return nullptr;
    return makeStyle(streamed.read.emplace_back(contents));
}
