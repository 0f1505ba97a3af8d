// Copying and interning style records, so that a change of one attribute never touches a shared record.
#include "text/styles.h"

#include "common/matrix4.h"
#include "common/objects.h"
#include "common/script_values.h"
#include "host/alerts.h"
#include "host/document.h"
#include "text/frame.h"

namespace texts {

namespace {

double documentScale() {
    double scale = 1.0;
    hostGetDocUnitScale(1, &scale);
    return scale;
}

// Replaces the style in `slot` by a copy that `change` answers 0 for, or keeps it and answers the refusal.
template <class Change>
int restyleCopy(StyleRecord*& slot, Change change) {
    StyleRecord* copy = copyOf(slot);
    if (const int refusal = change(copy)) {
        hostDestroyObject(copy);
        return refusal;
    }
    StyleRecord* const shared = interned(copy); // first, since it may run out of memory
    styleRelease(slot);
    slot = shared;
    return 0;
}

} // namespace

StyleRecord* copyOf(const StyleRecord* style) {
    StyleRecord* copy = nullptr;
    styleCopy(style, &copy);
    if (!copy) throw std::bad_alloc();
    return copy;
}

StyleRecord* interned(StyleRecord* copy) {
    styleAddRef(copy);
    return styleIntern(copy);
}

StyleRecord* copyAtSize(const StyleRecord* style, double size) {
    StyleRecord* copy = copyOf(style);
    if (setStyleAttr(copy, *OwnedValue::name("size"), *OwnedValue(size)) != 0) {
        hostDestroyObject(copy);
        return nullptr;
    }
    return copy;
}

namespace {

// The current character style at the drawing's scale, as new and emptied paragraphs take it, kept from one to
// the next, and made again only once the current style or the scale has changed: the current style is changed
// in place, so an unshared copy of it as it was tells whether it still holds the same. Where the style
// refuses the size, the copy at the scale is one at its own size, never handed out, so that what the module
// keeps does not change with the scale.
struct ScaledCurrentStyle {
    StyleRecord* source = nullptr; // uncounted, as are the others
    double scale = 0;
    StyleRecord* scaled = nullptr;
    bool fits = false;

    bool isCurrent(double drawingScale) const {
        const StyleRecord* current = styleCurrentChar();
        return source && scale == drawingScale && source->size() == current->size() &&
               styleEqual(source, current);
    }
} scaledCurrent;

// Made whole before the one kept goes, so that memory that runs out leaves that one.
const ScaledCurrentStyle& scaledCurrentStyle() {
    const double scale = documentScale();
    if (scaledCurrent.isCurrent(scale)) return scaledCurrent;
    StyleRecord* source = copyOf(styleCurrentChar());
    ScopeExit discard([&] { hostDestroyObject(source); });
    StyleRecord* scaled = copyAtSize(source, defaultCharSize());
    const bool fits = scaled != nullptr;
    if (!fits) scaled = copyOf(source);
    discard.dismiss();
    hostDestroyObject(scaledCurrent.source);
    hostDestroyObject(scaledCurrent.scaled);
    scaledCurrent = {source, scale, scaled, fits};
    return scaledCurrent;
}

// The current character style at the drawing's scale, uncounted, or null where it cannot take its size there.
// A size that the scale leaves as it was needs neither the kept style nor its test: the current style is
// sound.
const StyleRecord* currentCharStyleAtScale() {
    if (defaultCharSize() == styleCurrentChar()->size()) return styleCurrentChar();
    const ScaledCurrentStyle& current = scaledCurrentStyle();
    return current.fits ? current.scaled : nullptr;
}

} // namespace

StyleRecord* defaultCharStyle() {
    const StyleRecord* style = currentCharStyleAtScale();
    if (!style) throw CurrentCharStyleBeyondRange();
    return interned(copyOf(style));
}

void CurrentCharStyleBeyondRange::tell() const {
    hostPostAlert(
        0,
        "TA text cannot take the current character style at this drawing scale: its size would be beyond "
        "the range.",
        nullptr);
}

void keepDefaultCharStyle() { scaledCurrentStyle(); }

bool currentCharStyleFits() { return currentCharStyleAtScale() != nullptr; }

double defaultCharSize() {
    const float size = styleCurrentChar()->size();
    double scaled = size;
    if (hostSafeDivide(size, documentScale(), &scaled) != 0) return size;
    return static_cast<float>(scaled);
}

int setStyleAttr(StyleRecord* style, const ScriptValue& key, const ScriptValue& value) {
    static const ClassId styleClassId = hostClassIdByName("style");
    return hostSendClassMessage(styleClassId, CM_SET_ATTR, style, &key, &value, 0);
}

int restyle(StyleRecord*& slot, const ScriptValue& key, const ScriptValue& value) {
    return restyleCopy(slot, [&](StyleRecord* copy) { return setStyleAttr(copy, key, value); });
}

int restyle(StyleRecord*& slot, std::span<const char* const> names, const ScriptValue& value) {
    return restyleCopy(slot, [&](StyleRecord* copy) {
        for (const char* name : names)
            if (const int refusal = setStyleAttr(copy, *OwnedValue::name(name), value)) return refusal;
        return 0;
    });
}

double displayScale(ObjectHeader* object) {
    DocumentRecord* previous = hostSwapCurrentDoc(object ? hostGetObjectDocument(object) : nullptr);
    const double scale = documentScale();
    hostSwapCurrentDoc(previous);
    const TextObject* text = objectAs<TextObject>(object, kTextClassName);
    return text ? scale * axisLength(text->transform, 1) : scale;
}

} // namespace texts
