// The attributes and the property list that all dimensions have.
#include "dimensions/attributes.h"

#include "common/script_values.h"
#include "common/vec3.h"
#include "dimensions/label.h"
#include "dimensions/line_items.h"
#include "dimensions/soundness.h"
#include "dimensions/value_text.h"
#include "host/text_editing.h"

namespace dimensions {
namespace {

// Reads, sets and lists the attributes that dimensions share. A key is looked up in one table,
// where several keys may lead to the same id, and the getters and setters then branch on that id.
// Ids without a case here yield no value or no status, which lets a caller try elsewhere. Plain
// bytes, arrow sizes and zero flags go through small field finders, while attributes that affect
// one another have their own setters. The table must be registered before a lookup.
constexpr AttrTableEntry kSharedAttributes[] = {
    {TEXT, "text", "S"},
    {TEXT_SIZE, "textsize", "R"},
    {PAPER_TEXT_SIZE, "text-size", "R"},
    {HOST_ARROW_HEIGHT, "arrowheight", "R"},
    {HOST_ARROW_LENGTH, "arrowwidth", "R"},
    {DIMOFFSET, "dimoffset", "R"},
    {DIMOFFSET, "text-offset", "R"},
    {DIMOFFSET, "First Offset", "R"},
    {DIMTYPE, "dimtype", "I"},
    {WITLINE, "witline", "I"},
    {ARROW, "arrow", "I"},
    {WITLINE, "witness-line", "I"},
    {HEAD_ROOM, "textoffset", "R"},
    {HEAD_ROOM, "head room", "R"},
    {TEXTBASEOFFSET, "textbaseoffset", "R"},
    {TEXTBASEOFFSET, "Text Offset", "R"},

    {PT0, "pt0", "3W"},
    {PT1, "pt1", "3W"},
    {ENDPT, "endpt", "3W"},
    {GAP, "witoffset", "R"},
    {GAP, "gap", "R"},
    {EXTENSION, "leadoffset", "R"},
    {EXTENSION, "extension", "R"},
    {TOLSIZE, "tolsize", "I"},
    {TOLSIZE, "toltextsize%", "I"},
    {FTXOFFSET, "ftxoffset", "R"},
    {STXOFFSET, "stxoffset", "R"},
    {OUTSIDEOFFSET, "outsideoffset", "R"},
    {OUTSIDEVALUE, "outsidevalue", "R"},
    {OUTSIDEVALUE, "arrow-leader", "R"},
    {AUTOOUTSIDE, "autooutside", "R"},
    {AUTOSTYLE, "autostyle", "I"},
    {AUTOSTYLE, "solid-leader", "I"},
    {FONT_NAME, "fontName", "S"},
    {DIMSTYLE, "dimstyle", "I"},
    {LDIMTYPE, "ldimtype", "I"},

    {PRECISION, "precision", "I"},
    {TOL_PRECISION, "tol-precision", "I"},
    {STEP, "dimprec", "R"},
    {STEP_TEXT, "dimprecstr", "S"},
    {TOL_STEP, "tolprec", "R"},
    {TOL_STEP_TEXT, "tolprecstr", "S"},
    {ARROWTYPE, "arrowtype", "I"},
    {ROTTEXT, "rottext", "I"},
    {TOLUPPER, "tolupper", "S"},
    {TOLLOWER, "tollower", "S"},
    {DIMTEXT, "dimtext", "S"},
    {TEXTPT, "textpt", "3W"},
    {DIMTEXTANGLE, "dimtextangle", "R"},
    {DIMLINEANGLE, "dimlineangle", "R"},
    {DIMSUBLINEANGLE, "dimsublineangle", "R"},
    {DIMVECT, "dimvect", "3V"},
    {ARROW_HEIGHT, "arrowprefsize", "R"},
    {ARROW_HEIGHT, "arrow-height", "R"},
    {PAPER_ARROW_SIZE, "arrowprefsize2", "R"},
    {ARROW_LENGTH, "arrowprefwidth", "R"},
    {ARROW_LENGTH, "arrow-length", "R"},
    {DOT_SIZE, "arrowprefptsize", "R"},
    {DOT_SIZE, "arrowdotsize", "R"},
    {DATUM_SIZE, "arrowprefdtsize", "R"},
    {DATUM_SIZE, "arrowdatumsize", "R"},
    {DIMTEXTPOS, "dimtextpos", "I"},
    {DIMTEXTORI, "dimtextori", "I"},

    {ARROWPT0, "arrowpt0", "3W"},
    {ARROWPT1, "arrowpt1", "3W"},
    {DIM_LEAD0, "baselead0", "B"},
    {DIM_LEAD0, "dim-lead0", "B"},
    {DIM_TRAIL0, "basetrail0", "B"},
    {DIM_TRAIL0, "dim-trail0", "B"},
    {TOL_LEAD0, "tollead0", "B"},
    {TOL_LEAD0, "tol-lead0", "B"},
    {TOL_TRAIL0, "toltrail0", "B"},
    {TOL_TRAIL0, "tol-trail0", "B"},
    {DIMLAYER, "dimlayer", "S"},
    {FONT_STYLE, "fontStyle", "I"},
    {ARROW_EDIT, "arrow-edit", "I"},
    {ARROW_SIDE, "arrow-side", "R"},
    {ARROW_ANGLE, "arrow-angle", "R"},
    {WORKPLANE_X, "workplane-x", "3R"},
    {WORKPLANE_Y, "workplane-y", "3R"},
};

constexpr int kLargestToleranceSize = 127; // percent; it travels in the text as one character

// Which sizes of the arrowheads the property list shows.
enum ArrowEditMode : std::uint8_t {
    EDIT_LENGTH_AND_HEIGHT,
    EDIT_SIDE_AND_ANGLE,
    EDIT_DOT_SIZE,
    EDIT_DATUM_SIZE
};

AttrTable sharedTable = 0;
// This belongs to the program and not to a record: setting "arrow-edit" on one dimension changes
// which sizes the property list shows for the others too.
std::uint8_t arrowEditMode = EDIT_LENGTH_AND_HEIGHT;

// The fields that are read as they stand. Null for any other id.
std::uint8_t* byteField(MeztorRec& dimension, int id) {
    // Reading and plain setting share this mapping. DIMTEXTPOS and DIMTEXTORI are caught earlier
    // in setAttribute, because setting them also changes the text mode, so for those two the
    // pointer serves reading.
    switch (id) {
    case DIMSTYLE:      return &dimension.dimstyle;
    case PRECISION:     return &dimension.precision;
    case ARROWTYPE:     return &dimension.arrowtype;
    case TOL_PRECISION: return &dimension.tolPrecision;
    case DIMTEXTPOS:    return &dimension.dimtextpos;
    case DIMTEXTORI:    return &dimension.dimtextori;
    case TOLSIZE:       return &dimension.tolsize;
    default:            return nullptr;
    }
}

float* arrowSizeField(MeztorRec& dimension, int id) {
    switch (id) {
    case ARROW_HEIGHT: return &dimension.arrowprefsize;
    case ARROW_LENGTH: return &dimension.arrowprefwidth;
    case DOT_SIZE:     return &dimension.arrowprefptsize;
    case DATUM_SIZE:   return &dimension.arrowprefdtsize;
    default:           return nullptr;
    }
}

// The four ids must stay consecutive and in this order, since the bit comes from the distance to
// DIM_LEAD0. TOL_LEAD0 is 45 and DIM_LEAD0 is 43, which gives 1 << 2 = 4. Zero means that the id
// is no zero flag.
int zeroFlagOf(int id) { return id >= DIM_LEAD0 && id <= TOL_TRAIL0 ? 1 << (id - DIM_LEAD0) : 0; }

// From the sizes that are stored to those on paper.
double paperScale(const MeztorRec& dimension) {
    const OwnDocumentScope document(dimension);
    // The scale is preset to 1, which stands if the host writes nothing to it.
    double scale = 1;
    hostGetDocUnitScale(1, &scale);
    return scale;
}

// An arrowhead's length and height, told by the length of a side and the angle between the sides in turns.
struct Barbs {
    // The angle is measured from the arrowhead's centre line to one side, as a fraction of a half
    // turn.
    double side, angle;
};

Barbs barbsOf(const MeztorRec& dimension) {
    // Half the height and the length are the legs of a right triangle whose hypotenuse is the
    // side. Length 4 and height 6 give legs 4 and 3, a side of 5 and an angle of about 0.205.
    const double length = dimension.arrowprefwidth, halfHeight = dimension.arrowprefsize / 2.0;
    return {std::hypot(length, halfHeight), std::atan2(halfHeight, length) / std::numbers::pi};
}

void setBarbs(MeztorRec& dimension, const Barbs& barbs) {
    // The inverse of barbsOf: side 5 and angle 0.205 give back a length of about 4 and a height of
    // about 6. Both fields are written, so changing the side or the angle alone alters length and
    // height together.
    dimension.arrowprefwidth = narrowed(barbs.side * std::cos(barbs.angle * std::numbers::pi));
    dimension.arrowprefsize = narrowed(2 * barbs.side * std::sin(barbs.angle * std::numbers::pi));
}

void makeToleranceTexts(MeztorRec& dimension) {
    // A stored text is kept as it is, and a missing one is made from the number. Reading a
    // tolerance can thus write to the record, which is why the getter takes a dimension that is
    // not const.
    if (!dimension.tolupper)
        replaceText(dimension.tolupper, toleranceText(dimension, dimension.tolUpperValue));
    if (!dimension.tollower)
        replaceText(dimension.tollower, toleranceText(dimension, dimension.tolLowerValue));
}

// A text that is made for the answer is kept in `room`.
std::optional<AttrValue> attributeValue(MeztorRec& dimension, int id, std::string& room) {
    if (const std::uint8_t* field = byteField(dimension, id)) return int{*field};
    if (const float* field = arrowSizeField(dimension, id)) return double{*field};
    // The answer is the masked bit and not 0 or 1, so a set TOL_TRAIL0 is handed over as 8.
    if (const int flag = zeroFlagOf(id)) return dimension.zeroFlags & flag;
    switch (id) {
    // TEXT answers with the template, and DIMTEXT with the characters that the label holds.
    case TEXT:              return templateOf(dimension);
    case DIMTEXT:           return labelChars(dimension);
    case TEXT_SIZE:         return labelSize(dimension);
    case PAPER_TEXT_SIZE:   return labelSize(dimension) * paperScale(dimension);
    case ROTTEXT:           return textModeOf(dimension);
    case HOST_ARROW_HEIGHT: return hostArrowSize(dimension).height;
    case HOST_ARROW_LENGTH: return hostArrowSize(dimension).length;
    case PAPER_ARROW_SIZE:  return dimension.arrowprefsize * paperScale(dimension);
    case TOLUPPER:          makeToleranceTexts(dimension); return std::string_view(dimension.tolupper);
    case TOLLOWER:          makeToleranceTexts(dimension); return std::string_view(dimension.tollower);
    case STEP:              return precisionStep(dimension.precision);
    case TOL_STEP:          return precisionStep(dimension.tolPrecision);
    // The view points into the caller's string, which has to live until the host has taken the
    // answer. A local string here would be gone by then.
    case STEP_TEXT:         return std::string_view(room = precisionStepText(dimension.precision));
    case TOL_STEP_TEXT:     return std::string_view(room = precisionStepText(dimension.tolPrecision));
    default:                return std::nullopt;
    }
}

int setTextSize(MeztorRec& dimension, double size) {
    return setLabelSize(dimension, size) ? OP_OK : ERR_RANGE;
}

void setFont(const MeztorRec& dimension, const AttrValue& name) {
    // Without a text object there is nothing to change, and setAttribute still reports success.
    if (dimension.textObject)
        setTextAttrs(dimension.textObject, TEXT_ATTR_FONT, name.chars, name.length, TEXT_ATTR_END);
}

// The text refuses a face beyond the range of its styles, and fails one that it could not copy, once it has
// told the host.
int setFontStyle(const MeztorRec& dimension, int style) {
    if (!dimension.textObject) return OP_OK;
    return rethrowShortage(
        hostSetCharStyleAttr(dimension.textObject, *OwnedValue::name("flag"), *OwnedValue(style)));
}

void storeTextMode(MeztorRec& dimension, int mode) {
    // The bits of rottext outside the mask hold something other than the mode and must survive, so
    // the mode bits alone are replaced.
    dimension.rottext =
        static_cast<std::uint8_t>((dimension.rottext & ~kTextModeMask) | (mode & kTextModeMask));
}

void setTextSide(MeztorRec& dimension, int side) {
    dimension.dimtextpos = static_cast<std::uint8_t>(side);
    // Text off the line cannot keep a horizontal or break-in mode, so the mode follows the side.
    // Moving it back onto the line leaves the mode alone.
    if (side != TEXT_ON_LINE) storeTextMode(dimension, TEXT_OVER);
}

void setTextOrientation(MeztorRec& dimension, int orientation) {
    dimension.dimtextori = static_cast<std::uint8_t>(orientation);
    // Orientation 0 means horizontal whatever the side. Other values give the over mode for text
    // off the line and break-in for text on it, so the side must be set before the orientation for
    // both to count.
    const TextMode turned = dimension.dimtextpos != TEXT_ON_LINE ? TEXT_OVER : TEXT_BREAK_IN;
    storeTextMode(dimension, orientation != 0 ? turned : TEXT_HORIZONTAL);
}

// A value beyond a float, or so near zero that a float would keep only some of its digits, is refused before
// the text changes.
int setTolerance(const MeztorRec& dimension, const AttrValue& given, char*& text, float& value) {
    const std::optional<double> number = parseMeasure(dimension, given.chars);
    // Text that does not parse as a measure counts as 0 here and is then stored as written. A
    // number drops the stored text instead, so that it is made anew from the value.
    const float kept = givenFloat(number.value_or(0));
    if (std::isnan(kept)) return ERR_RANGE;
    if (number)
        hostFreeString(&text);
    else
        replaceText(text, given.text());
    value = kept;
    return OP_OK;
}

int setStep(std::uint8_t& precision, double step) {
    // Infinity and NaN are turned away before the search for a code. A step without a code leaves
    // the old precision in place.
    const std::optional<int> code = std::isfinite(step) ? precisionOfStep(step) : std::nullopt;
    if (code) precision = static_cast<std::uint8_t>(*code);
    return code ? OP_OK : ERR_RANGE;
}

int setStepText(std::uint8_t& precision, const char* text) {
    double step = 0;
    // Text that is not a number and a number that is no valid step give different errors.
    return hostParseNumber(text, &step) == 0 ? setStep(precision, step) : ERR_NOT_NUMBER;
}

// The arrow sizes that were set are those on paper.
void convertArrowsFromPaper(MeztorRec& dimension) {
    // Paper sizes are divided by the scale to get stored ones: with a scale of 2, a height of 3
    // becomes 1.5. The sizes have to be set before this runs, and a second run would divide them
    // again.
    const double scale = paperScale(dimension);
    for (const int id : {ARROW_HEIGHT, ARROW_LENGTH, DOT_SIZE, DATUM_SIZE}) {
        float* size = arrowSizeField(dimension, id);
        *size = narrowed(*size / scale);
    }
}

// None for an id that is not one of them.
std::optional<int> setPlainField(MeztorRec& dimension, int id, const AttrValue& given) {
    if (std::uint8_t* field = byteField(dimension, id)) {
        *field = static_cast<std::uint8_t>(given.integer);
    } else if (float* size = arrowSizeField(dimension, id)) {
        *size = givenFloat(given.real);
    } else if (const int flag = zeroFlagOf(id)) {
        // The bit is cleared before it is set, so the other three flags are untouched. With flags
        // 5, turning on DIM_TRAIL0 (2) gives 7, and turning off DIM_LEAD0 (1) after that gives 6.
        dimension.zeroFlags =
            static_cast<std::uint8_t>((dimension.zeroFlags & ~flag) | (given.integer ? flag : 0));
    } else {
        // No status differs from an error: it tells the caller that the attribute is not handled
        // here.
        return std::nullopt;
    }
    return OP_OK;
}

// The property list

void addText(int id, const char* key, std::string_view text) {
    // The length goes along with the pointer because a string view need not end in a null
    // character.
    hostAddAttrString(id, key, text.data(), static_cast<int>(text.size()), kEditable);
}

// The value is the position in the list of choices, counted from 0, as with "no;yes" for a flag.
void addChoice(int id, const char* key, int value, const char* choices) {
    hostAddAttrInt(id, key, value, kEditable, hostTranslateText(choices));
}

void addToleranceProperties(const MeztorRec& dimension) {
    // The record is const here, so a missing text is made for this call and not stored, unlike in
    // makeToleranceTexts.
    addText(TOLUPPER, "tolupper",
            dimension.tolupper ? dimension.tolupper : toleranceText(dimension, dimension.tolUpperValue));
    addText(TOLLOWER, "tollower",
            dimension.tollower ? dimension.tollower : toleranceText(dimension, dimension.tolLowerValue));
    // Angular precision is picked from a list of codes, while other dimensions show the step as
    // text. The ids differ accordingly, and setAttribute treats them differently.
    if (isAngular(dimension))
        addChoice(TOL_PRECISION, "tol-precision", dimension.tolPrecision, "DimAngPrec");
    else
        addText(TOL_STEP_TEXT, "tolprecstr", precisionStepText(dimension.tolPrecision));
}

void addZeroProperties(const MeztorRec& dimension) {
    // The id advances in step with the keys, so the keys must keep the order of the ids from
    // DIM_LEAD0 to TOL_TRAIL0.
    int id = DIM_LEAD0;
    for (const char* key : {"dim-lead0", "dim-trail0", "tol-lead0", "tol-trail0"}) {
        addChoice(id, key, (dimension.zeroFlags & zeroFlagOf(id)) != 0, "no;yes");
        ++id;
    }
}

void addArrowProperties(const MeztorRec& dimension, double scale) {
    addChoice(ARROW_EDIT, "arrow-edit", arrowEditMode, "Length&Height;Side&Angle;DotSize;DatumSize");
    const auto addSize = [&](int id, const char* key, float size) {
        hostAddAttrSize(id, key, size * scale, kEditable);
    };
    switch (arrowEditMode) {
    case EDIT_SIDE_AND_ANGLE:
        // Lengths are shown at paper scale, but the angle is not multiplied, since scaling both
        // legs equally leaves it unchanged.
        hostAddAttrLength(ARROW_SIDE, "arrow-side", barbsOf(dimension).side * scale, kEditable);
        hostAddAttrAngle(ARROW_ANGLE, "arrow-angle", barbsOf(dimension).angle, kEditable);
        break;
    case EDIT_DOT_SIZE:   addSize(DOT_SIZE, "arrowdotsize", dimension.arrowprefptsize); break;
    case EDIT_DATUM_SIZE: addSize(DATUM_SIZE, "arrowdatumsize", dimension.arrowprefdtsize); break;
    default:
        addSize(ARROW_HEIGHT, "arrow-height", dimension.arrowprefsize);
        addSize(ARROW_LENGTH, "arrow-length", dimension.arrowprefwidth);
    }
}

} // namespace

// Until this has run the table is 0, and the lookups in getAttribute and setAttribute have no
// entries to search.
void registerSharedAttributes() { registerAttributes(sharedTable, kSharedAttributes); }

AttrTable sharedAttributes() { return sharedTable; }

bool getAttribute(MeztorRec& dimension, const ScriptValue& key, ScriptValue& result) {
    // Declared outside the lambda so that a text made for the answer outlives the call that
    // returns it to the host.
    std::string room;
    return answerGet(sharedTable, key, result, [&](int id) { return attributeValue(dimension, id, room); });
}

std::optional<int> setAttribute(MeztorRec& dimension, const ScriptValue& key, const ScriptValue& value) {
    AttrValue given;
    const int id = hostLookupAttrForSet(sharedTable, key, value, given);
    // Checked ahead of the switch because setPlainField would store the byte without a range test.
    // Sizes 1 and 127 pass, while 0 and 128 are refused.
    if (id == TOLSIZE && (given.integer < 1 || given.integer > kLargestToleranceSize)) return ERR_RANGE;
    switch (id) {
    case TEXT:             replaceText(dimension.valueTemplate, given.text()); break;
    case TEXT_SIZE:        return setTextSize(dimension, given.real);
    // The opposite of the reading, which multiplies by the scale: at a scale of 2, a paper size of
    // 10 is stored as 5.
    case PAPER_TEXT_SIZE:  return setTextSize(dimension, given.real / paperScale(dimension));
    case FONT_NAME:        setFont(dimension, given); break;
    case FONT_STYLE:       return setFontStyle(dimension, given.integer);
    case ROTTEXT:          setTextMode(dimension, given.integer); break;
    case DIMTEXTPOS:       setTextSide(dimension, given.integer); break;
    case DIMTEXTORI:       setTextOrientation(dimension, given.integer); break;
    case TOLUPPER:         return setTolerance(dimension, given, dimension.tolupper, dimension.tolUpperValue);
    case TOLLOWER:         return setTolerance(dimension, given, dimension.tollower, dimension.tolLowerValue);
    case STEP:             return setStep(dimension.precision, given.real);
    case TOL_STEP:         return setStep(dimension.tolPrecision, given.real);
    case STEP_TEXT:        return setStepText(dimension.precision, given.chars);
    case TOL_STEP_TEXT:    return setStepText(dimension.tolPrecision, given.chars);
    case DIMLAYER:         hostSetObjectLayerByName(&dimension, given.chars, given.length, 0); break;
    // The side is worked out from the current length and height and kept, while the angle is
    // replaced. ARROW_SIDE does the reverse.
    case ARROW_ANGLE:      setBarbs(dimension, {barbsOf(dimension).side, given.real}); break;
    case ARROW_SIDE:       setBarbs(dimension, {given.real, barbsOf(dimension).angle}); break;
    case ARROW_EDIT:       arrowEditMode = static_cast<std::uint8_t>(given.integer); break;
    case PAPER_ARROW_SIZE: convertArrowsFromPaper(dimension); break;
    default:               return setPlainField(dimension, id, given);
    }
    return OP_OK;
}

void addProperties(const MeztorRec& dimension) {
    const double scale = paperScale(dimension);
    addText(TEXT, "text", templateOf(dimension));
    hostAddAttrSize(PAPER_TEXT_SIZE, "text-size", labelSize(dimension) * scale, kEditable);
    addChoice(DIMSTYLE, "dimstyle", dimension.dimstyle, "DimTolStyle");
    if (isAngular(dimension))
        addChoice(PRECISION, "precision", dimension.precision, "DimAngPrec");
    else
        addText(STEP_TEXT, "dimprecstr", precisionStepText(dimension.precision));
    hostAddAttrInt(ARROWTYPE, "arrowtype", dimension.arrowtype, kEditable, nullptr);
    // Text under the line is stored with the over mode and a side of below, so the mode alone
    // cannot tell the two apart. The side is tested first to show "Under".
    addChoice(ROTTEXT, "rottext", dimension.dimtextpos & TEXT_BELOW ? TEXT_UNDER : textModeOf(dimension),
              "Horizontal;Break-in;Over;Under");
    addToleranceProperties(dimension);
    addZeroProperties(dimension);
    addArrowProperties(dimension, scale);
    hostAddAttrInt(TOLSIZE, "toltextsize%", dimension.tolsize, kEditable, nullptr);
}

void setTextMode(MeztorRec& dimension, int mode) {
    storeTextMode(dimension, mode);
    // Modes before TEXT_OVER put the text on the line, so side and orientation are reset. A
    // leftover side would make the property list show "Under" for horizontal text.
    if (mode < TEXT_OVER) {
        dimension.dimtextpos = dimension.dimtextori = 0;
    } else if (mode <= TEXT_UNDER) {
        // Over and under share one stored mode, and the side makes the difference. This replaces
        // the whole byte, including the bits that storeTextMode has just kept.
        dimension.rottext = TEXT_OVER;
        dimension.dimtextpos = mode == TEXT_OVER ? TEXT_ABOVE : TEXT_BELOW;
        dimension.dimtextori = static_cast<std::uint8_t>(mode);
    }
}

} // namespace dimensions
