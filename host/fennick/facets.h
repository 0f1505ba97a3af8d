// The kernel's facets: tessellation, polygon output and files, and B-reps made of polygons.
#pragma once

#include "host/fennick/topology.h"

#include <cstdio>

namespace fennick {
struct Tessellation;
}

// How finely edges are divided. A limit of 0 is none; a negative one makes the tessellation fail.
struct FkCurveTessDriver {
    int minSegments = 0;
    double chord = 0; // the distance between a segment and its curve
    double angle = 0; // the turn of the tangent along a segment; never more than 90 degrees
    double maxLength = 0;
    double minLength = 0; // shorter segments are not divided further
    int maxSegments = 0;
};

// How finely faces are divided, in the same terms.
struct FkSurfaceTessDriver {
    double chord = 0;
    double angle = 0; // the turn of the normal along a triangle's side
    double maxEdge = 0;
    double minEdge = 0;
    double minFraction = 0; // like minEdge, as a fraction of the face's parameter ranges
    double maxAspect = 0;   // the length of a mesh cell over its width
};

enum FkPolygonKind : int {
    FK_TRIANGLE = 0,
    FK_QUADRANGLE = 1,
    FK_POLYGON = 2, // convex; in outline output, a line of two points
    FK_TRIANGLE_FAN = 3,
};

enum FkOutputType : int {
    FK_OUTPUT_TRIANGLES = 1,
    FK_OUTPUT_SHADED = 5,  // whatever shades best, which is triangles too
    FK_OUTPUT_OUTLINE = 9, // edges and silhouettes
};

// Receives a tessellation's polygons.
class FENNICK_API FkPolygonOutputCallback {
public:
    FkPolygonOutputCallback() = default;
    FkPolygonOutputCallback(const FkPolygonOutputCallback&) = default;
    FkPolygonOutputCallback& operator=(const FkPolygonOutputCallback&) = default;
    virtual ~FkPolygonOutputCallback();

    // One polygon, anticlockwise seen from outside. `normals` (unit) is null if they are not generated,
    // `parameters` holds (u, v, 0); both are null in outline output. The surface's owner is the face.
    virtual FkStatus OutputPolygon(FkPolygonKind kind, int count, const FkVector3d* points,
                                   const FkVector3d* normals, const FkVector3d* parameters,
                                   const FkBSplineSurface* surface) = 0;
    // Polygons that share their points: `sizes` divides `indices`. FkTess sends single triangles instead,
    // and this one answers FK_BAD_REQUEST.
    virtual FkStatus OutputMesh(const FkTA<unsigned long>& sizes, const FkTA<unsigned long>& indices,
                                const FkTA<FkVector3d>& points, const FkTA<FkVector3d>& normals);
    // A face's share of the outline, two points per line. This one hands each line to OutputPolygon.
    virtual FkStatus OutputFaceWireframe(const FkTA<FkVector3d>& lines, const FkBSplineSurface* surface);
    // Called once, after the last polygon. This one answers FK_SUCCESS.
    virtual FkStatus CompletedPolygonOutput();

    void SetOutputType(FkOutputType type) { outputType = type; }
    void SetGenerateNormals(bool wanted) { generateNormals = wanted; }
    // Silhouettes are those seen from the eye point or along the direction, whichever was set last. With the
    // zero direction there are none.
    void SetEyePoint(const FkVector3d& eye);
    void SetViewDirection(const FkVector3d& direction);
    // How far an outline may be simplified. Outlines that follow the mesh, as these do, meet any values.
    void SetHCRTolerances(double edge, double crease, double silhouette);

protected:
    friend class FkTess;
    FkOutputType outputType = FK_OUTPUT_TRIANGLES;
    int minFanTriangles = 2;
    bool generateNormals = true;
    bool perspective = false;
    FkVector3d view{0, 0, 0}; // the eye point in perspective, else the direction
    double hcrTolerances[3] = {0.05, 0.2, 0.05};
};

class FENNICK_API FkTess : public FkBlock {
public:
    FkTess(FkContext& context, const FkCurveTessDriver& forCurves, const FkSurfaceTessDriver& forSurfaces);
    ~FkTess();

    // A preference between meshing methods; the limits are met either way.
    void SetAdvancingFront(bool preferred);
    // Triangulates a sewn copy of the B-rep, so that faces that meet share their points and closed shells
    // face outwards. The copy shares the attributes; the B-rep itself may be changed or deleted afterwards.
    // FK_FAILURE for bad limits, or if a face could not be triangulated, which also sets the flag.
    FkStatus DoTessellation(const FkBrep& brep, bool* someFacesFailed = nullptr);
    // Sends all there is, also after a polygon was refused, and ends with CompletedPolygonOutput. Answers
    // FK_FAILURE unless the tessellation succeeded, else the receiver's first failure, else FK_SUCCESS.
    FkStatus OutputPolygons(FkPolygonOutputCallback& output) const;

private:
    FkCurveTessDriver curveDriver;
    FkSurfaceTessDriver surfaceDriver;
    std::unique_ptr<fennick::Tessellation> tessellation;
};

// A file of triangles. It is opened on construction and closed by CompletedPolygonOutput, which answers
// FK_FAILURE if opening, writing or closing failed. The counter, if given, grows with each triangle.
class FENNICK_API FkPolygonFileOutput : public FkPolygonOutputCallback {
public:
    FkPolygonFileOutput(const FkPolygonFileOutput&) = delete;
    FkPolygonFileOutput& operator=(const FkPolygonFileOutput&) = delete;
    ~FkPolygonFileOutput() override;

protected:
    FkPolygonFileOutput(const char* fileName, int* counter);
    FkStatus write(const void* bytes, std::size_t size);
    FkStatus writeTriangle(const void* bytes, std::size_t size);
    void seek(long offset);
    FkStatus close();
    unsigned long triangles = 0;

private:
    std::FILE* file;
    int* triangleCounter;
    bool failed;
};

enum FkFileType : int { FK_FILE_BINARY = 0, FK_FILE_TEXT = 1 };

// Writes a stereolithography file. Without `withNormals` the normals are zero, for the reader to work out.
class FENNICK_API FkPolygonSLAOutput final : public FkPolygonFileOutput {
public:
    FkPolygonSLAOutput(const char* fileName, FkFileType fileType, bool withNormals, int* counter);
    FkStatus OutputPolygon(FkPolygonKind kind, int count, const FkVector3d* points, const FkVector3d* normals,
                           const FkVector3d* parameters, const FkBSplineSurface* surface) override;
    FkStatus CompletedPolygonOutput() override;

private:
    bool isText;
    bool writesNormals;
};

enum FkSLPMode : int {
    FK_SLP_SMOOTH = 0,     // face colours, and the surface's normal at each corner
    FK_SLP_FLAT = 1,       // face colours, and the triangle's normal at each corner
    FK_SLP_MONOCHROME = 2, // smooth, all in grey
};

// Writes an SLP file: text, with one solid for each run of faces of one colour.
class FENNICK_API FkPolygonSLPOutput final : public FkPolygonFileOutput {
public:
    FkPolygonSLPOutput(const char* fileName, FkOutputType type, FkSLPMode fileMode, int* counter);
    FkStatus OutputPolygon(FkPolygonKind kind, int count, const FkVector3d* points, const FkVector3d* normals,
                           const FkVector3d* parameters, const FkBSplineSurface* surface) override;
    FkStatus CompletedPolygonOutput() override;

private:
    FkSLPMode mode;
    FkVector3d solidColor{0, 0, 0};
};

// A flat face of a poly-B-rep.
class FENNICK_API FkPolyFace final : public FkAObject {
public:
    // Shares the attributes of `source`.
    FkPolyFace(const FkAObject& source, FkTA<FkTA<FkVector3d>> corners);
    FkType GetType() const override;
    // The corners of each loop, the outer one first.
    const FkTA<FkTA<FkVector3d>>& GetLoops() const { return loops; }
    // The outer loop's normal: one unit long if `unit` is set, else as long as its area; pointing inwards
    // unless `outward` is set.
    FkVector3d GetNormal(bool unit, bool outward) const;

private:
    FkTA<FkTA<FkVector3d>> loops;
};

class FENNICK_API FkPolyBrep : public FkAObject {
public:
    // Shares the attributes of `source`.
    FkPolyBrep(const FkAObject& source, std::vector<FkPolyFace> polygons);
    FkPolyBrep(const FkPolyBrep& other);
    ~FkPolyBrep() override;
    FkType GetType() const override;
    // Replaces the array's contents.
    void GetPolyFaces(FkTA<const FkPolyFace*>& result) const;
    // Widens the extent to hold the faces.
    FkStatus CalculateBoundingBox(FkExtent3d& extent) const;

private:
    std::vector<FkPolyFace> faces;
};

// Makes a poly-B-rep, which the caller owns, of the triangles that FkTess gives with these limits; on failure
// `result` is null. The two flags allow quadrangles and larger polygons, which the kernel need not make.
FENNICK_API FkStatus Brep_to_PolyBrep_Conversion(FkContext& context, const FkBrep& brep, double chord,
                                                 double angle, double maxAspect, double maxEdge,
                                                 bool allowQuadrangles, bool allowPolygons,
                                                 FkPolyBrep*& result, unsigned long* faceCount = nullptr,
                                                 bool* someFacesFailed = nullptr);
