// The elements of a B-rep and how they refer to each other.
#pragma once

#include "host/fennick/topology.h"
#include "standin/fennick/geometry/surface.h"
#include "standin/fennick/geometry/track.h"

#include <list>

namespace fennick {

class Body;
class FacetIndex;
struct Edge;
struct Face;

struct Vertex final : FkVertex {
    Vec3 point{};
    std::vector<Edge*> edges; // a closed edge comes twice

    FkVector3d GetPoint() const override { return point; }
    bool IsLaminaVertex() const override;
    bool IsWireVertex() const override;
    FkStatus OutputGraphics() const override;
};

// An edge as one face sees it: a piece of a loop, with the face to its left, or a line inside the face.
struct Use {
    static constexpr int kInner = -1;

    Curve pcurve;           // in the surface's parameters; its own parameter need not be the edge's
    Edge* edge = nullptr;   // null where the curve collapses to a point in space
    Vertex* pole = nullptr; // that point
    bool reversed = false;  // runs against the edge
    int next = kInner;      // the following use of its loop, among the face's uses

    bool isInner() const { return next == kInner; }
    Vertex& start() const;
    Vertex& end() const;
};

struct UseRef {
    Face* face;
    int index;

    Use& use() const;
};

struct Edge final : FkEdge {
    Curve curve;
    Vertex* start = nullptr;
    Vertex* end = nullptr;
    std::vector<UseRef> uses;

    int GetUseCount() const override;
    FkBSplineCurve GetCurve() const override { return FkBSplineCurve(curve); }
    FkStatus OutputGraphics(int mode, double chord, double angle) const override;
};

struct Face final : FkFace {
    Face(Body& owner, std::shared_ptr<const Surface> data) : body(&owner), handle(std::move(data), this) {}
    Face(Body& owner, const Face& other);
    Face(const Face&) = delete;

    Body* body;
    FkBSplineSurface handle; // the surface, as the interface shows it
    std::vector<Use> uses;
    bool flipped = false; // faces against the surface's normal

    const Surface& surface() const { return *handle.data(); }
    // Holds the parameters of all of the face.
    Bounds parameterBox() const;
    // Holds the face in space, by its control points.
    Bounds hull() const;
    // The use's curve in space, with the parameter of its pcurve. Valid until the uses change.
    Track trackOf(const Use& use) const;

    FkRegion* GetRegion() const override;
    FkStatus OutputGraphics(int displayType, bool filled, bool reversed, double chord, double angle,
                            unsigned long uLines, unsigned long vLines, double maxEdge,
                            double maxAspect) const override;
};

// All that a B-rep holds. It has a single region, so the body stands for that too.
class Body final : public FkRegion {
public:
    Body() = default;
    Body(const Body& other);
    Body& operator=(const Body&) = delete;

    double tolerance = 1e-5;
    std::list<Vertex> vertices;
    std::list<Edge> edges;
    std::list<Face> faces;

    Vertex& addVertex(const Vec3& point);
    Edge& addEdge(Curve curve, Vertex& start, Vertex& end);
    Face& addFace(std::shared_ptr<const Surface> surface);
    // Ends the edge at the vertex, which lies at parameter t; a new edge takes the rest.
    void splitEdge(Edge& edge, double t, Vertex& vertex);
    // Moves the other's elements here, in time proportional to its faces.
    void absorb(Body& other);
    void transform(const Motion& motion);
    // Whether rounding in the coordinates of every face stays below the tolerance.
    bool isWithinReach(double tolerance) const;

    // A coarse mesh for finding things, kept until faces are added or moved.
    const FacetIndex& facets() const;

private:
    mutable std::shared_ptr<const FacetIndex> cachedFacets;
};

inline Body& bodyOf(const FkOwningTopology& brep) { return static_cast<Body&>(*brep.GetInfiniteRegion()); }

inline Vertex& Use::start() const { return !edge ? *pole : reversed ? *edge->end : *edge->start; }
inline Vertex& Use::end() const { return !edge ? *pole : reversed ? *edge->start : *edge->end; }
inline Use& UseRef::use() const { return face->uses[index]; }

// The parameter at which the point lies on an edge's track, clear of both ends; or none.
std::optional<double> innerParameter(const Track& track, const Vec3& point, double tolerance);

} // namespace fennick
