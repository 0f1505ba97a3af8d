// The class procedure of "meztor", and the life of the common part of the record.
#include "dimensions/base_class.h"

#include "dimensions/attributes.h"
#include "dimensions/label.h"
#include "dimensions/line_items.h"
#include "dimensions/soundness.h"
#include "dimensions/storage.h"
#include "host/arrowheads.h"
#include "host/drawing.h"
#include "host/text_editing.h"

namespace dimensions {
namespace {

// Answers the messages sent to the base dimension class and holds the default record whose
// settings new dimensions start from. The procedure handles what is common to dimensions and
// passes other messages to the parent class. Creating copies the defaults and then adds a label
// and arrow sizes, whereas takeDefaultsFrom copies a dimension's settings back into the defaults.
// Registration must come first, since it supplies the class id and the starting values.
constexpr std::uint8_t kDefaultHolders = 8; // so that no release ever destroys the default record
constexpr std::uint8_t kThreeDecimals = 3;
constexpr std::uint8_t kFullSize = 100;
constexpr double kDotPerArrowHeight = 0.75;

MeztorRec defaults{};

// All but the text object and the line items. The texts are copied first, so that a copy without memory
// for them changes nothing.
int copySettings(MeztorRec& source, MeztorRec** slot) {
    RecordTexts texts(source);
    if (sendToParent(classIds.meztor, CM_COPY, &source, slot) != 0 || !*slot) return -1;
    // The reference is taken after the parent's copy, because that call may fill an empty slot.
    MeztorRec& copy = **slot;
    texts.swapWith(copy);

    const auto copyFields = [&](auto... fields) { ((copy.*fields = source.*fields), ...); };
    using R = MeztorRec;
    // A setting added to the record must be added to this list too, or copies and new dimensions
    // will not receive it. The pen is left out, and createDimension sets it separately.
    copyFields(&R::value, &R::tolUpperValue, &R::tolLowerValue, &R::textSize, &R::precision, &R::dimstyle,
               &R::arrowtype, &R::rottext, &R::selectedHandles, &R::dimtextpos, &R::dimtextori, &R::zeroFlags,
               &R::tolsize, &R::arrowprefsize, &R::arrowprefwidth, &R::tolPrecision, &R::arrowprefptsize,
               &R::arrowprefdtsize);
    // The line items were not copied, so the copy has to build its own.
    copy.setFlag(OBJECT_OUT_OF_DATE);
    return 0;
}

// The text is copied before anything else, for the same reason.
int copyDimension(MeztorRec& source, MeztorRec** slot) {
    // Copying a dimension onto itself succeeds without touching it.
    if (*slot == &source) return 0;
    Owned<TextObject> text = source.textObject ? copyOfLabel(source.textObject) : nullptr;
    if (copySettings(source, slot) != 0) return -1;
    // The text goes in after the settings have succeeded. Up to then the local owner holds it, so
    // a failed copy leaves the old label in place.
    if (text) setLabel(**slot, text.release());
    return 0;
}

void putOnDimensionLayer(MeztorRec& dimension) {
    const std::string_view name = hostTranslateText("dimension");
    const int length = static_cast<int>(name.size());
    if (hostQueryLayer(LAYER_IS_LOCKED, name.data(), length) == 0)
        hostSetObjectLayerByName(&dimension, name.data(), length, 0);
}

void sizeArrowsToText(MeztorRec& dimension) {
    // The style gives length and height as multiples of the text size. Text of size 12 with
    // factors 1 and 0.5 gives length 12, height 6 and a dot of 4.5. The datum size equals the
    // length.
    double factors[2];
    hostGetStyleFactors(dimension.arrowtype, factors);
    const double length = dimension.textSize * factors[0], height = dimension.textSize * factors[1];
    dimension.arrowprefwidth = dimension.arrowprefdtsize = narrowed(length);
    dimension.arrowprefsize = narrowed(height);
    dimension.arrowprefptsize = narrowed(height * kDotPerArrowHeight);
}

int createDimension(MeztorRec** slot) {
    // A slot that is already filled keeps its block and class id. A plain base record is allocated
    // for an empty one.
    if (!*slot) {
        if (*slot = allocateBlock<MeztorRec>(); !*slot) return -1;
        (*slot)->classId = classIds.meztor;
    }
    if (copySettings(defaults, slot) != 0 || !createRecord(classIds.meztor, slot)) return -1;

    MeztorRec& dimension = **slot;
    putOnDimensionLayer(dimension);
    dimension.pen = defaults.pen;
    setLabel(dimension, makeLabel());
    if (!dimension.textObject) return -1;
    // The arrow sizes are multiples of the text size, so it has to be read from the new label
    // before they are worked out.
    readLabelSize(dimension);
    sizeArrowsToText(dimension);
    return 0;
}

void freeContents(MeztorRec& dimension) {
    setLabel(dimension, nullptr);
    for (char** text : ownedTexts(dimension)) hostFreeString(text);
    dimDeleteLines(&dimension);
}

// The three style getters have the same signature, so one function serves all three messages. A
// dimension without text answers -1.
int getStyle(const MeztorRec& dimension, decltype(hostGetTextStyle) get, StyleRecord** style) {
    if (!dimension.textObject) return -1;
    get(dimension.textObject, style);
    return 0;
}

int setStyle(MeztorRec& dimension, decltype(hostSetTextStyleAttr) set, MessageArg key, MessageArg value) {
    if (!dimension.textObject) return -1;
    // The old area is invalidated before the change, while the object still has its former extent.
    hostInvalidateObject(&dimension, 1);
    const int result = set(dimension.textObject, *key.as<ScriptValue>(), *value.as<ScriptValue>());
    dimension.setFlag(OBJECT_OUT_OF_DATE); // the lines end at the text's box
    hostRefreshObject(dimension.textObject, kStyleChanged);
    return result;
}

// The record that new dimensions start from has nothing but its fields, and keeps only those that are sound.
template <class Set>
int setDefault(MeztorRec& dimension, Set set) {
    // This copies pointers as well as numbers. The texts may have been freed or replaced by the
    // set, so the numeric fields alone are put back from it.
    const MeztorRec before = dimension;
    const int status = set();
    if (status != OP_OK || hasFiniteBase(dimension)) return status;
    using R = MeztorRec;
    for (const auto field : {&R::textSize, &R::tolUpperValue, &R::tolLowerValue, &R::arrowprefsize,
                             &R::arrowprefwidth, &R::arrowprefptsize, &R::arrowprefdtsize})
        dimension.*field = before.*field;
    return ERR_RANGE;
}

int baseProc(MeztorRec* dimension, int message, MessageArg a, MessageArg b, MessageArg c) {
    const auto passOn = [&] { return sendToParent(classIds.meztor, message, dimension, a, b, c); };
    switch (message) {
    case CM_CREATE:  return createDimension(a.as<MeztorRec*>());
    // The label, texts and lines are released while the record still exists, and then the parent
    // finishes the destruction.
    case CM_DESTROY: freeContents(*dimension); return passOn();
    case CM_COPY:    return copyDimension(*dimension, a.as<MeztorRec*>());
    case CM_STREAM:  return streamBasePart(*dimension, a.as<ObjectStream>(), b);

    case CM_DRAW:     dimDraw(dimension); return 0;
    case CM_BOUNDS:   dimensionBounds(*dimension, *a.as<Bounds>()); return 0;
    case CM_HIT_TEST: return hitDimension(*dimension, *a.as<HitTestRequest>());
    case CM_EXPLODE:
        // An object of the base class itself is left to the parent, while those of subclasses are
        // exploded here.
        return dimension->classId == classIds.meztor ? passOn()
                                                     : explodeDimension(*dimension, a.as<ObjectList*>());
    case CM_REDISPLAY:
        if (dimension->textObject) hostRefreshObject(dimension->textObject, a.asInt());
        return passOn();

    case CM_GET_ATTR:
        return getAttribute(*dimension, *a.as<ScriptValue>(), *b.as<ScriptValue>()) ? 0 : passOn();
    case CM_SET_ATTR: {
        const auto set = [&] {
            const std::optional<int> status =
                setAttribute(*dimension, *a.as<ScriptValue>(), *b.as<ScriptValue>());
            return status ? *status : passOn();
        };
        // A record with the base class's own id is treated as the defaults, so a change that
        // leaves it with unsound numbers is undone. Other dimensions take the change directly.
        return dimension->classId == classIds.meztor ? setDefault(*dimension, set) : set();
    }
    case CM_FILL_PROPERTIES:
        // The parent adds its properties first, so those of the dimension follow them in the list.
        passOn();
        addProperties(*dimension);
        return 0;

    case CM_HAS_TEXT: return 1;
    case CM_TEXT_BOUNDS:
        return dimension->textObject ? hostGetTextBounds(dimension->textObject, b.as<Bounds>()) : 0;
    case CM_GET_TEXT_STYLE:      return getStyle(*dimension, hostGetTextStyle, a.as<StyleRecord*>());
    case CM_GET_PARA_STYLE:      return getStyle(*dimension, hostGetParaStyle, a.as<StyleRecord*>());
    case CM_GET_CHAR_STYLE:      return getStyle(*dimension, hostGetCharStyle, a.as<StyleRecord*>());
    case CM_SET_TEXT_STYLE_ATTR: return setStyle(*dimension, hostSetTextStyleAttr, a, b);
    case CM_SET_PARA_STYLE_ATTR: return setStyle(*dimension, hostSetParaStyleAttr, a, b);
    case CM_SET_CHAR_STYLE_ATTR: return setStyle(*dimension, hostSetCharStyleAttr, a, b);
    default:                     return passOn();
    }
}

// The subclasses reach this procedure through the host, which does not carry what it throws.
int countedBaseProc(MeztorRec* dimension, int message, MessageArg a, MessageArg b, MessageArg c) {
    return MemoryWatch::counting([&] { return baseProc(dimension, message, a, b, c); });
}

} // namespace

void registerBaseClass(ClassId parent) {
    defaults.classId = classIds.meztor = registerClass<countedBaseProc>(kDimensionClassName, parent);
    defaults.refCount = kDefaultHolders;
    defaults.setPenWeight(1);
    defaults.precision = defaults.tolPrecision = kThreeDecimals;
    defaults.tolsize = kFullSize;
    // The template is a string of its own and not a literal, because setting the "text" attribute
    // replaces it through replaceText.
    defaults.valueTemplate = hostDupString("#");
}

MeztorRec& defaultMeztor() { return defaults; }

void takeDefaultsFrom(MeztorRec& dimension) {
    // The slot already points at the default record, so the copy is written into it and no new one
    // is made.
    MeztorRec* slot = &defaults;
    copyDimension(dimension, &slot);
    // The id is set again after the copy, because baseProc recognises the default record by it,
    // even when the settings came from a subclass.
    defaults.classId = classIds.meztor;
}

} // namespace dimensions
