// Feeds the drawing to the constraint solver in the coordinates of the work plane, and moves what it places.
#include "standin/orvane/resolve.h"

#include "common/attributes.h"
#include "common/drawing.h"
#include "common/guards.h"
#include "common/matrix4.h"
#include "common/objects.h"
#include "host/points.h"
#include "host/shapes.h"
#include "standin/orvane/document.h"
#include "standin/orvane/script/words.h"
#include "standin/orvane/shapes/points.h"
#include "standin/orvane/system.h"
#include "standin/orvane/view/mouse.h"

#include <array>
#include <cmath>
#include <optional>

namespace standin {
namespace {

// An arc whose axis leans further from the plane's normal, as a sine, is no circle in the plane.
constexpr double kTiltTolerance = 1e-6;
// A point that moves by less than this fraction of its coordinates is no reason to change an object.
constexpr double kRoundingNoise = 1e-12;

// A function of a plug-in, which the host finds at run time.
template <class Function>
Function* exportOf(const char* module, const char* name, int ordinal) {
    const ExportedFunction address = findExport(module, name, ordinal);
    if (!address) fail(ERR_FAILED, std::string(module) + " is not loaded");
    return reinterpret_cast<Function*>(address);
}

struct Imports {
    template <class Function>
    struct Cazmer {
        Function* call;

        Cazmer(const char* name, int ordinal) : call(exportOf<Function>("Cazmer", name, ordinal)) {}
        operator Function*() const { return call; }
    };
    using Point = const double*;
    using PointProc = void (*)(int id, Point position, void* context);
    using DimensionCall = int(int kind, std::intptr_t dimension, Point, Point, Point, Point, Point);
    using InfoCall = int(ObjectHeader*, int* kind, char** text, int* length, Vec3*, Vec3*, Vec3*, Vec3*,
                         Vec3*);

    Cazmer<int()> init{"cazmerInit", 1};
    Cazmer<int()> aborted{"checkAbort", 2};
    Cazmer<int(Point, int id)> point{"cazmerPoint", 3};
    Cazmer<int(Point, Point)> line{"cazmerLine", 4};
    Cazmer<int(Point, double radius, double start, double end)> arc{"cazmerArc", 5};
    Cazmer<DimensionCall> dimensionLines{"cazmerMeztor1", 6};
    Cazmer<DimensionCall> dimensionConstraints{"cazmerMeztor2", 7};
    Cazmer<int()> check{"cazmerCheck", 8};
    Cazmer<int(PointProc, void* context)> resolve{"cazmerResolve", 9};
    Cazmer<int(int id)> newLink{"parNewRglink", 17};
    Cazmer<int(int point)> addLinkPoint{"parPutIntoRglink", 18};
    Cazmer<int(ObjectHeader*)> addLinkObject{"parPutObjtoRg", 19};
    Cazmer<int()> closeLink{"parCloseRglinkZ", 21};
    Cazmer<int(double x, double y)> rigidPointAt{"mkRgPoint", 23};
    Cazmer<int()> makePointsRigid{"rgMarkSolvePt", 26};
    Cazmer<int()> tieLinks{"mkRgCons", 27};
    Cazmer<int(int quiet)> moveLinks{"parUpdateRgObj", 28};
    InfoCall* dimensionInfo = exportOf<InfoCall>("Meztor", "meztorInfo", 2);
    double* (*dimensionValue)(ObjectHeader*) = exportOf<double*(ObjectHeader*)>("Meztor", "getCazmerValueP",
                                                                                4);
};

// The solver keeps pointers to dimensions and clumps until it is next emptied, to describe its conflicts.
struct LastResolve {
    std::optional<Imports> solver;
    std::vector<Held<>> objects;
};

LastResolve& lastResolve() {
    static auto& last = *new LastResolve; // objects may be destroyed until the process ends
    return last;
}

struct FedPoint {
    Vec3 drawn;                 // in the world
    Vec3 inPlane;               // the same; its z is not solved for
    std::optional<Vec3> solved; // in the world

    Vec3 place() const { return solved.value_or(drawn); }
    bool hasMoved() const { return distance(place(), drawn) > kRoundingNoise * (1 + maxNorm(drawn)); }
};

// An object, and the ids of its points: the ends of a line; the start, end and centre of an arc; p1, p2...
// of a dimension; the key points of a clump.
struct Part {
    ObjectHeader* object;
    std::vector<int> ids;
};

struct DimensionPart : Part {
    int kind;
    std::array<Vec3, 5> inPlane;
};

class Resolve {
public:
    explicit Resolve(const Imports& solver) : solver(solver) {}

    int run() {
        feedPoints();
        feedCurves();
        feedDimensions(solver.dimensionLines);
        feedDimensions(solver.dimensionConstraints);
        buildLinks();
        solver.check();
        solver.tieLinks();
        const int status = solver.resolve(notePosition, this);
        if (solver.aborted()) fail(ERR_USER_BREAK);
        if (status == 0) moveObjects();
        return status;
    }

private:
    static constexpr int kAngular = 4;

    static void notePosition(int id, const double* position, void* self) {
        FedPoint& point = static_cast<Resolve*>(self)->points[id];
        point.solved = planeToWorld({position[0], position[1], point.inPlane.z});
    }

    // Feeding

    Part feed(ObjectHeader* object, const std::vector<Vec3>& places) {
        Part part{object, {}};
        for (const Vec3& place : places) {
            part.ids.push_back(static_cast<int>(points.size()));
            points.push_back({place, worldToPlane(place), {}});
            solver.point(points.back().inPlane.data(), part.ids.back());
        }
        return part;
    }

    const Vec3& inPlane(const Part& part, int index) const { return points[part.ids[index]].inPlane; }

    // The solver wants the angle anticlockwise from the second leg to the first, in this plane. A value over
    // 180 is the reflex angle, and a negative one turns clockwise: -30 is 330, and so reflex too.
    void orderLegs(ObjectHeader* dimension, std::array<Vec3, 5>& p) const {
        const bool isReflex = dot(cross(p[4] - p[2], p[3] - p[1]), normal) < 0;
        const double turn = std::fmod(*solver.dimensionValue(dimension), 360);
        if (isReflex == ((turn < 0 ? turn + 360 : turn) > 180)) return;
        std::swap(p[1], p[2]);
        std::swap(p[3], p[4]);
    }

    void feedDimensionPoints(ObjectHeader* dimension) {
        int kind = 0, length = 0;
        char* text = nullptr;
        std::array<Vec3, 5> p{};
        hostSyncObject(dimension, 0);
        solver.dimensionInfo(dimension, &kind, &text, &length, &p[0], &p[1], &p[2], &p[3], &p[4]);
        if (kind == kAngular) orderLegs(dimension, p);
        std::vector<Vec3> places{p[1], p[2]};
        if (kind == kAngular)
            places.insert(places.end(), {p[3], p[4], pointAttribute(dimension, "ctrpt").value()});
        for (Vec3& point : p) point = worldToPlane(point);
        dimensions.push_back({feed(dimension, places), kind, p});
    }

    void feedArcPoints(ObjectHeader* arc) {
        Vec3 centre, start, end, axis;
        if (hostGetArcGeometry(arc, &centre, &start, &end, &axis) == 0 &&
            length(cross(axis, normal)) < kTiltTolerance)
            arcs.push_back(feed(arc, {start, end, centre}));
    }

    // Without a reference point the solve starts from the newest point, which had better be one of the shape.
    void feedPoints() {
        const std::vector<ObjectHeader*> objects = drawingObjects();
        for (ObjectHeader* object : objects) lastResolve().objects.emplace_back(object);
        for (ObjectHeader* object : objects)
            if (hostIsObjectOfClass(object, "meztor") && !hostIsObjectOfClass(object, "arclenmeztor"))
                feedDimensionPoints(object);
        for (ObjectHeader* object : objects) {
            if (const auto* line = objectAs<LineObject>(object, "line"))
                lines.push_back(feed(object, {*line->start, *line->end}));
            else if (hostIsObjectOfClass(object, "arc"))
                feedArcPoints(object);
            else if (hostIsObjectOfClass(object, "clump"))
                clumps.push_back(feed(object, handlesOf(object)));
        }
    }

    static Vec3 axisOf(ObjectHeader* arc) {
        Vec3 axis{};
        hostGetArcGeometry(arc, nullptr, nullptr, nullptr, &axis);
        return axis;
    }

    void feedArc(const Part& arc) const {
        const Vec3& centre = inPlane(arc, 2);
        Vec3 from = inPlane(arc, 0) - centre, to = inPlane(arc, 1) - centre;
        if (dot(axisOf(arc.object), normal) < 0) std::swap(from, to);
        solver.arc(centre.data(), length(from), std::atan2(from.y, from.x), std::atan2(to.y, to.x));
    }

    // The legs of an angle are drawn on to its vertex, so that it is placed even where the corner is rounded.
    void feedCurves() const {
        for (const Part& line : lines) solver.line(inPlane(line, 0).data(), inPlane(line, 1).data());
        for (const Part& arc : arcs) feedArc(arc);
        for (const DimensionPart& dimension : dimensions)
            if (dimension.kind == kAngular)
                for (const int leg : {2, 3})
                    solver.line(inPlane(dimension, 4).data(), inPlane(dimension, leg).data());
    }

    // A refused dimension is redundant, becomes a conflict, or finds nothing to hold its value, which fails
    // the solve; the others still count.
    void feedDimensions(Imports::DimensionCall* call) const {
        for (const DimensionPart& dimension : dimensions) {
            const auto& p = dimension.inPlane;
            call(dimension.kind, reinterpret_cast<std::intptr_t>(dimension.object), p[0].data(), p[1].data(),
                 p[2].data(), p[3].data(), p[4].data());
        }
    }

    void buildLinks() const {
        if (!clumps.empty()) solver.makePointsRigid();
        for (int id = 0; const Part& clump : clumps) {
            solver.newLink(id++);
            for (const int point : clump.ids)
                solver.addLinkPoint(solver.rigidPointAt(points[point].inPlane.x, points[point].inPlane.y));
            solver.addLinkObject(clump.object);
            solver.closeLink();
        }
    }

    // Moving

    const FedPoint& pointOf(const Part& part, int index) const { return points[part.ids[index]]; }

    void moveLine(const Part& part) const {
        auto* line = static_cast<LineObject*>(part.object);
        hostSetLineObject(&line, pointOf(part, 0).place(), pointOf(part, 1).place(), line->owner);
    }

    // An end that was not placed goes with the centre.
    void moveArc(const Part& part) const {
        const FedPoint &start = pointOf(part, 0), &end = pointOf(part, 1), &centre = pointOf(part, 2);
        const Vec3 shift = centre.place() - centre.drawn;
        ObjectHeader* arc = part.object;
        hostAddArcToList(&arc, start.solved.value_or(start.drawn + shift), centre.place(),
                         end.solved.value_or(end.drawn + shift), axisOf(arc), start.drawn == end.drawn);
    }

    // All of it goes with its first point. Its points are the host's own handles, so the placed ones
    // are then set as if they were linked to the geometry.
    void moveDimension(const Part& part) const {
        std::vector<std::pair<PointHandle, Vec3>> moves;
        const std::optional<std::vector<PointHandle>> handles = pointHandlesOf(part.object);
        if (!handles) throw ToldShortage();
        for (const PointHandle handle : *handles)
            for (const int id : part.ids)
                if (points[id].solved && points[id].drawn == *handle)
                    moves.emplace_back(handle, *points[id].solved);

        const FedPoint& first = pointOf(part, 0);
        hostTransformObject(part.object, translationMatrix(first.place() - first.drawn), nullptr,
                            kNoFeedback);
        for (const auto& [handle, place] : moves) hostSetPoint(handle, place);
        if (sendMessage(part.object, CM_UPDATE_LINKED) < 0)
            refuseOperation(part.object, "to follow its links");
    }

    void change(const Part& part, void (Resolve::*move)(const Part&) const) const {
        if (std::ranges::none_of(part.ids, [&](int id) { return points[id].hasMoved(); })) return;
        hostBeginObjectChange(part.object, 1);
        (this->*move)(part);
        hostUpdateObject(part.object, 1);
    }

    // Dimensions come first: one that really is linked then follows its geometry again.
    void moveObjects() const {
        for (const Part& dimension : dimensions) change(dimension, &Resolve::moveDimension);
        for (const Part& line : lines) change(line, &Resolve::moveLine);
        for (const Part& arc : arcs) change(arc, &Resolve::moveArc);
        solver.moveLinks(0);
        if (!clumps.empty()) hostRefreshDocView(hostGetCurrentDocument());
    }

    const Imports& solver;
    const Vec3 normal = *hostGetAxisVector(2);
    std::vector<FedPoint> points; // by id
    std::vector<Part> lines, arcs, clumps;
    std::vector<DimensionPart> dimensions;
};

int resolveDrawing() {
    std::optional<Imports>& solver = lastResolve().solver;
    if (!solver) solver.emplace();
    resetResolve();
    return Resolve(*solver).run();
}

const WordSet kResolveWords([] { defineWord("aResolve", resolveDrawing); });

} // namespace

void resetResolve() {
    LastResolve& last = lastResolve();
    if (last.solver) last.solver->init();
    last.objects.clear();
}

} // namespace standin
