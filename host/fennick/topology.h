// The kernel's boundary representations, and the tools that trim, sew and intersect them.
//
// A B-rep owns its faces, edges and vertices. Pointers to faces stay valid while their B-rep lives, or the
// one they were merged into; pointers to edges and vertices only until the B-rep is next changed.
#pragma once

#include "host/fennick/geometry.h"

// The space that a B-rep's faces lie in. Every B-rep has exactly one, its infinite region.
class FkRegion {
protected:
    ~FkRegion() = default;
};

class FENNICK_API FkVertex : public FkAObject {
public:
    FkType GetType() const override;
    virtual FkVector3d GetPoint() const = 0;
    // Whether a lamina edge ends here.
    virtual bool IsLaminaVertex() const = 0;
    // Whether a wire edge ends here.
    virtual bool IsWireVertex() const = 0;
    // Draws a point in the current colour.
    virtual FkStatus OutputGraphics() const = 0;
};

class FENNICK_API FkEdge : public FkAObject {
public:
    FkType GetType() const override;
    // How many sides of faces meet here. An edge inside a face has two, as has a sewn seam.
    virtual int GetUseCount() const = 0;
    bool IsWire() const { return GetUseCount() == 0; }
    bool IsLamina() const { return GetUseCount() == 1; }
    bool IsManifold() const { return GetUseCount() == 2; }
    // A copy of the edge's curve in space.
    virtual FkBSplineCurve GetCurve() const = 0;
    // Draws the edge in the current colour, as FkCurve::OutputGraphics does.
    virtual FkStatus OutputGraphics(int mode, double chord, double angle) const = 0;
};

class FENNICK_API FkFace : public FkAObject {
public:
    FkType GetType() const override;
    // The region that the face's shell lies in.
    virtual FkRegion* GetRegion() const = 0;
    // Draws the face in the current colour. Display types 3 (smooth) and 4 (flat) draw its triangles, filled
    // if `filled` is set and else as outlines, facing the other way if `reversed` is set. Every other type
    // draws `uLines` lines of constant u and `vLines` of constant v, cut at the loops. The limits are
    // those of FkSurfaceTessDriver.
    virtual FkStatus OutputGraphics(int displayType, bool filled, bool reversed, double chord, double angle,
                                    unsigned long uLines, unsigned long vLines, double maxEdge,
                                    double maxAspect) const = 0;
};

// The owner of edges and vertices. GetAll replaces the array's contents.
class FENNICK_API FkOwningTopology : public FkAObject {
public:
    ~FkOwningTopology() override;
    void GetAll(FkTA<FkEdge*>& edges) const;
    void GetAll(FkTA<FkVertex*>& vertices) const;
    FkRegion* GetInfiniteRegion() const { return region; }

protected:
    FkOwningTopology();
    FkOwningTopology(const FkOwningTopology& other);

private:
    FkRegion* region;
};

// The only way to merge: the elements are moved over as they are.
constexpr int FK_MERGE_MOVE = 0;

class FENNICK_API FkBrep : public FkOwningTopology {
public:
    // An empty B-rep with the tolerance 1e-5.
    explicit FkBrep(FkContext& home);
    // A deep copy that shares the attributes.
    FkBrep(const FkBrep& other);
    ~FkBrep() override;
    FkType GetType() const override;
    FkContext& GetContext() const { return *context; }

    // Points closer than the tolerance count as one. A value that is not positive and finite is ignored.
    double GetTolerance() const;
    void SetTolerance(double tolerance);

    // Replaces the array's contents. To ask whether there are any, GetFaceCount takes constant time.
    void GetFaces(FkTA<FkFace*>& faces) const;
    std::size_t GetFaceCount() const;
    // Widens the extent to hold the faces. Flat sides are met exactly, curved ones within a few percent.
    FkStatus CalculateBoundingBox(FkExtent3d& extent) const;

    // Adds a face over a rectangle of the surface's parameters. On success the kernel takes the surface,
    // which must come from `new (context)`, and the caller's pointer is no longer valid; on failure the
    // surface stays the caller's and the B-rep is unchanged.
    FkStatus CreateFaceFromSurface(FkBSplineSurface* surface, const FkExtent2d& domain, FkFace*& face);
    // Gives the face an inner edge along each crease of its surface, if `required` is FK_G1 or more, and
    // appends every face of the result to `faces`, whether it had creases or not.
    FkStatus SubdivideFaceAtDiscontinuities(FkFace* face, FkContinuity required, FkTA<FkFace*>& faces);
    // Allows the kernel to store edge curves in a simpler form; geometry and parameters stay. The counts,
    // if asked for, receive the lines and arcs so made. Takes constant time.
    FkStatus ConvertCurvesToAnalytics(unsigned long* lineCount = nullptr, unsigned long* arcCount = nullptr);
    // Moves the other B-rep's faces, edges and vertices here, unsewn, and leaves it empty; its own attributes
    // stay with it. The time depends on `other` only. FK_FAILURE for another merge type or the B-rep itself.
    FkStatus MergeBrep(FkBrep& other, int mergeType);
    // Scales along the axes, if a scale is given, and then moves the B-rep by the placement. The tolerance
    // scales too. FK_FAILURE, and no change, for a factor that is zero or not finite.
    FkStatus Transform(const FkAxis2Placement& placement, const FkVector3d* scale = nullptr);

private:
    FkContext* context;
};

enum FkOrientation : int { FK_SAME = 1, FK_OPPOSITE = 2 };

class FENNICK_API FkTrimmingTools {
public:
    // Adds a face to the region's B-rep. `loopCounts` divides `curves`, which lie in the surface's parameter
    // plane, into loops: the outer one first, then the holes. A curve runs along its loop if its orientation
    // is FK_SAME, and may start up to `tolerance` from the end of the one before; edges are fitted to that
    // tolerance too. Each of `points` (u, v, 0) becomes a lone vertex. The face's normal is the surface's if
    // `orientation` is FK_SAME. With `orientLoops` a loop may run either way; without, an outer loop that
    // runs clockwise or a hole that does not is refused. With `confine`, a loop that leaves `domain` is
    // refused. The curves stay the caller's. The surface is taken as by FkBrep::CreateFaceFromSurface.
    static FkStatus TrimSurfaceWithParameterSpaceCurves(
        FkContext& context, FkRegion* region, double tolerance, const FkTA<unsigned long>& loopCounts,
        const FkTA<FkBSplineCurve*>& curves, const FkTA<FkOrientation>& orientations,
        const FkTA<FkVector3d>& points, FkBSplineSurface* surface, const FkExtent2d& domain,
        FkOrientation orientation, bool orientLoops, bool confine);

    // Makes sure that the face lies to the left of its loops. FK_FAILURE for null.
    static FkStatus FixTrimLoopOrientation(FkFace* face);
};

// Decides what may be sewn. The plain one allows everything.
class FENNICK_API FkSewCallBack {
public:
    virtual ~FkSewCallBack();
    virtual bool MayJoin(const FkEdge& first, const FkEdge& second);
};

class FENNICK_API FkSew {
public:
    FkSew(double sewingTolerance, FkSewCallBack& callBack) : tolerance(sewingTolerance), rules(&callBack) {}

    // Welds vertices and joins edges that agree within the tolerance, then turns neighbouring faces alike
    // and closed shells outwards. It always works on the whole B-rep: a list of vertices or of edges is
    // refused with FK_BAD_REQUEST. The counts are optional.
    FkStatus DoSewing(FkBrep& brep, const FkTA<FkVertex*>* vertices = nullptr,
                      const FkTA<FkEdge*>* edges = nullptr, unsigned long* verticesWelded = nullptr,
                      unsigned long* edgesSplit = nullptr, unsigned long* edgesJoined = nullptr,
                      unsigned long* laminaEdgesLeft = nullptr);

private:
    double tolerance;
    FkSewCallBack* rules;
};

class FENNICK_API FkTopologyIntersector {
public:
    // `angleInRadians` bounds the turn of the steps in which curves are traced.
    FkTopologyIntersector(FkContext& context, FkBrep& firstBrep, FkBrep& secondBrep, double curveTolerance,
                          double angleInRadians);

    // Gives the faces of both B-reps an inner edge wherever one crosses a face of the other. Tangent and
    // coincident faces give none. B-reps whose boxes are apart are rejected in constant time. It fails, and
    // adds nothing, where they lie so far out that rounding reaches the tolerance: beyond about 10^13 times
    // it.
    FkStatus IntersectInsertRelate();

private:
    FkBrep *first, *second;
    double tolerance, angle;
};
