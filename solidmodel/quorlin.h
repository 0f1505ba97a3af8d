// The exports of Quorlin, the solid-model interface. It turns the host's surfaces into B-reps of the kernel,
// and shades them, removes their hidden curves or divides them into triangles. It registers nothing.
//
// A B-rep that is given to any function here must have been made by one of them. B-reps and curve arrays are
// their receiver's to delete, and that before qwExitMemPool.
#pragma once

#include "host/fennick/display.h"
#include "host/objects.h"
#include "host/progress.h"
#include "host/shapes.h"
#include "host/skelda.h"
#include "host/view.h"
#include "host/volume.h"

// The flags of qwDeleteBrepOrTessOfObject.
constexpr int kDeleteBrep = 0x1;
constexpr int kDeleteTessellation = 0x2;

// The flags of qwMakeOneBrepFromSeveral.
constexpr int kSewAndIntersectInputs = 0x1;
constexpr int kSewResult = 0x2;

// The flags of qwDeleteOrClearCurveArray.
constexpr int kDeleteArray = 0x1;
constexpr int kClearArray = 0x2;

// What qwDrawBrep draws. Any other type gives an empty display list.
enum DisplayType : int {
    DISPLAY_EDGES = 1,     // and vertices
    DISPLAY_WIREFRAME = 2, // also parameter lines on the faces
    DISPLAY_SMOOTH_FACETS = 3,
    DISPLAY_FLAT_FACETS = 4,
    DISPLAY_EDGES_WITH_POINTS = 5, // these two also mark the points that edges are drawn through
    DISPLAY_WIREFRAME_WITH_POINTS = 6,
    DISPLAY_DIAGNOSTIC = 7, // a wireframe whose edges are black where two faces meet and red where one ends
    DISPLAY_SHADED = 9,     // from a tessellation that is kept with the B-rep; see qwSetShadedMode
};

// The indexes of getFacetParameters and setFacetParameters. Two more values are kept but have no effect.
enum FacetParameter : int { FACET_CHORD = 1, FACET_ANGLE = 2, FACET_EDGE = 3, FACET_ASPECT = 4 };

enum PolygonFileKind : int { POLYGON_FILE_STL = 1, POLYGON_FILE_SLP = 2 };

enum PolygonFileFlag : int {
    STL_BINARY = 0x04,
    STL_WITHOUT_NORMALS = 0x08,
    SLP_FLAT = 0x10,
    SLP_MONOCHROME = 0x20, // outranks SLP_FLAT
};

// The array and its curves belong to its holder.
using CurveArray = FkTA<FkCurve*>;

// Takes the three corners of a triangle; `user` is null.
using FacetProc = void (*)(double x0, double y0, double z0, double x1, double y1, double z1, double x2,
                           double y2, double z2, void* user);

BEGIN_RECORDS

// A vector of B-reps as the host lays it out. It is empty when `first` is null.
struct BrepVector {
    void* allocator;
    FkBrep** first;
    FkBrep** end; // behind the last
};
ASSERT_FIELD_OFFSET(BrepVector, end, 8);

struct PolygonFileRequest {
    std::int16_t kind;   // PolygonFileKind
    std::uint32_t flags; // PolygonFileFlag bits
    double tolerance;    // faces this close are sewn together
    double scale;        // 1 for none
    ObjectList* objects;
    const char* fileName;
};
ASSERT_FIELD_OFFSET(PolygonFileRequest, tolerance, 6);
ASSERT_FIELD_OFFSET(PolygonFileRequest, objects, 22);
ASSERT_RECORD_SIZE(PolygonFileRequest, 30);

END_RECORDS

// Hands a tessellation's triangles to a procedure.
class zkPolygonFacetOutput final : public FkPolygonOutputCallback {
public:
    // The counter is not used.
    zkPolygonFacetOutput(FacetProc procedure, int& counter);
    zkPolygonFacetOutput(const zkPolygonFacetOutput& other);
    zkPolygonFacetOutput& operator=(const zkPolygonFacetOutput& other);
    ~zkPolygonFacetOutput() override;

    // Passes over a triangle with a vanishing side. FK_FAILURE for one without area, and for other polygons.
    FkStatus OutputPolygon(FkPolygonKind kind, int count, const FkVector3d* points, const FkVector3d* normals,
                           const FkVector3d* parameters, const FkBSplineSurface* surface) override;
    FkStatus CompletedPolygonOutput() override;

    FacetProc callback;
    int polygons = 0; // handed on so far
};

extern "C" {

// The kernel's context, and what lives in it

// The one context, made on the first call; null without memory.
FkContext* qwInitMemPool();
void qwExitMemPool();

// An empty B-rep with the tolerance 1e-5; null on failure. Call qwInitMemPool first.
FkBrep* qwMakeBrep();
// Deletes a B-rep or a poly-B-rep. Anything else is left alone and reported to the kernel.
void qwDeleteBrep(FkObject* object);

// Gives a kernel object the colour of a drawing object. Answers 0, or 1 when either is null.
int qwSetColorFromGObject(const ObjectHeader* object, FkAObject* kernelObject);
// Gives the object's cached B-rep, and each face of it, the object's colour. Answers 0.
int qwChangeColorOfCachedBrep(ObjectHeader* object);
// Deletes the object's cached B-rep or only its tessellation; for an instance, its master's too. Answers 0.
int qwDeleteBrepOrTessOfObject(ObjectHeader* object, int flags);

// Makers. Call qwInitMemPool first. Each answers 0 and stores a B-rep of unsewn faces, or answers 1 and
// leaves the slot alone. Members that give no face are passed over.

int qwMakeBrepTrimmed(SkeldaObject* surface, FkBrep** brep);
// This one stores its B-rep even when no member gave a face.
int qwMakeBrepFromVolume(VolumeObject* volume, FkBrep** brep);
int qwMakeBrepFromClump(ClumpObject* clump, FkBrep** brep);
int qwMakeBrepFromInstance(SymbolInstance* instance, FkBrep** brep);
// The instance's members in the symbol's own coordinates.
int qwMakeBrepFromSymbol(SymbolInstance* instance, FkBrep** brep);
// Does nothing, and answers 0.
int qwMakePolyBrepFromVolume();

// Lets the kernel simplify a B-rep's edges. Answers 1 when it fails, else 0, also for what is no B-rep.
int qwConvertCurvesToAnalytics(FkObject* object);
// One B-rep with the faces of all, which are deleted and cleared in the vector. Null for an empty vector.
FkBrep* qwMakeOneBrepFromSeveral(Progress* progress, BrepVector* breps, int flags);
// A trial of the way from a volume to a poly-B-rep, which notes curved or doubled loops in the debug log and
// keeps nothing. Answers 0 when the volume gave faces, else 1.
int qwTestPBrep(VolumeObject* volume);

// Splines and curve arrays

// Stores a new list of those splines of `objects` that can be lowered by one degree within the tolerance, so
// lowered. The tolerance holds between nearest points if `byShape` is positive, else between points of equal
// parameter. Answers 0.
int qwDegreeReduction(ObjectList* objects, double tolerance, int byShape, ObjectList** result);

int qwGetSizeOfCurveArray(const CurveArray* curves);
// Curves are drawn by this procedure from now on, as `count` points of three doubles; by the kernel if null.
void qwSetDrawPolyLineCallBack(void (*procedure)(double* points, long count));
// Draws the array's B-spline curves. Answers its size.
int qwDrawCurveArray(const CurveArray* curves);
// Deletes the curves; with kDeleteArray also the array, whose slot is cleared.
void qwDeleteOrClearCurveArray(CurveArray** curves, int flags);
// A new list of splines, one for each B-spline curve of the array; null for null.
ObjectList* qwCurveArrayToGlist(const CurveArray* curves, int color, int dash, int weight);

// Display, in the current OpenGL context

// How DISPLAY_SHADED draws: lit unless `mode` is 0; with one normal to a polygon if `flat`; and with
// `outline` in white, under black edges and silhouettes.
void qwSetShadedMode(int mode, int flat, int outline);
// The width of those outlines in millimetres, and the polygon offset that keeps the white behind them.
void qwSetHLRGL(double screenWidth, double printWidth, double offsetFactor, double offsetUnits);
// Sets the view for outlines and, while `mode` is nonzero, has every B-rep drawn as its visible curves alone.
// With `invert` the three vectors place the eye in the world; without, they place the world before the eye.
// With `perspective`, silhouettes are those seen from the origin of the view. Answers `mode`.
int qwSetHiddenCurve(int mode, int spare, const Vec3& origin, const Vec3& towardsEye, const Vec3& up,
                     int invert, int perspective);
// Draws a B-rep or a poly-B-rep into a new display list, which is the caller's even on failure. The low byte
// of `filled` says whether facets are filled. `chord` and `angle` limit the steps of visible curves; the
// lines are a wireframe's on each face; the last two limit facets. Answers 0 when drawn, else 1.
int qwDrawBrep(FkObject* object, int displayType, int filled, double chord, double angle,
               unsigned long uLines, unsigned long vLines, double maxEdge, double maxAspect,
               FkDisplayList* list);
// The size of the box of a B-rep or a poly-B-rep. For anything else nothing is written.
void qwGetDiagonalVector(const FkObject* object, Vec3& diagonal);

// Hidden-curve removal: the B-rep's edges and silhouettes as the view's camera sees them, in world
// coordinates. An array in a slot is refilled, and an empty slot gets a new one. Both arrays are empty after
// a cancel or a failure. Always answers 1.
int qwHCRBrep(ViewRecord* view, FkBrep* brep, CurveArray** visible, CurveArray** hidden);

// Facets

// Reads the limits of polygon files from the script dictionary zkExportSettings, with the angle in degrees.
// What is not read stays at 20 degrees or 0. Answers 0, the script's error, or ERR_FAILED at a missing key.
int GetFacetSettings(double* maxAngle, double* maxAspect, double* minEdge, double* maxEdge, double* maxChord);
// The values 1 to 6. Any other index reads as -1 and stores nothing.
void getFacetParameters(int index, double* value);
void setFacetParameters(int index, double value);
// Nonzero makes makeTriangleFacet use the stored values; 0 limits the angle to 20 degrees and nothing else.
void useFacetDefaults(std::int16_t useStoredValues);
// Hands out the triangles of a surface. Answers 0; 1 for another object or one without a face; or the
// kernel's code when the tessellation fails.
int makeTriangleFacet(ObjectHeader* object, FacetProc procedure);
// Writes the surfaces, volumes, clumps and instances of a list as one sewn mesh. Answers FK_SUCCESS,
// FK_BAD_REQUEST for an unknown kind, or FK_FAILURE. The file is not touched when objects that can have faces
// give none; a list of which no object can have faces gives a file without triangles, and FK_SUCCESS.
int FKCPolygonOut(const PolygonFileRequest* request);
// The same, and the number of triangles written, which is 0 for none or on a failure.
int FKCPolygonOutCounted(const PolygonFileRequest* request, int* triangles);
}
