// The document: its objects, selection and undo log; its units, layers, colours and pens.
#pragma once

#include "host/objects.h"

BEGIN_RECORDS

struct DocumentRecord {
    std::uint8_t reserved0[106];
    double drawingScale; // paper length per drawing length
    std::uint8_t reserved1[4];
    std::int16_t metric; // nonzero when one unit is a millimetre, else it is an inch
    std::uint8_t reserved2[124];
    double lineWeights[8]; // the width on paper of each pen weight, in drawing units
};
ASSERT_FIELD_OFFSET(DocumentRecord, drawingScale, 106);
ASSERT_FIELD_OFFSET(DocumentRecord, metric, 118);
ASSERT_FIELD_OFFSET(DocumentRecord, lineWeights, 244);

// Alternating lengths of dash and gap, in drawing units.
struct DashPattern {
    int count;
    const float* lengths;
};

END_RECORDS

struct KeyedTable;

enum LayerQuery : int { LAYER_IS_LOCKED = 1, LAYER_IS_SHOWN = 2 };

constexpr int kLayerNameCapacity = 256; // with the terminator

// Called by undo with the three words that were registered with it.
using UndoProc = void (*)(MessageArg data, MessageArg a, MessageArg b);

extern "C" {

// The active document, or null; three names that different parts of the host use for it.
DocumentRecord* hostGetCurrentDocument();
DocumentRecord* hostGetActiveDocPtr();
DocumentRecord* hostGetDocumentRecord();
// The document whose drawing holds the object; null when none does.
DocumentRecord* hostGetObjectDocument(const ObjectHeader* object);
// Makes a document current and answers the one that was. Null changes nothing.
DocumentRecord* hostSwapCurrentDoc(DocumentRecord* document);

// Nonzero when one drawing unit is a millimetre.
int hostGetMetricFlag();
void hostConvertUnitsToInches(double length, double* inches);
// The factor from the sizes that objects store to those the user sees on paper: with `applyDrawingScale` the
// drawing scale, else 1.
void hostGetDocUnitScale(int applyDrawingScale, double* scale);

// Puts the object into the drawing, which holds it, and draws it when asked. Undoable. Without memory for it,
// the host tells the user, the object stays out of the drawing, valid until the operation under way ends, and
// that operation fails.
void hostAddObjectToDrawing(ObjectHeader* object, int draw);
// Adds and draws each member, then disposes of the list unless something holds it. Accepts null.
void hostInsertObjectList(ObjectList* list);
// Takes the object out of the drawing, erasing it when asked; it stays valid, held by the undo log. An object
// in no drawing is destroyed unless something holds it.
void hostDeleteObject(ObjectHeader* object, int erase);
// Stores a new list, the caller's, of the "selected" objects or of "all"; nonzero, and null, for another
// scope.
int hostCollectObjects(const char* scope, ObjectList** list);
// Adds a call to the current undo step. What the procedure registers in turn is what redo calls.
void hostRegisterUndo(UndoProc procedure, MessageArg data, MessageArg a, MessageArg b);

// The index of the layer with this name, made when missing if `create`; negative when there is none.
int hostFindLayer(const char* name, int create);
// Answers a LayerQuery about the named layer. A layer that does not exist yet is shown and not locked.
int hostQueryLayer(int query, const char* name, int length);
// Copies a layer's name into `name` (kLayerNameCapacity bytes) and gives its record, whose `color` is the
// layer's; null when there is no such layer.
const ObjectHeader* hostGetLayerName(char* name, int layer);
// Put an object on a layer, which is made when missing; nonzero when that is not possible.
int hostSetObjectLayer(ObjectHeader* object, int layer, int redraw);
int hostSetObjectLayerByName(ObjectHeader* object, const char* name, int length, int redraw);
// The layers as a table from keys to layer indexes. A layer's key is the name that it was made with.
KeyedTable* hostGetLayerTable();
// Finds the entry of a key, or with `enter` makes it when missing; 0 when *entry was set.
int hostLookupKeyedEntry(KeyedTable* table, const char* key, int keyLength, int enter, int* entry);
// Renames the entry of a key; nonzero when there is none.
int hostSetKeyedText(KeyedTable* table, const char* key, int keyLength, const char* text, int textLength);

// The 16-bit components of one of the 256 palette colours.
void hostGetColorRGB(int color, std::uint16_t* red, std::uint16_t* green, std::uint16_t* blue);
void hostGetPaletteColor(int color, std::uint16_t rgb[3]);
// Stores the pattern of a dash index; null for a solid line and for an index without a pattern.
void hostGetDashPattern(int index, const DashPattern** pattern);
// Sets the line width in drawing units, and the pen weight that comes nearest to it.
void hostSetObjectLineWidth(ObjectHeader* object, double width);
}
