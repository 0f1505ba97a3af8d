// The module's start, and the script operators that work on the text selection.
#include "common/operators.h"
#include "common/host_memory.h"
#include "common/module.h"
#include "common/offers.h"
#include "host/text_editing.h"
#include "host/vectors.h"
#include "text/attributes.h"
#include "text/line_table.h"
#include "text/positions.h"
#include "text/selection.h"
#include "text/styles.h"
#include "text/text_class.h"
#include "text/text_files.h"
#include "text/text_tool.h"

#include <algorithm>

namespace texts {

namespace {

constexpr int kNoTextCode = 1;

using StyleGetter = int (*)(ObjectHeader*, StyleRecord**);
using StyleSetter = int (*)(ObjectHeader*, const ScriptValue&, const ScriptValue&);

ObjectList* selectionOr(ObjectList* list) { return txGroupSel() ? txGroupSel() : list; }

void noteTextActive() { hostSetEditFlags(hostGetEditFlags() | kEditTextActive); }

// Ends the text selection after a pick ran out of memory, once the host has told of it, so that no text is
// left edited part way; the word fails.
int endSelectionForMemory() {
    txTextClrSel();
    return ERR_FAILED;
}

// Whether the pick picked nothing for want of memory, which the host has told of: a text answers a pick that
// runs out of memory as one that finds no place. One whose drawing alone ran short has picked.
template <class Pick>
bool isShortOfMemory(Pick pick) {
    const long told = hostShortagesTold();
    return pick() < 0 && hostShortagesTold() != told;
}

// Picks in each text of the list, which becomes the text selection where it was not (`taken`), up to a pick
// that runs out of memory.
int pickInList(ObjectList* list, double x, double y, int (*pick)(ObjectHeader*, double, double),
               bool& taken) {
    if (hostCompareObjectLists(list, txGroupSel()) != 0) txTextClrSel();
    const ListMembers objects = membersOf(list);
    const bool isShort = std::ranges::any_of(
        objects, [&](ObjectHeader* object) { return isShortOfMemory([&] { return pick(object, x, y); }); });
    taken = !txGroupSel();
    if (taken) holdTextSelection(list);
    noteTextActive();
    return isShort ? endSelectionForMemory() : OP_OK;
}

// Gives an edit to each selected object in turn, as the keyboard does: the edited text takes characters at
// its caret, and any other text at its end. A refusal, or a failure once the host has been told why, ends it,
// and the host then takes back what the others took.
template <class Action>
int toEach(Action action) {
    return offerInTurn(txGroupSel(), Takers::Every, action, OP_NOTHING);
}

int aTextSetSel(ObjectList* list, double x, double y) {
    bool taken = false;
    return pickInList(list, x, y, hostSetTextSelection, taken);
}

int aTextDblSel(ObjectList* list, double x, double y) {
    bool taken = false;
    const int picked = pickInList(list, x, y, hostSelectWord, taken);
    if (picked != OP_OK || !taken) return picked;
    const long told = hostShortagesTold();
    hostSetTextEditList(list);
    return hostShortagesTold() == told ? OP_OK : endSelectionForMemory();
}

int aTextAllSel() {
    if (!txGroupSel()) return OP_NOTHING;
    const ListMembers objects = membersOf(txGroupSel());
    const bool isShort = std::ranges::any_of(objects, [](ObjectHeader* object) {
        return isShortOfMemory([&] { return hostSelectAllText(object); });
    });
    noteTextActive();
    return isShort ? endSelectionForMemory() : OP_OK;
}

int aTextIns(const char* chars, int length) {
    return toEach([&](ObjectHeader* object) { return hostInsertText(object, chars, length); });
}

int aTextDel() { return toEach(hostDeleteSelection); }

int aTextCursCtl(int code) {
    return toEach([&](ObjectHeader* object) { return hostMoveCaret(object, code); });
}

// The characters are read through the host, which reads what stands in the text's place where undo or redo
// put a copy there; a line feed stands between each two paragraphs.
int aTextSize(int& size) {
    size = -1;
    for (ObjectHeader* object : membersOf(txGroupSel())) {
        if (!objectAs<TextObject>(object, kTextClassName)) continue;
        char* chars = nullptr;
        int length = 0;
        if (const int answer = hostGetTextChars(object, &chars, &length, 0); answer != 0) return answer;
        const HostBlock<char[]> read(chars);
        size = length - static_cast<int>(std::count(chars, chars + length, '\n'));
        break;
    }
    return OP_OK;
}

int aTextCur(int& held) {
    held = txGroupSel() != nullptr;
    if (held) pushObjects(txGroupSel());
    return OP_OK;
}

// Answers the object whose style it is; null for the current one.
ObjectHeader* findStyle(ObjectList* list, StyleGetter get, StyleRecord* current, StyleRecord*& style) {
    for (ObjectHeader* object : membersOf(selectionOr(list)))
        if (get(object, &style) >= 0 && style) return object;
    style = current;
    return nullptr;
}

int aTextGetTextStyle(ObjectList* list, StyleRecord*& style) {
    findStyle(list, hostGetTextStyle, styleCurrentText(), style);
    return OP_OK;
}

int aTextGetParaStyle(ObjectList* list, StyleRecord*& style) {
    findStyle(list, hostGetParaStyle, styleCurrentPara(), style);
    return OP_OK;
}

// A scaled style is an uncounted copy, which goes when the script lets go of it. The current style needs no
// scaling: it holds the size that the user sees. The size is set as any other is, so that a size that the
// user would see beyond the style's range is refused rather than shown.
int aTextGetCharStyle(ObjectList* list, StyleRecord*& style) {
    ObjectHeader* object = findStyle(list, hostGetCharStyle, styleCurrentChar(), style);
    const double scale = object ? displayScale(object) : 1.0;
    if (scale == 1.0) return OP_OK;
    StyleRecord* const scaled = copyAtSize(style, style->size() * scale);
    if (!scaled) return ERR_RANGE;
    style = scaled;
    return OP_OK;
}

// Whether the current style takes the attribute, tried on a copy. A style word asks it before it changes any
// object, or tells the host of one: the host takes back only what an object refused, so a value that the
// style refuses, though an object at its own scale would take it, fails the word with every object as it was.
int currentStyleTakes(const StyleRecord* current, const ScriptValue& key, const ScriptValue& value) {
    return setStyleAttr(Owned<StyleRecord>(copyOf(current)).get(), key, value);
}

// Sets the attribute on the objects of the target in turn, all or nothing, and answers the refusal of one
// that holds text (an object without text answers -1), or ERR_FAILED where a text ran out of memory. The
// first refusal ends the word, which the host then takes back whole, as it does a set of attributes that
// fails. The current style takes the attribute only when none refused.
template <class Set>
int setOnEach(ObjectList* target, StyleRecord* current, const ScriptValue& key, const ScriptValue& value,
              Set set) {
    for (ObjectHeader* object : membersOf(target))
        if (const int answer = set(object); answer > 0 || answer == ERR_FAILED) return answer;
    return setStyleAttr(current, key, value);
}

int putStyle(ObjectList* list, StyleSetter set, StyleRecord* current, const ScriptValue& key,
             const ScriptValue& value) {
    if (const int refusal = currentStyleTakes(current, key, value); refusal != 0) return refusal;
    ObjectList* target = selectionOr(list);
    hostBeginListChange(target, 1);
    return setOnEach(target, current, key, value,
                     [&](ObjectHeader* object) { return set(object, key, value); });
}

int aTextPutTextStyle(ObjectList* list, const ScriptValue& key, const ScriptValue& value) {
    return putStyle(list, hostSetTextStyleAttr, styleCurrentText(), key, value);
}

int aTextPutParaStyle(ObjectList* list, const ScriptValue& key, const ScriptValue& value) {
    return putStyle(list, hostSetParaStyleAttr, styleCurrentPara(), key, value);
}

// A style set at a bare caret changes no character.
bool hasBareCaret(const ObjectHeader* object) {
    return object == edit().object && placeOf(edit().caretA) == placeOf(edit().caretB);
}

int setDisplayedSize(ObjectHeader* object, const ScriptValue& key, double displayed) {
    double size = 0;
    if (hostSafeDivide(displayed, displayScale(object), &size) != 0) return OP_OK;
    return hostSetCharStyleAttr(object, key, *OwnedValue(size));
}

int aTextPutCharStyleX(ObjectList* target, const ScriptValue& key, const ScriptValue& value) {
    if (key.type() != ValueType::Name) return ERR_TYPE;
    const bool isSize = textOf(key) == "size";
    if (isSize && !value.isNumber()) return ERR_TYPE;
    if (const int refusal = currentStyleTakes(styleCurrentChar(), key, value); refusal != 0) return refusal;

    const ListMembers objects = membersOf(target);
    if (!std::all_of(objects.begin(), objects.end(), hasBareCaret)) hostBeginListChange(target, 1);
    return setOnEach(target, styleCurrentChar(), key, value, [&](ObjectHeader* object) {
        return isSize ? setDisplayedSize(object, key, *realOf(value))
                      : hostSetCharStyleAttr(object, key, value);
    });
}

int aTextPutCharStyle(ObjectList* list, const ScriptValue& key, const ScriptValue& value) {
    return aTextPutCharStyleX(selectionOr(list), key, value);
}

int aTextGetXform(const TextObject& text, Matrix4& transform) {
    transform = text.transform;
    return OP_OK;
}

void registerOperators() {
    registerOperator<"QRR", aTextSetSel>("aTextSetSel", operatorContext);
    registerOperator<"", txTextClrSel>("aTextClrSel", operatorContext);
    registerOperator<"QRR", aTextDblSel>("aTextDblSel", operatorContext);
    registerOperator<"", aTextAllSel>("aTextAllSel", operatorContext);
    registerOperator<"S", aTextIns>("aTextIns", operatorContext);
    registerOperator<"", aTextDel>("aTextDel", operatorContext);
    registerOperator<"#I", aTextSize>("aTextSize", operatorContext);
    registerOperator<"#B", aTextCur>("aTextCur", operatorContext);
    registerOperator<"i", aTextCursCtl>("aTextCursCtl", operatorContext);
    registerOperator<"Q#Q", aTextGetTextStyle>("aTextGetTextStyle", operatorContext);
    registerOperator<"Q#Q", aTextGetParaStyle>("aTextGetParaStyle", operatorContext);
    registerOperator<"Q#Q", aTextGetCharStyle>("aTextGetCharStyle", operatorContext);
    registerOperator<"QOO", aTextPutTextStyle>("aTextPutTextStyle", operatorContext);
    registerOperator<"QOO", aTextPutParaStyle>("aTextPutParaStyle", operatorContext);
    registerOperator<"QOO", aTextPutCharStyle>("aTextPutCharStyle", operatorContext);
    registerOperator<"QOO", aTextPutCharStyleX>("aTextPutCharStyleX", operatorContext);
    registerOperator<"Si#B", aTextImport>("aTextImport", operatorContext);
    registerOperator<"Si", aTextExport>("aTextExport", operatorContext);
    registerOperator<"O#Q", aText>("aText", operatorContext);
    registerOperator<"!A{II}RRBS#B", aTextTrack>("aTextTrack", operatorContext);
    registerOperator<"!A{II}#B", aTextTest>("aTextTest", operatorContext);
    registerOperator<"Q[textEd]#A{16R}", aTextGetXform>("aTextGetXform", operatorContext);
}

} // namespace

} // namespace texts

int textInit() {
    guarded([] {
        texts::registerTextClass();
        styleInit();
        texts::keepDefaultCharStyle();
        glentInit();
        texts::registerOperators();
        hostDefineScriptName(texts::kNoTextCode, "NoText");
        texts::registerTextAttributes();
        texts::allocateEditRecord();
    });
    return 0;
}
