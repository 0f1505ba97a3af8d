// The stand-in's one document: the drawing with its selection and undo log, its units, layers and pens.
#pragma once

#include "common/matrix4.h"
#include "host/document.h"
#include "standin/orvane/api.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace standin {

// The objects of the drawing, oldest first.
STANDIN_API std::vector<ObjectHeader*> drawingObjects();
STANDIN_API bool isInDrawing(const ObjectHeader* object);
// What the drawing holds in the object's place: the object itself, or, once undo, redo, an operation undone
// whole or a replacement has taken it out of the drawing, what took its place there, when that is the same
// object to the user (it has its id); where the place is empty, what it held last; outside the drawing, what
// an operation undone whole put in its place (OutsideState); each followed on to where it went since. Else
// the object. A name that a script gave an object names this.
STANDIN_API ObjectHeader* inPlaceOfRemoved(ObjectHeader* object);
// Of a member of a container that undo, redo, an operation undone whole or a replacement has taken out, the
// member in the same place of what took the container's place, where that is the same member to the user (it
// has its id); else the member.
STANDIN_API ObjectHeader* inPlaceOfMember(ObjectHeader* member);
inline ObjectHeader* inPlaceOf(ObjectHeader* object) {
    if (!object) return object;
    if (object->hasFlag(OBJECT_REMOVED)) object = inPlaceOfRemoved(object);
    return object->owner ? inPlaceOfMember(object) : object; // most are neither
}
// The object of the drawing that holds the object as a member, at any depth; else the object itself.
ObjectHeader* drawingObjectHolding(ObjectHeader* object);
// The box of all objects; none for an empty drawing.
STANDIN_API std::optional<Bounds> drawingBounds();
// Puts `replacement` in the place of an object of the drawing. Undoable; the undo log holds the old one.
STANDIN_API void replaceInDrawing(ObjectHeader* object, ObjectHeader* replacement);
// A number that changes when an object enters or leaves the drawing, and with each noteChange of one in it.
std::uint64_t drawingStamp();
void noteChange(const ObjectHeader* object);
// Empties the slot of an object that is being destroyed by mistake.
void abandonInDrawing(ObjectHeader* object);
// Keeps the present state of an object of the drawing for undo, once in each step.
void rememberForUndo(ObjectHeader* object);
// A change of the object, or of the object of the drawing that holds it, that could not be kept for undo goes
// ahead all the same, as a plug-in's change within hostBeginObjectChange does. Nothing else of the operation
// under way keeps it, and what follows it follows without being kept. Once it has been brought up to date or
// followed, undo and redo can no longer take the drawing back past it: the undo log is let go as the
// operation ends, whether it stands or is undone. Outside an operation, at once.
void noteUnkeptChange(ObjectHeader* object);
// A source that the object follows has changed while the object is out of the drawing, which then owes the
// follow as it comes back (kSourceChangedWhileOut): logged in the open step, so that undo of the change, or
// the net's undo of its operation, takes the debt back with it, and redo owes it again. Without memory for
// the entry, after the host's alert, the operation under way fails and is undone whole with the change;
// outside one, the change stands, and the object owes the follow for good.
void noteSourceChangedWhileOut(ObjectHeader* object);
// Whether undo, and the net under the operation under way, can put back the object of the drawing that holds
// this one as it is now: false when memory ran out for the copy that rememberForUndo took. An object outside
// the drawing needs nothing kept.
bool isKeptForUndo(ObjectHeader* object);
// Where the states kept for the open step and the operation under way end.
struct KeptMark {
    std::size_t entries, keptBefore, curvesBefore;
};
KeptMark keptMark();
// Whether an undo call is the host's own, for a layer that an operation made.
bool isLayerCall(UndoProc procedure);
// Whether it is the one that takes such a layer out again, which looks at what still uses the layer: it is
// reverted once all else that its step holds is.
bool isLayerTakeOut(UndoProc procedure);
// Makes the layers from `first` to `end`, which the open operation is about to add after the last one, part
// of its step: undo takes them out again, the last first, while nothing uses them. Before they are added, so
// that where memory runs out none is made; one that is then not made leaves a call that changes nothing.
// False where memory ran out keeping them, after the alert.
bool keepLayersMadeForUndo(std::size_t first, std::size_t end);
// Whether undo has taken out a layer since the document began: until it has, every layer that an object or a
// member of one names is there.
bool anyLayerTakenOut();
// Makes the layers up to the index again, each by the name it had when undo last took it out, or by its
// number, in the open operation's step.
void makeLayersUpTo(std::size_t index);
// Lets go of the states kept since the mark, for a change that has left every object as it found it, so that
// undo goes on as though it had never begun; a layer made since stays, as though it had been there, and a
// follow that an object out of the drawing came to owe is owed no longer. False, with nothing forgotten,
// where more than states was logged since (a plug-in's undo call), or a sure move was kept, or memory ran out
// for the list of what to forget: the caller then fails the operation, which the net undoes whole.
bool forgetKeptSince(const KeptMark& mark) noexcept;
// Whether what was kept since the mark is kept of the objects alone (each an object of the drawing).
bool isKeptSinceOnlyOf(const KeptMark& mark, std::span<ObjectHeader* const> objects);
// The same before a transform of the object that was found sure to leave it sound, without trying it
// (surelyTakeTransform): the net then knows it sound and need not try it, and may make its state again from
// an earlier one and the moves since rather than copy it. endSureMove follows the transform, with the object
// that it left in the slot, and whether it moved. Answers whether this began a sure move of the object, which
// one already under way does not.
bool rememberSureMove(ObjectHeader* object, const Matrix4& matrix);
void endSureMove(ObjectHeader* object, bool moved);
// Keeps the present state of a linked dependant before it follows its links, as any change of it is kept:
// for the open undo step, and for the net under the operation under way, so that undo and an operation undone
// whole put it back. A member is kept as the object of the drawing that holds it, at any depth; one outside
// the drawing is kept for the net alone (keepOutsideForOperation), unless nothing counts a reference to it
// (a plug-in's own). False when memory ran out for the copy, which, outside the drawing, the host was told
// of.
bool rememberBeforeFollowing(ObjectHeader* dependant);

// Keeps the present state of an object outside the drawing, which undo does not keep, for the net under the
// operation under way (OutsideState): should the operation be undone whole, it is put back, so that whatever
// names the object names it as it was. True, with nothing kept, for an object in the drawing or held within
// one, for a symbol or what cannot be drawn, or outside any operation; false without memory.
bool keepOutsideForOperation(ObjectHeader* object) noexcept;

// The selection is the drawing's objects that are selected as a whole or have a selected handle.
STANDIN_API std::vector<ObjectHeader*> selectedObjects();
// Deselecting also deselects the object's handles.
STANDIN_API void selectObject(ObjectHeader* object, bool selected);
STANDIN_API void deselectAll();

// The net under each operation (a script word, an import): what an operation changed in the drawing, or saw
// regenerated there, must still be storable with a finite box at its end, or the operation is undone whole.
// It tries each object touched once, by a trial write or its class's one test, but for what a sure transform
// moved. Begins an operation unless one is under way, and answers whether it did.
bool beginOperation();
bool isOperationOpen();
// The serial of the operation under way, which no other operation of the drawing has; 0 outside any.
std::uint64_t operationSerial();
// Ends the operation under way, and answers why it was undone, if it was, or why an undo, a redo or the end
// of a step under it failed, which are not undone.
std::optional<std::string> endOperation();
// Begins an operation that fails at its end, and is undone whole, for the reason that the one ended before
// it failed (`failure`, what endOperation answered): for a word that goes on once what it did is settled,
// which must not then succeed.
void beginFailedOperation(std::string_view failure);
// How the undo log and the drawing stood when the operation under way began: where the states kept for it
// began, and the drawing's stamp. None when no operation is under way.
struct OperationStart {
    KeptMark kept;
    std::uint64_t stamp;
};
std::optional<OperationStart> operationStart();
// An object has refused a step of the operation under way (it answered a handle move or a linked update
// with a failure), which is then undone whole at its end, as an operation that left an object unsound is.
void refuseOperation(const ObjectHeader* object, std::string_view step);
// A step of the operation under way has failed with no answer of its own to fail with (memory ran out for a
// box): the operation is undone whole at its end, and fails for that reason, or for want of memory where
// there is none for the reason.
void failOperation(std::string_view reason) noexcept;
// Whether the operation under way is to be undone whole at its end, since a step of it was refused or failed.
bool isOperationRefused();
// Called after each regeneration: an object that changes with another, such as a linked dependant, is tried
// too.
void noteRegenerated(ObjectHeader* object);
// An object read from a file has been tried by its reader already.
void trustInOperation(const ObjectHeader* object);
// Regenerates every object of the drawing, as its reader would after loading it under the present settings,
// and answers why one of them could then not be stored, if one could not. Not logged for undo.
std::optional<std::string> regenerateDrawing();

// An operation for the length of a scope, which only the outermost owns. An operation that ends by an
// exception is undone as well, should it need to be, and the exception tells why it ended.
class OperationNet {
public:
    OperationNet() : owns_(beginOperation()) {}
    OperationNet(const OperationNet&) = delete;
    OperationNet& operator=(const OperationNet&) = delete;
    ~OperationNet() {
        if (owns_) endOperation();
    }
    // Ends it now.
    std::optional<std::string> settle() {
        return std::exchange(owns_, false) ? endOperation() : std::nullopt;
    }

private:
    bool owns_;
};

// Ends the current undo step; the next change starts another.
STANDIN_API void closeUndoStep();
// False when there is no step to take.
STANDIN_API bool undo();
STANDIN_API bool redo();

// Units and drawing scale.
STANDIN_API DocumentRecord& documentRecord();
// The one test of the document's settings, shared by their setters and by the reader and the writer of a
// drawing file: a positive normal drawing scale, and from 1 to kMaxLayers layers.
STANDIN_API bool isSoundSettings(const DocumentRecord& record, std::size_t layerCount);
// Makes the change of units or drawing scale that the open operation is about to make part of its step, as
// the file holds them: undo puts back the settings from before it, and redo those after, each time bringing
// the drawing up to date under them, as loading would. Before the change, so that where memory runs out
// nothing is changed. False where memory ran out keeping them, after the alert.
bool keepSettingsForUndo();

// What new objects get.
struct CurrentStyle {
    std::uint8_t pen = 0;
    std::uint8_t color = 0;
    std::uint8_t layer = 0;
};

STANDIN_API CurrentStyle& currentStyle();

struct Layer {
    std::string key; // the name that it was made with
    std::string name;
    ObjectHeader record{}; // its colour, and OBJECT_HIDDEN and OBJECT_LOCKED
};

constexpr std::size_t kMaxLayers = 256; // an object's layer is one byte

// By index. Layer 0 always exists.
STANDIN_API std::vector<Layer>& layers();
// False when the object, or its layer, is hidden.
STANDIN_API bool isShown(const ObjectHeader& object);

// The width of the object's lines in drawing units: its own, or that of its pen's weight.
STANDIN_API double lineWidthOf(const ObjectHeader& object);

// Title, author and comments, a line each.
STANDIN_API std::string& documentSummary();

// The answer of hostGetSaveFormat.
STANDIN_API int& saveFormat();

// Closes the document for those who ask whether there is one, until the next reset.
STANDIN_API void closeDocument();

void resetDrawing();
void resetDocumentSettings();

} // namespace standin
