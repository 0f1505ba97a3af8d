// Words for objects of any class and for the document: attributes, the drawing, selection, undo and layers.
#include "common/script_values.h"
#include "host/drawing.h"
#include "standin/orvane/attributes.h"
#include "standin/orvane/document.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/script/words.h"
#include "standin/orvane/shapes/classes.h"
#include "standin/orvane/shapes/members.h"
#include "standin/orvane/shapes/points.h"
#include "standin/orvane/shapes/symbol.h"

#include <algorithm>
#include <span>
#include <vector>

namespace standin {
namespace {

// Draws the changed object again, once it is up to date.
void showChanged(ObjectHeader* object) {
    if (object->hasFlag(OBJECT_OUT_OF_DATE)) return hostUpdateObject(object, 1);
    if (queryNestingDepth() == 0 && isInDrawing(object)) hostRedrawObject(object);
}

// The objects of a list in one span: the list's own first block when they all lie in it, as the few that a
// word lists mostly do, and otherwise a copy.
class ListedObjects {
public:
    explicit ListedObjects(ObjectList* list) {
        if (list && !list->nextBlock) {
            objects_ = {list->objects, std::ranges::find(list->objects, nullptr)};
            return;
        }
        copy_.assign(membersOf(list).begin(), membersOf(list).end());
        objects_ = copy_;
    }
    ListedObjects(const ListedObjects&) = delete;
    ListedObjects& operator=(const ListedObjects&) = delete;

    std::span<ObjectHeader* const> objects() const { return objects_; }

private:
    std::vector<ObjectHeader*> copy_;
    std::span<ObjectHeader* const> objects_;
};

// Keeps the objects of the list that lie outside the drawing, where their state lies in the host's records,
// for the net, which puts them back should the word be undone whole. Without memory for it, the host is told.
bool keepOutsideCurves(std::span<ObjectHeader* const> objects) {
    for (ObjectHeader* object : objects) {
        if (isInDrawing(object) || keepOutsideForOperation(object)) continue;
        hostOutOfMemory();
        return false;
    }
    return true;
}

// An edit of the objects, undoable and shown in the window, all or nothing. Each object that refuses stays as
// it was, and is not brought up to date, so nothing that follows it moves. Should one refuse after others
// took the edit, the whole word is undone with what followed them. A failure is seen from the edit's end
// rather than caught, which would unwind it twice. Undo keeps no state of an object outside the drawing: the
// net keeps it, should it undo the word (what lies in the host's own records is put back here too), and one
// that does not lie in them is changed only once a copy of it has taken the edit. A record that cannot be
// drawn, such as a style, is changed as it is.
class ObjectsEdit : Pinned {
public:
    explicit ObjectsEdit(ObjectList* objects) : objects_(objects) {
        for (ObjectHeader* object : membersOf(objects)) {
            if (!isDrawable(object) || isInDrawing(drawingObjectHolding(object))) continue;
            if (std::optional<RecordState> state = RecordState::of(object))
                outsideCurves_.push_back(std::move(*state));
            else
                unkept_.push_back(object);
        }
        kept_ = keptMark();
        for (ObjectHeader* object : membersOf(objects)) beginUndoableChange(object);
        untouched_ = drawingStamp();
    }
    // Without memory for what undo and the net keep, nothing is changed.
    void requireKept() const {
        const ListedObjects listing(objects_);
        if (!isKeptOrTold(listing.objects()) || !keepOutsideCurves(listing.objects()))
            fail(ERR_FAILED, "there is not enough memory to keep what the objects were");
    }
    std::span<ObjectHeader* const> unkept() const { return unkept_; }
    // From here on the objects themselves change, those outside the drawing too.
    void beginOnObjects() { changesUnkept_ = !unkept_.empty(); }
    // What took the change was brought up to date as it took it, and what refused is as it was: both are only
    // drawn again. Outside the destructor, so that what fails there fails the word, which the net undoes.
    void finish() {
        finished_ = true;
        for (ObjectHeader* object : membersOf(objects_)) showChanged(object);
    }
    // After a failure, nothing that wants memory is left to fail here but what is guarded.
    ~ObjectsEdit() {
        if (finished_) return;
        putBackOutsideCurves();
        // The net puts back what is outside the drawing and not in the host's records, from its copies.
        if (drawingStamp() != untouched_ || changesUnkept_ || !forgetKeptSince(kept_))
            failOperation("an object refused the change");
        guarded([&] {
            for (ObjectHeader* object : membersOf(objects_)) showChanged(object);
        });
    }

private:
    // What follows one or holds it follows it back.
    void putBackOutsideCurves() const {
        for (const RecordState& state : outsideCurves_) {
            if (state.isAsKept()) continue;
            state.putBack();
            state.object()->setFlag(OBJECT_OUT_OF_DATE);
        }
    }

    ObjectList* objects_;
    KeptMark kept_{};
    std::uint64_t untouched_ = 0;
    std::vector<RecordState> outsideCurves_;
    std::vector<ObjectHeader*> unkept_;
    bool changesUnkept_ = false;
    bool finished_ = false;
};

// Makes the edit on a copy of each of the objects, which a refusal fails before any object has changed. That
// the copies have none of what it changes tells nothing: the others of the list may have.
template <class Edit>
void tryOnCopies(std::span<ObjectHeader* const> objects, const Edit& edit) {
    std::vector<ObjectHeader*> copies;
    copies.reserve(objects.size());
    for (ObjectHeader* object : objects) {
        ObjectHeader* copy = nullptr;
        if (hostDuplicateObject(object, &copy) != 0) {
            std::ranges::for_each(copies, dispose);
            hostOutOfMemory();
            fail(ERR_FAILED, "there is not enough memory to try the change");
        }
        copies.push_back(copy);
    }
    const Value list = Value::listOf(copies); // which destroys them with it, or at once without memory
    try {
        edit(list.asList());
    } catch (const ScriptError& error) {
        if (error.status != ERR_UNDEFINED) throw;
    }
}

template <class Edit>
void editObjects(ObjectList* objects, const Edit& edit) {
    ObjectsEdit editing(objects);
    editing.requireKept();
    if (!editing.unkept().empty()) tryOnCopies(editing.unkept(), edit);
    editing.beginOnObjects();
    edit(objects);
    editing.finish();
}

Value propertyDictionary(ObjectHeader* object) {
    const Value dictionary = Value::newDictionary();
    for (const Property& property : propertiesOf(object))
        dictionary.asDictionary().set(intern(property.key), valueOf(property));
    return dictionary;
}

std::string describe(ObjectHeader* object) {
    const char* text = "";
    sendMessage(object, CM_DESCRIBE, &text);
    return text;
}

Value boundsArray(ObjectList* objects) {
    if (membersOf(objects).empty()) fail(OP_NOTHING);
    const Bounds box = boundsOf(objects);
    return std::vector<Value>{box.min, box.max};
}

// All of the objects or none, decided once for the whole list, so none may be moved twice. Where one refuses
// after others of the drawing moved, the net undoes the word whole, and the script's names of the objects
// name what it puts in their places; only objects outside the drawing are tried on copies.
void transform(ObjectList* objects, const Matrix4& matrix) {
    const ListedObjects listing(objects);
    const std::span<ObjectHeader* const> listed = listing.objects();
    if (anyWithinAnother(listed))
        fail(ERR_FAILED, "an object is listed twice, or within another of the list");
    // What is sure to take the transform is not tried again by the net, and the walk that finds it also
    // decides how the list moves.
    const TransformOutlook outlook = outlookOf(listed, matrix);
    const bool isSure = outlook.isSure;
    bool moved = false;
    const ScopeExit endSureMoves([&] {
        if (isSure)
            for (ObjectHeader* object : membersOf(objects)) endSureMove(object, moved);
    });
    const KeptMark kept = keptMark();
    for (ObjectHeader* object : membersOf(objects)) {
        if (isSure) rememberSureMove(object, matrix);
        beginUndoableChange(object);
    }
    // Without memory for what undo keeps, nothing moves, and undo goes on as though the word had not begun.
    if (!isKeptOrTold(listed) || !keepOutsideCurves(listed)) {
        if (!forgetKeptSince(kept)) failOperation("there is not enough memory to keep what the objects were");
        fail(ERR_FAILED, "there is not enough memory to keep what the objects were");
    }
    // A sure move has no undo state kept to put back, and is put back by its records.
    const PutBack putBack = !isSure && isOperationOpen() ? PutBack::byNet : PutBack::byRecords;
    const long shortages = memoryAlertCount();
    {
        const FollowWhenAllHasMoved follows;
        {
            const SurelyTakenTransform surely(objects, matrix, outlook);
            moved = transformAllOrNone(objects, matrix, outlook, putBack);
        }
        if (!moved && memoryAlertCount() != shortages) fail(ERR_FAILED, "there is not enough memory");
        // What moved before one refused is put back by the net as the operation ends, from the states that it
        // kept, and what follows it, which has not followed yet, lies on it as it was.
        if (!moved && putBack == PutBack::byNet) {
            failOperation("an object cannot be transformed");
            fail(ERR_FAILED, "an object cannot be transformed");
        }
        if (moved) follows.follow(objects, &matrix);
    }
    // Each object is brought up to date as it moves, but for one that a transform left out of date.
    for (ObjectHeader* object : membersOf(objects)) showChanged(object);
    if (!moved) fail(ERR_FAILED, "an object cannot be transformed");
}

void translate(ObjectList* objects, Vec3 by) {
    transform(objects, {1, 0, 0, by.x, 0, 1, 0, by.y, 0, 0, 1, by.z, 0, 0, 0, 1});
}

Value duplicate(ObjectList* objects) {
    ObjectList* const copies = hostDuplicateObjectList(objects, 1);
    if (!copies) fail(ERR_FAILED, "an object cannot be copied");
    return copies;
}

// An object that makes no pieces because the operation under way has failed, as an instance that cannot
// place its symbol's members does, leaves the word to fail for that reason.
Value explode(ObjectHeader* object) {
    ObjectList* pieces = nullptr;
    sendMessage(object, CM_EXPLODE, &pieces);
    if (!pieces && isOperationRefused()) return Value::listOf(std::span<ObjectHeader* const>{});
    if (!pieces) fail(OP_NOTHING, "the object has no simpler form");
    return pieces;
}

void defineObjectWords() {
    defineWord("aGet", [](ObjectList* objects, const Value& key) { return getAttribute(objects, key); });
    defineWord("aSet", [](ObjectList* objects, const Value& key, const Value& value) {
        editObjects(objects, [&](ObjectList* list) { setAttribute(list, key, value); });
    });
    defineWord("aApply", [](ObjectList* objects, const Value& pairs) {
        editObjects(objects, [&](ObjectList* list) {
            const long shortages = memoryAlertCount();
            const int status = applyAttributeList(list, pairs.lend());
            failIfShort(status, shortages);
            require(status);
        });
    });
    defineWord("aProperties", propertyDictionary);
    defineWord("aDescribe", describe);
    defineWord("aIsA", [](ObjectHeader* object, const std::string& className) {
        return hostIsObjectOfClass(object, className.c_str()) != 0;
    });
    defineWord("aList", [](ObjectList* objects) { return objects; });
    defineWord("aCount", [](ObjectList* objects) { return membersOf(objects).size(); });
    defineWord("aBounds", boundsArray);
    defineWord("aTransform", transform);
    defineWord("aTranslate", translate);
    defineWord("aDuplicate", duplicate);
    defineMaker("aExplode", explode);
}

void insert(ObjectList* objects) {
    for (ObjectHeader* object : membersOf(objects))
        if (!isInDrawing(object)) hostAddObjectToDrawing(object, 1);
}

void select(ObjectList* objects, bool selected) {
    for (ObjectHeader* object : membersOf(objects)) selectObject(object, selected);
}

void defineDrawingWords() {
    defineWord("aAll", [] { return Value::listOf(drawingObjects()); });
    defineWord("aSelected", [] { return Value::listOf(selectedObjects()); });
    defineWord("aInsert", insert);
    defineWord("aDelete", [](ObjectList* objects) {
        for (ObjectHeader* object : membersOf(objects)) hostDeleteObject(object, 1);
    });
    defineWord("aSelect", select);
    defineWord("aStore", closeUndoStep);
    defineWord("aUndo", [] { require(undo() ? OP_OK : OP_NOTHING); });
    defineWord("aRedo", [] { require(redo() ? OP_OK : OP_NOTHING); });
}

DocumentRecord& document() {
    if (!hostGetCurrentDocument()) fail(ERR_NO_DOCUMENT);
    return *hostGetCurrentDocument();
}

std::uint8_t layerIndex(const std::string& name) {
    const int index = hostFindLayer(name.c_str(), 1);
    if (index < 0) fail(ERR_RANGE, "the layer cannot be made");
    return static_cast<std::uint8_t>(index);
}

std::uint8_t colorIndex(int color) {
    if (color < 0 || color > UINT8_MAX) fail(ERR_RANGE);
    return static_cast<std::uint8_t>(color);
}

ObjectHeader& layerRecord(const std::string& name) { return layers()[layerIndex(name)].record; }

std::vector<Value> layerNames() {
    std::vector<Value> names;
    for (const Layer& layer : layers()) names.emplace_back(layer.name);
    return names;
}

// By dash index.
constexpr const char* kLineFonts[] = {"Solid",      "Dotted",  "Dashed",  "Widedots", "Center",  "Shortdash",
                                      "Dashdotdot", "Phantom", "Dashdot", "Evendash", "Longdash"};

// The name is in the user's language; null when no line font has it.
Value lineFontNumber(const std::string& name) {
    for (int index = 0; index < std::ssize(kLineFonts); ++index)
        if (name == hostTranslateText(kLineFonts[index])) return index;
    return {};
}

// A change of settings is whole or none: what depends on them, such as the numbers that dimensions show, is
// brought up to date at once, as loading would, and a change under which an object could not be stored is
// refused, with the drawing as it was. It is part of the step, which undo takes back.
void changeSettings(const DocumentRecord& changed) {
    if (!isSoundSettings(changed, layers().size())) fail(ERR_RANGE);
    const DocumentRecord earlier = document();
    if (!keepSettingsForUndo()) fail(ERR_FAILED, "there is not enough memory");
    document() = changed;
    const std::optional<std::string> failure = regenerateDrawing();
    if (!failure) return;
    document() = earlier;
    regenerateDrawing();
    fail(ERR_RANGE, "the settings were left as they were, since " + *failure);
}

void defineSettingWords() {
    defineWord("aLnFontNameToNumber", lineFontNumber);
    defineWord("aSetMetric", [](bool metric) {
        DocumentRecord changed = document();
        changed.metric = metric;
        changeSettings(changed);
    });
    defineWord("aSetDrawingScale", [](double scale) {
        DocumentRecord changed = document();
        changed.drawingScale = scale;
        changeSettings(changed);
    });
    defineWord("aSetSaveFormat", [](int format) {
        if (format < 0 || format > 2) fail(ERR_RANGE);
        saveFormat() = format;
    });
    defineWord("aSetSummary", [](const std::string& summary) { documentSummary() = summary; });
    defineWord("aSetColor", [](int color) { currentStyle().color = colorIndex(color); });
    defineWord("aSetLayer", [](const std::string& name) { currentStyle().layer = layerIndex(name); });
    defineWord("aLayers", layerNames);
    defineWord("aLayerColor",
               [](const std::string& name, int color) { layerRecord(name).color = colorIndex(color); });
    defineWord("aLayerShow",
               [](const std::string& name, bool on) { layerRecord(name).setFlag(OBJECT_HIDDEN, !on); });
    defineWord("aLayerLock",
               [](const std::string& name, bool on) { layerRecord(name).setFlag(OBJECT_LOCKED, on); });
}

const WordSet kDocumentWords([] {
    defineObjectWords();
    defineDrawingWords();
    defineSettingWords();
});

} // namespace
} // namespace standin
