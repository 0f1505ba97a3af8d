// The script words that make the host's own objects and ask about curves.
#include "standin/orvane/script/words.h"

#include "common/checked_math.h"
#include "host/curves.h"
#include "host/document.h"
#include "host/view.h"
#include "standin/orvane/shapes/basics.h"
#include "standin/orvane/shapes/classes.h"
#include "standin/orvane/shapes/conic_class.h"
#include "standin/orvane/shapes/fill.h"
#include "standin/orvane/shapes/intersection.h"
#include "standin/orvane/shapes/points.h"
#include "standin/orvane/shapes/symbol.h"

#include <limits>

namespace standin {
namespace {

// Curves meet where they come within a millionth of a unit, or of the smaller one's size where that is
// finer.
constexpr double kIntersectionTolerance = 1e-6;
constexpr double kIntersectionShareOfSize = 1e-6;

// For a shape whose size or place would overflow what is worked out from it.
constexpr const char* kTooLarge = "the shape is too large or too far out";

// Why an arc of about that radius was refused: a radius whose square is below the normal doubles cannot be
// measured, and a larger one was too large or too far out.
const char* arcRefusal(double radius) {
    // The product, not the radius, is tested: 1e-160 squares to 1e-320, below the smallest normal
    // double of about 2.2e-308, and reads as too small, while 1e-150 squares to 1e-300 and reads
    // as too large. An infinite radius or a NaN fails the comparison and also gets the second
    // text.
    return radius * radius < std::numeric_limits<double>::min() ? "the shape is too small" : kTooLarge;
}

// Turns the null by which a host or shape function reports failure into a script error. The text
// is an argument, so callers work it out even when the object was made.
template <class Record>
Record* made(Record* object, const char* refusal) {
    if (!object) fail(ERR_RANGE, refusal);
    return object;
}

// The null test comes first, so no list is ever built around a missing object.
Value listOfMade(ObjectHeader* object, const char* refusal) { return Value::listOf(made(object, refusal)); }

ObjectHeader* makePoint(const Vec3& point) { return made(hostMakeLineObject(point, point), "no such point"); }

// The host's status is not read: the pointer starts null and is still null if no clump was made.
// Naming ObjectHeader as the type returns the clump as one object, not as a list like most makers
// here.
Value makeClump(ObjectList* members) {
    ObjectList* grouped = nullptr;
    hostGroupObjectList(members, 0, &grouped);
    return made<ObjectHeader>(grouped, "a clump needs members");
}

Value placeSymbol(ObjectHeader* symbol, const Matrix4& place) {
    // Must precede the cast, since a script can pass an object of another class.
    if (!isA(symbol, shapeClasses.symbolMaster)) fail(ERR_TYPE, "not a symbol");
    auto* master = static_cast<SymbolMaster*>(symbol);
    // makeInstance makes the same test but answers null for a bad place and for lack of memory
    // alike. Asking here first leaves memory as the reason for a null below.
    if (!canPlace(*master, place))
        fail(ERR_RANGE, "the symbol's members would be too large or too far out there");
    return listOfMade(makeInstance(master, place), "out of memory");
}

Vec3 curvePoint(ObjectHeader* curve, double t) {
    Vec3 point;
    if (hostEvalCurvePoint(curve, t, point) != 0)
        fail(ERR_RANGE, "the object has no point at that parameter");
    return point;
}

Value curvePiece(ObjectHeader* curve, double t0, double t1) {
    ObjectHeader* piece = nullptr;
    hostCopyCurvePiece(curve, t0, t1, &piece);
    return listOfMade(piece, "the object has no such piece");
}

// A curve that is already a spline is duplicated. Lines and conics are converted exactly, so the
// tolerance of 0 has no effect; other curves leave null and are refused.
Value toSpline(ObjectHeader* curve) {
    ObjectHeader* spline = nullptr;
    hostApproxBySpline(curve, 0, &spline);
    return listOfMade(spline, "the object cannot become a spline");
}

// Curves that do not meet give an empty list, not an error.
std::vector<Value> intersections(ObjectHeader* first, ObjectHeader* second) {
    std::vector<Value> points;
    for (const Contact& contact :
         findContacts(first, second, kIntersectionTolerance, kIntersectionShareOfSize))
        points.emplace_back(contact.point);
    return points;
}

void defineMakers() {
    defineMaker("aLine",
                [](Vec3 start, Vec3 end) { return listOfMade(hostMakeLineObject(start, end), kTooLarge); });
    defineMaker("aArc", [](Vec3 start, Vec3 centre, Vec3 end) {
        // Tested apart because a radius of zero would otherwise be reported as too small.
        if (start == centre) fail(ERR_RANGE, "the arc has no radius");
        return listOfMade(hostMakeArcObject(start, centre, end, *hostGetAxisVector(2)),
                          arcRefusal(maxNorm(start - centre)));
    });
    defineMaker("aArc3", [](Vec3 start, Vec3 middle, Vec3 end) {
        if (lieOnOneLine(start, middle, end)) fail(ERR_RANGE, "the three points lie on one line");
        // The longer chord from the start stands in for the radius, which is not known here.
        // Nearly straight points a unit apart have a huge radius but a chord near 1, which still
        // selects the right text.
        return listOfMade(hostMakeArc3Points(start, middle, end),
                          arcRefusal(std::max(maxNorm(middle - start), maxNorm(end - start))));
    });
    defineMaker("aCircle", [](Vec3 centre, double radius) {
        // Written as a negation so that a NaN is refused too.
        if (!(radius > 0)) fail(ERR_RANGE, "the radius must be above 0");
        const Vec3 start = centre + *hostGetAxisVector(0) * radius;
        return listOfMade(hostMakeCircle(centre, start, *hostGetAxisVector(2)), arcRefusal(radius));
    });
    defineMaker("aEllipse", [](Vec3 centre, Vec3 xAxis, Vec3 yAxis, double start, double end) {
        // Angles are in turns, and the record takes a sweep in place of the end: 0.75 to 1.25 is
        // half a turn across zero, whereas 0.75 to 0.25 gives -0.5 and is refused.
        const double sweep = end - start;
        if (!(sweep > 0 && sweep <= 1)) fail(ERR_RANGE, "the sweep must be above 0 and at most one turn");
        return listOfMade(makeEllipse({centre, xAxis, yAxis, start, sweep}), kTooLarge);
    });
    defineMaker("aFill", [](ObjectList* boundary) {
        return listOfMade(makeFill(boundary), "a fill needs a boundary");
    });
    defineMaker("aClump", makeClump);
    defineMaker("aSymbol", [](ObjectList* members, const std::string& name, Matrix4 matrix) {
        // makeSymbol also answers null for such a matrix, so without this test the script would be
        // told that the symbol is too large.
        if (!allFinite(matrix.elements)) fail(ERR_RANGE, "the matrix has a number that is not finite");
        return listOfMade(makeSymbol(members, name, matrix), "the symbol is too large");
    });
    defineMaker("aInstance", placeSymbol);
    defineMaker("aDrawPoint", [](Vec3 point) {
        Owned<> drawn(makePoint(point)); // destroyed where the drawing runs out of memory to take it
        hostAddObjectToDrawing(drawn.get(), 1);
        drawn.release();
    });
}

void defineQueries() {
    // The list is null only where memory ran out, of which the host has told.
    defineWord("aMembers", [](ObjectHeader* object) {
        ObjectHeader* const members = hostGetMemberList(object);
        if (!members) fail(ERR_FAILED, "there is not enough memory");
        return Value(members);
    });
    defineWord("aCurvePoint", curvePoint);
    defineMaker("aCurvePiece", curvePiece);
    defineMaker("aToSpline", toSpline);
    defineWord("aIntersections", intersections);
    defineWord("aLinkPoints", [](ObjectHeader* dependant, ObjectHeader* source) {
        // The result is either one of three refusal codes, each raised below as its own kind of
        // error, or the value handed to the script.
        const int links = linkPoints(dependant, source);
        if (links == kClosesARing)
            fail(ERR_RANGE,
                 "the links would close a ring: the source already follows the dependant, holds it or is it");
        if (links == kNoMemoryToLink) fail(ERR_FAILED, "there is not enough memory");
        if (links == kInstanceCannotFollow)
            fail(ERR_TYPE,
                 "an instance cannot follow: it shows its symbol's members, which its other instances "
                 "share");
        return links;
    });
}

// Nothing else here refers to the two define functions, so these objects must stay for the words
// to exist.
const WordSet kMakers(defineMakers);
const WordSet kQueries(defineQueries);

} // namespace
} // namespace standin
