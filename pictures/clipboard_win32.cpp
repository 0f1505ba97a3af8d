// Copying and pasting objects and text.
#include "pictures/clipboard.h"

#include "common/drawing.h"
#include "common/drawing_dc_win32.h"
#include "common/objects.h"
#include "common/offers.h"
#include "host/document.h"
#include "host/text_editing.h"
#include "pictures/classes.h"
#include "pictures/file_bytes.h"
#include "pictures/import.h"
#include "pictures/rendering.h"
#include "pictures/system_clipboard_win32.h"
#include "pictures/wmf_file.h"
#include "text/text.h"

namespace pictures {
namespace {

// A metafile picture is measured in hundredths of a millimetre.
constexpr double kExtentUnitsPerInch = 2540;

// Objects that take more pixels than this, across or down, are copied without a bitmap.
constexpr int kLargestCopiedBitmap = 4000;

constexpr double kCopyPageOrigin[] = {100, -100};

// Of a pasted text, until it is laid out.
constexpr Size kTextBoxSize{7, 1};

constexpr UINT kPastedFormats[] = {CF_METAFILEPICT, CF_BITMAP, CF_TEXT}; // the best first

// Counted. Not a Held, whose destructor would call a host that may be gone when the module is unloaded.
ObjectList* scratchList = nullptr;

void setScratchList(ObjectList* list) {
    release(scratchList);
    scratchList = retain(list);
    updatePasteState();
}

// 0 when the clipboard offers nothing that can be pasted.
UINT offeredFormat() {
    const auto offered = std::ranges::find_if(kPastedFormats, IsClipboardFormatAvailable);
    return offered != std::end(kPastedFormats) ? *offered : 0;
}

// Copying objects

// The pixels that a copy is drawn in, and whether the view covers them and they hold every object: only then
// can a metafile, which the view draws in, hold the objects. A bitmap needs neither.
struct CopyFrame {
    PixelRect rect;
    bool holdsObjects;
};

bool holds(const PixelRect& outer, const PixelRect& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Makes the view show the objects from the top, from their top left corner, and cover the pixels that they
// take. Near the ends of the doubles it may do neither, and keep the area it had; the frame is then the
// objects' own pixels, which the view does not cover, unless the area that it has holds them.
CopyFrame frameObjects(DocumentRecord* document, const ObjectList* objects, const Bounds& box, double scale) {
    hostSetDocView(document, scale, nullptr, {0, 0}, {box.min.x, box.max.y, 0}, 0);
    const PixelRect taken = objectsScreenRect(objects);
    ViewRecord* view = hostGetCurrentView();
    CopyFrame frame{taken, false};
    if (view->flags & kViewSizedToContent) {
        view->rect = taken;
        frame.holdsObjects = hostRectToViewState(view) == 0;
    } else {
        PixelRect shown;
        hostViewStateToRect(view, shown);
        if (holds(shown, taken)) frame = {shown, true};
    }
    view->flags |= kViewForExport;
    return frame;
}

Metafile recordObjects(ObjectList* objects, const PixelRect& rect) {
    const HDC recorder = startMetafile(nullptr, rect);
    if (!recorder) return nullptr;
    {
        const DrawFlagsScope plain(kDrawForExport);
        const DrawingSequence sequence;
        const DrawToDCScope target(recorder, kCopyPageOrigin, rect);
        hostSetDefaultDrawStyle();
        hostDrawObjectList(objects);
    }
    return Metafile(CloseMetaFile(recorder));
}

GlobalBlock describePicture(const Metafile& metafile, const Vec3& inches) {
    const Vec3 extent = inches * kExtentUnitsPerInch;
    const METAFILEPICT picture{MM_ISOTROPIC, hostRoundToInt(ROUND_UP, extent.x),
                               hostRoundToInt(ROUND_UP, extent.y), metafile.get()};
    return metafile ? makeGlobalBlock(recordBytes(picture)) : nullptr;
}

bool suitsBitmap(const PixelRect& rect) {
    const auto suits = [](int pixels) { return pixels > 0 && pixels <= kLargestCopiedBitmap; };
    return suits(rect.right - rect.left) && suits(rect.bottom - rect.top);
}

// Without a metafile, the copy says why none was made, and goes on with the bitmap: the objects reach farther
// than a metafile's numbers or any view (`fits` false), or there was no memory for it.
void putPictures(bool fits, Metafile metafile, const Vec3& inches, Bitmap bitmap) {
    GlobalBlock picture = describePicture(metafile, inches);
    if (!fits)
        hostPostAlert(0, hostTranslateText("WA picture this large cannot be made into a metafile"), nullptr);
    else if (!picture)
        hostPostAlert(0, "WCannot create MetaFile (out of memory?)", nullptr);
    const Clipboard clipboard(hostGetWindowHandle(kFrameWindow));
    if (!clipboard.takeOver()) return;
    if (clipboard.put(CF_METAFILEPICT, picture)) static_cast<void>(metafile.release());
    clipboard.put(CF_BITMAP, bitmap);
}

void publishObjects(DocumentRecord* document, ObjectList* objects) {
    // A bitmap made for a memory context might be a DIB section, which the clipboard cannot pass on.
    const WindowDC screen = getDrawingDC();
    const double scale = viewScale();
    const Bounds box = boundsOfObjects(objects);
    const SavedDocView saved(document);
    const CopyFrame frame = frameObjects(document, objects, box, scale);
    const bool fits = frame.holdsObjects && fitsMetafile(frame.rect);
    putPictures(fits, fits ? recordObjects(objects, frame.rect) : nullptr, (box.max - box.min) * scale,
                suitsBitmap(frame.rect) ? drawObjectsToBitmap(screen, objects, frame.rect, 0) : nullptr);
}

// Pasting objects

ObjectList* pasteMetafile(const Clipboard& clipboard, const Vec3& centre) {
    const std::optional<METAFILEPICT> picture = clipboard.metafilePicture();
    Metafile copy = picture ? copyMetafile(picture->hMF) : nullptr;
    if (!copy) return nullptr;
    const auto length = [](LONG extent) { return extent / kExtentUnitsPerInch / viewScale(); };
    const bool hasSize = picture->xExt > 0 && picture->yExt > 0;
    const Size size = hasSize ? Size{length(picture->xExt), length(picture->yExt)} : kDefaultMetafileSize;
    return makeMetaObject(std::move(copy), {}, size, centre);
}

ObjectList* pasteBitmap(const Clipboard& clipboard) {
    Bitmap copy = copyBitmap(clipboard.bitmap());
    if (!copy) return nullptr;
    const BITMAP bitmap = describeBitmap(copy.get());
    return makeBitmapObject(std::move(copy),
                            frameSizeFor(bitmap.bmWidth, bitmap.bmHeight, hostGetDeviceResolution()),
                            bitmap.bmPlanes * bitmap.bmBitsPixel);
}

ObjectList* pasteTextBox(const Clipboard& clipboard, const Vec3& point) {
    ObjectList* list = nullptr;
    if (const std::optional<std::string> text = clipboard.text())
        txMakeTextBox(text->data(), static_cast<int>(text->size()), kTextBoxSize.width, kTextBoxSize.height,
                      point, &list);
    return list;
}

ObjectList* pasteForeign(UINT format, const Vec3& point) {
    const Clipboard clipboard(targetWindow());
    switch (format) {
    case CF_METAFILEPICT: return pasteMetafile(clipboard, point);
    case CF_BITMAP:       return pasteBitmap(clipboard);
    default:              return pasteTextBox(clipboard, point);
    }
}

ObjectList* pasteScratchList(const Vec3& centre) {
    ObjectList* copies = hostDuplicateObjectList(scratchList, 1);
    const Bounds box = boundsOfObjects(copies);
    const Matrix4 shift = translationMatrix(centre - midpoint(box.min, box.max));
    for (ObjectHeader*& object : membersOf(copies)) transformHeld(object, shift);
    return copies;
}

// Text

// What offerToFirstTaker answers when no object took the request.
constexpr int kNobodyTook = -1;

// Asks the texts in order until one takes the request: a text that could not take it for want of memory, or
// for the current character style, ends it, and the user has been told.
template <class Request>
int offerToFirstTaker(const ObjectList* objects, const Request& request) {
    return offerInTurn(objects, Takers::First, request, kNobodyTook);
}

// The word's status for a text's answer: a text that refused fails it. A text tells of what it fails with
// ERR_FAILED itself (a lack of memory, or a current character style that the drawing's scale takes beyond its
// range), but not of more than it can hold, ERR_RANGE, which is told here.
int statusOfTextAnswer(int answer) {
    if (answer == ERR_RANGE)
        hostPostAlert(
            0, hostTranslateText("TThe text cannot take that much: it would be more than a text holds."),
            nullptr);
    return answer == ERR_RANGE || answer == ERR_FAILED ? OP_FAILED : OP_OK;
}

// False when there is no memory.
bool putText(ObjectHeader* object) {
    char* chars = nullptr;
    int length = 0;
    hostGetTextChars(object, &chars, &length, 2);
    const HostBlock<char[]> owner(chars);
    GlobalBlock text = makeGlobalBlock(bytesOf(std::string(chars, chars + length) + '\0'));
    if (!text) return false;
    const Clipboard clipboard(hostGetFrameWindow());
    if (clipboard.takeOver()) clipboard.put(CF_TEXT, text);
    return true;
}

// The edited texts are kept for undo once there is something to paste, just before it goes in.
int pasteScratchText(const ObjectList* selection) {
    for (ObjectHeader* source : membersOf(scratchList))
        if (hostIsObjectOfClass(source, "textEd")) {
            hostBeginTextPaste();
            return offerToFirstTaker(
                selection, [&](ObjectHeader* edited) { return hostPasteTextObject(edited, source); });
        }
    return kNobodyTook;
}

// The text of the selection that is being edited, if the selection holds it.
ObjectHeader* editedTextIn(const ObjectList* selection) {
    ObjectHeader* const edited = txGetCE()->object;
    if (!edited) return nullptr;
    for (ObjectHeader* object : membersOf(selection))
        if (object == edited) return edited;
    return nullptr;
}

// Characters go into the edited text: any other text of the selection would take them at its end.
int pasteClipboardText(const ObjectList* selection) {
    const std::optional<std::string> text = Clipboard(hostGetFrameWindow()).text();
    if (!text) return kNobodyTook;
    hostBeginTextPaste();
    const auto insert = [&](ObjectHeader* object) {
        return hostInsertText(object, text->data(), static_cast<int>(text->size()));
    };
    txSetInsFlags(INSERT_INTERACTIVE | INSERT_REFLOW);
    ObjectHeader* const edited = editedTextIn(selection);
    const int answer = edited ? insert(edited) : offerToFirstTaker(selection, insert);
    txSetInsFlags(INSERT_INTERACTIVE);
    return answer;
}

} // namespace

void copyObjects(ObjectList* objects) {
    DocumentRecord* document = hostGetDocumentRecord();
    if (!document) return;
    publishObjects(document, objects);
    // Only now: a host may answer the emptying of the clipboard by dropping the scratch list.
    setScratchList(hostDuplicateObjectList(objects, 1));
    restartCascade();
    hostRefreshDocView(document);
}

void pasteObjects(ObjectList** result) {
    const Vec3 point = nextCascadePoint();
    const UINT foreignFormat = GetClipboardOwner() != hostGetWindowHandle(kFrameWindow) ? offeredFormat() : 0;
    *result = foreignFormat != 0 ? pasteForeign(foreignFormat, point) : pasteScratchList(point);
}

int copyText() {
    const ObjectList* selection = txGroupSel();
    if (!selection) return OP_OK;
    setScratchList(nullptr);
    ObjectHeader* copy = nullptr;
    // Only the edited text has a selection to give; the others answer that they have none.
    const int answer = offerToFirstTaker(selection, [&](ObjectHeader* text) {
        const int answer = hostCopyTextSelection(text, &copy);
        return copy || answer < 0 ? answer : kNobodyTook;
    });
    if (answer == ERR_FAILED) return OP_FAILED;

    GroupList copied;
    if (copy && (hostAddToGroupList(copy) != 0 || !putText(copy))) return hostOutOfMemory(), OP_FAILED;
    setScratchList(copied.release());
    return OP_OK;
}

int pasteText() {
    const ObjectList* selection = txGroupSel();
    if (!selection) return OP_FAILED;
    const int answer = scratchList ? pasteScratchText(selection) : pasteClipboardText(selection);
    return statusOfTextAnswer(answer);
}

void resetScratchList() { setScratchList(nullptr); }

void updatePasteState() {
    const int others = hostGetEditFlags() & ~kEditCanPaste;
    hostSetEditFlags(scratchList || offeredFormat() != 0 ? others | kEditCanPaste : others);
}

} // namespace pictures
