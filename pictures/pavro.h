// The records and exports of Pavro, the pictures module: bitmaps and metafiles in a drawing, and drawings as
// pictures.
//
// Paths come with their length and without a terminator, unless they stand alone. An int result is an
// OperatorStatus unless something else is said.
#pragma once

#include "host/geometry.h"
#include "host/objects.h"
#include "host/script.h"
#include "host/view.h"

// The Win32 types, named so that this header needs no <windows.h>.
struct HBITMAP__;
struct HDC__;
struct HENHMETAFILE__;
struct HMETAFILE__;
struct HPALETTE__;
struct tagBITMAPINFO;
struct tagRECT;

// HBITMAP and HMETAFILE. Where there is no GDI, each is a host block: a packed DIB (a 40-byte header, the
// colour table or the masks, the rows), or the bytes of the metafile.
using BitmapHandle = HBITMAP__*;
using MetafileHandle = HMETAFILE__*;

constexpr const char* kBitmapClassName = "bitmap";
constexpr const char* kMetaClassName = "meta";

struct HandleEditRecord;

BEGIN_RECORDS

// What both kinds of picture begin with: a flat rectangle in the world.
struct PictureFrame : ObjectHeader {
    Vec3 corners[4];     // top left, top right, bottom right, bottom left
    int selectedHandles; // a bit for each corner
    Plane plane;         // this and the up vector are as the picture was made; transformations leave them
    Vec3 upVector;
    HandleEditRecord* handleEdit; // null except while handles are moved
};

struct BitmapObjectRecord : PictureFrame {
    BitmapHandle bitmapHandle; // the object's own; may be null
    std::int16_t bitCount;     // 1 marks a monochrome picture
};
ASSERT_FIELD_OFFSET(BitmapObjectRecord, corners, 64);
ASSERT_FIELD_OFFSET(BitmapObjectRecord, bitmapHandle, 224);
ASSERT_RECORD_SIZE(BitmapObjectRecord, 230);

struct MetaObjectRecord : PictureFrame {
    MetafileHandle metafileHandle; // the object's own; may be null
    PixelRect extents;             // in the picture's logical units; all 0 when unknown
};
ASSERT_RECORD_SIZE(MetaObjectRecord, 244);

END_RECORDS

// A bit of the options word of pcBmpExport.
constexpr int kExportMonochrome = 0x10000;
// A flag of pcBmpImportWithRes.
constexpr int kIgnoreFileResolution = 1;
// A flag of pcPavroCreateX.
constexpr int kPictureOfSelection = 1;
// A flag of DrawMetaFile.
constexpr int kStretchToRect = 1;

extern "C" {

// Registers the classes, operators, translators and export types. Answers 0.
int pavroInit();

// A Windows metafile, placeable or not, as a list of one "meta" near the middle of the view.
int pcPavroImport(const char* path, int pathLength, int options, ObjectList** result);

// A BMP file as a list of one "bitmap" in the middle of the view, a pixel of it to a pixel of the screen. A
// file that cannot be used gives an alert, a null list and the result 0.
int pcBmpImport(const char* path, int pathLength, int options, ObjectList** result);
// The same at the file's pixels per inch; failing that at `resolution`, and for 0 at the screen's.
int pcBmpImportWithRes(const char* path, int pathLength, int flags, int resolution, ObjectList** result);

// A list of one "bitmap" whose corners are those of the rectangle, transformed. It takes over the bitmap,
// unless the call fails.
int bmMakeDDBObjOnDraft(BitmapHandle bitmap, const PixelRect& rect, const Matrix4& matrix,
                        ObjectList** result);

// Writes a bitmap, which no device context may have selected, as a BMP file.
int pcSaveBitmap(const char* path, BitmapHandle bitmap);

#ifdef _WIN32

// The objects at their size on the screen, as a placeable metafile and as a BMP file.
int pcPavroExport(const char* path, int pathLength, int options, ObjectList* objects);
int pcBmpExport(const char* path, int pathLength, int options, ObjectList* objects);

// The document, or with EXPORT_SELECTION_ONLY its selection, as the script variables "pavro_options_array"
// and "pix_options_array" ask. The objects are not used.
int pcPavroExportX(const char* path, int pathLength, int options, ObjectList* objects);
int pcBmpExportX(const char* path, int pathLength, int options, ObjectList* objects);

// A BMP file stretched into a new bitmap, the caller's; null after an alert. Answers 0.
int pcBmpHandleWH(const char* path, int pathLength, int width, int height, BitmapHandle* bitmap);

// The document as a new enhanced metafile, the caller's, or null. Its size is the view's times `scale`, or
// for 0 the right and bottom of `rect`, at least 64. `rect` receives what the drawing covers.
HENHMETAFILE__* pcPavroCreateX(int flags, PixelRect& rect, int scale);

// Plays the picture into the rectangle. Without kStretchToRect the rectangle is first narrowed, in place, to
// the picture's shape. Answers above 0 when it was played, 0 when that failed, and ERR_FAILED for a null
// picture or one whose palette cannot be read.
int DrawMetaFile(HDC__* dc, tagRECT* rect, HENHMETAFILE__* picture, int flags);

// DIB sections. An int result is nonzero for success, and what is made is the caller's.

// Null, after a message box, when the system refuses.
BitmapHandle __stdcall DSCreateDIBSection(int width, int height, int bitCount);
// `palette` may be null.
int __stdcall DSLoadDIBSectionFromBMPFile(const char* path, BitmapHandle* section, HPALETTE__** palette);
int __stdcall DSDrawDIBSectionOnDC(HDC__* dc, BitmapHandle section, const tagRECT* destination);
int __stdcall DSStoreDIBSectionInBMPFile(const char* path, BitmapHandle section);
// The section's own colours, or above 8 bits a spectrum.
HPALETTE__* __stdcall DSCreatePaletteForDIBSection(BitmapHandle section);
// The header with its masks and colours, to be freed with free().
tagBITMAPINFO* __stdcall DSGetBITMAPINFOForDIBSection(BitmapHandle section);
void* __stdcall DSGetPointerToDIBSectionImageBits(BitmapHandle section);

#endif
}
