// The catalogue of solids.
#include "tests/autoface/solids.h"

namespace wires {
namespace {

double radiusOf(const Vec3& p) { return std::hypot(p.x, p.y); }

Wireframe tetrahedron() {
    return polygon({6 * kX, 6 * kY, 6 * kZ}) +
           Wireframe{line({}, 6 * kX), line({}, 6 * kY), line({}, 6 * kZ)};
}

// 40 x 40, with corners of radius 5.
Wireframe roundedSquare() {
    Wireframe outline;
    for (const Vec3& out : {kX, kY, -kX, -kY}) {
        const Vec3 on = cross(kZ, out);
        outline.push_back(line(20 * out - 15 * on, 20 * out + 15 * on));
        outline.push_back(arc(15 * (out + on), 20 * out + 15 * on, kZ, 0.25));
    }
    return outline;
}

// 40 x 30, less a quarter disc of radius 10.
Wireframe notchedRectangle() {
    return {line({0, 0, 0}, {40, 0, 0}), line({40, 0, 0}, {40, 20, 0}),
            arc({40, 30, 0}, {40, 20, 0}, -kZ, 0.25), line({30, 30, 0}, {0, 30, 0}),
            line({0, 30, 0}, {0, 0, 0})};
}

Wireframe counterboredPlate() {
    return box({0, 0, 0}, {100, 60, 10}) + cylinder({25, 30, 0}, 5, 10) + cylinder({75, 30, 6}, 10, 4) +
           cylinder({75, 30, 0}, 5, 6);
}

Wireframe sphereOctant() {
    Wireframe all;
    for (const auto& [from, to] : {std::pair{kX, kY}, {kY, kZ}, {kZ, kX}})
        all = all + Wireframe{arcBetween({}, 10 * from, 10 * to), line({}, 10 * from)};
    return all;
}

Wireframe sphereOfMeridians() {
    Wireframe all;
    for (const Vec3& normal : {kX, kY, -kX, -kY}) all.push_back(arc({}, 10 * kZ, normal, 0.5));
    return all;
}

// A closed cubic whose first turn goes against its winding.
Wire kidney() {
    return bspline({{0, 0, 0}, {10, 0, 0}, {20, -10, 0}, {30, 0, 0}, {30, 20, 0}, {0, 20, 0}, {0, 0, 0}},
                   {0.5, 0.5, 0.5});
}

double areaOf(const Wire& closed) {
    constexpr int kChords = 4000;
    double area = 0;
    for (double i = 0; i < kChords; ++i)
        area += cross(closed.at(i / kChords), closed.at((i + 1) / kChords)).z / 2;
    return area;
}

// A half disc of radius 10, the arc and its diameter joining the same two corners.
Wireframe halfDisc() { return {arc({}, 10 * kX, kZ, 0.5), line(-10 * kX, 10 * kX)}; }

// Turned 30 degrees about x, then 20 degrees about z.
Wireframe tilted(const Wireframe& all) {
    const double a = kPi / 6;
    const auto aboutX = [a](const Vec3& p) {
        return Vec3{p.x, p.y * std::cos(a) - p.z * std::sin(a), p.y * std::sin(a) + p.z * std::cos(a)};
    };
    Wireframe image;
    for (const Wire& wire : all) image.push_back(wire.mapped(aboutX).turnedAboutZ(kPi / 9));
    return image;
}

Wireframe scaled(Wireframe all, double factor) {
    for (Wire& wire : all) wire = wire.mapped([factor](const Vec3& p) { return p * factor; });
    return all;
}

std::vector<Solid> prisms() {
    const Wireframe ell = polygon({{0, 0, 0}, {30, 0, 0}, {30, 10, 0}, {10, 10, 0}, {10, 20, 0}, {0, 20, 0}});
    const Wireframe you = polygon(
        {{0, 0, 0}, {30, 0, 0}, {30, 20, 0}, {20, 20, 0}, {20, 10, 0}, {10, 10, 0}, {10, 20, 0}, {0, 20, 0}});
    const double rounded = 1500 + 25 * kPi;
    const double notched = 1200 - 25 * kPi;
    return {
        {"Cube", box({1, 2, 3}, {10, 10, 10}), 6, 1000, 600},
        {"Tetrahedron", tetrahedron(), 4, 36, 54 + 18 * std::sqrt(3.0)},
        {"LPrism", prism(ell, 5), 8, 2000, 1300},
        {"UPrism", prism(you, 5), 10, 2500, 1600},
        {"RoundedSlab", prism(roundedSquare(), 5), 10, 5 * rounded, 2 * rounded + 5 * (120 + 10 * kPi)},
        {"NotchedSlab", prism(notchedRectangle(), 5), 7, 5 * notched, 2 * notched + 5 * (120 + 5 * kPi)},
        {"ThinSheet", box({0, 0, 0}, {1000, 1000, 0.5}), 6, 500000, 2002000},
        {"HugeCube", box({0, 0, 0}, {1e7, 1e7, 1e7}), 6, 1e21, 6e14},
        {"EllipticCylinder", prism({ellipse({}, 20 * kX, 10 * kY)}, 5), 5, 1000 * kPi, 0,
         [](const Vec3& p) { return std::hypot(p.x / 20, p.y / 10) - 1; }},
        {"SplineCylinder", prism({kidney()}, 5), 5, 5 * areaOf(kidney())},
        {"HalfCylinder", prism(halfDisc(), 20), 4, 1000 * kPi, 400 + 300 * kPi},
        {"TiltedHalfCylinder", tilted(prism(halfDisc(), 20)), 4, 1000 * kPi, 400 + 300 * kPi},
        {"CylinderOfTwoHalves", prism({arc({}, 10 * kX, kZ, 0.5), arc({}, -10 * kX, kZ, 0.5)}, 20), 4,
         2000 * kPi, 600 * kPi, [](const Vec3& p) { return std::hypot(p.x, p.y) - 10; }},
    };
}

std::vector<Solid> turnedParts() {
    const auto onSphere = [](const Vec3& p) { return length(p) - 10; };
    const Wire base = circle({}, 10);
    const Wireframe frustum{base, circle(20 * kZ, 5), line(10 * kX, {5, 0, 20})};
    return {
        {"Cylinder", cylinder({}, 10, 20), 5, 2000 * kPi, 600 * kPi,
         [](const Vec3& p) { return radiusOf(p) - 10; }},
        {"Frustum", frustum, 5, 3500 * kPi / 3, 0, [](const Vec3& p) { return radiusOf(p) - 10 + p.z / 4; }},
        {"Cone",
         {base, line(10 * kX, 20 * kZ)},
         4,
         2000 * kPi / 3,
         0,
         [](const Vec3& p) { return radiusOf(p) - 10 + p.z / 2; }},
        {"ThreeRims", frustum + Wireframe{circle(30 * kZ, 5), line({5, 0, 20}, {5, 0, 30})}, 8,
         4250 * kPi / 3},
        {"Pencil", frustum + Wireframe{line({5, 0, 20}, 26 * kZ)}, 7, 3650 * kPi / 3},
        {"Barrel",
         {circle(-6 * kZ, 8), circle(6 * kZ, 8), arcBetween({}, {8, 0, -6}, {8, 0, 6})},
         5,
         1056 * kPi,
         368 * kPi,
         onSphere},
        {"BentPipe",
         {arc(20 * kX, 25 * kX, kY, 1), arc(20 * kY, 25 * kY, kX, 1), arc({}, 25 * kX, kZ, 0.25)},
         5,
         250 * kPi * kPi,
         0,
         [](const Vec3& p) { return std::hypot(radiusOf(p) - 20, p.z) - 5; }},
        {"SphereOctant", sphereOctant(), 4, 1000 * kPi / 6, 125 * kPi, onSphere},
        {"Sphere", sphereOfMeridians(), 4, 4000 * kPi / 3, 400 * kPi, onSphere},
    };
}

std::vector<Solid> partsWithHoles() {
    return {
        {"Plate", plateWithTwoHoles(), 12, 60000 - 500 * kPi, 15200 + 100 * kPi},
        {"SmallPlate", scaled(plateWithTwoHoles(), 1 / 40.0), 12, (60000 - 500 * kPi) / 64000},
        {"Counterbore", counterboredPlate(), 16, 60000 - 800 * kPi},
        {"SquareHole", box({0, 0, 0}, {100, 60, 10}) + box({40, 20, 0}, {20, 20, 10}), 10, 56000},
        // The scan line through the hole meets the long side a sixth of the way along it.
        {"SlantedHole",
         prism(polygon({{0, 0, 0}, {100, 0, 0}, {0, 100, 0}}), 10) + box({60, 10, 0}, {10, 10, 10}), 9, 49000,
         9800 + 2400 + 1000 * std::numbers::sqrt2},
        {"Boss", box({0, 0, 0}, {100, 60, 10}) + cylinder({50, 30, 10}, 10, 20), 10, 60000 + 2000 * kPi},
        {"Pipe", cylinder({}, 30, 10) + cylinder({}, 10, 10), 8, 8000 * kPi},
        // The small hole meets only the floor of the large one, so its group joins the plate's through that.
        {"BlindCounterbore",
         box({0, 0, 0}, {100, 60, 10}) + cylinder({50, 30, 6}, 10, 4) + cylinder({50, 30, 3}, 5, 3), 14,
         60000 - 475 * kPi},
        // Every scan line through the middle of either outline passes through corners of both.
        {"DiamondHole",
         prism(polygon({{50, 0, 0}, {100, 50, 0}, {50, 100, 0}, {0, 50, 0}}), 10) +
             prism(polygon({{50, 40, 0}, {60, 50, 0}, {50, 60, 0}, {40, 50, 0}}), 10),
         10, 48000},
        {"RodInPipe", cylinder({}, 30, 10) + cylinder({}, 20, 10) + cylinder({}, 10, 10), 11, 6000 * kPi},
        // The innermost circle is a hole again, in the island that the second pipe is.
        {"PipeInPipe",
         cylinder({}, 40, 10) + cylinder({}, 30, 10) + cylinder({}, 20, 10) + cylinder({}, 10, 10), 14,
         10000 * kPi},
        // A round post standing in a square hole: the island is of another kind than its hole.
        {"PostInSquareHole",
         box({0, 0, 0}, {100, 60, 10}) + box({40, 20, 0}, {20, 20, 10}) + cylinder({50, 30, 0}, 5, 10), 13,
         56000 + 250 * kPi},
    };
}

// A hexagon of side 10, nearly regular; one side face of its prism is split by a diagonal.
Wireframe hexagonalPrismWithASplitSide() {
    const Wireframe hexagon =
        polygon({{10, 0, 0}, {5, 8.66, 0}, {-5, 8.66, 0}, {-10, 0, 0}, {-5, -8.66, 0}, {5, -8.66, 0}});
    return prism(hexagon, 10) + Wireframe{line({10, 0, 0}, {5, 8.66, 10})};
}

// The prism of height 10 over the segment that an arc of radius 10 and `turns` cuts off with its chord. Its
// flat side, which has the same four corners as its curved one, is split by a diagonal up from the end of the
// arc or from its start.
Solid segmentPrismWithASplitSide(const char* name, double turns, bool fromArcEnd) {
    const Wire rim = arc({}, 10 * kX, kZ, turns);
    const Vec3 end = rim.at(1);
    const double sweep = 2 * kPi * turns, segment = 50 * (sweep - std::sin(sweep));
    const Wire diagonal = fromArcEnd ? line(end, {10, 0, 10}) : line(10 * kX, end + 10 * kZ);
    return {name,
            prism({rim, line(end, 10 * kX)}, 10) + Wireframe{diagonal},
            5,
            10 * segment,
            2 * segment + 10 * (10 * sweep + distance(end, 10 * kX)),
            [](const Vec3& p) { return radiusOf(p) - 10; }};
}

// Sides split by diagonals, where loops through the inside close too: flat ones across the top, and twisted
// ones from a diagonal over to the side beyond. Which of them the search meets first depends on the order of
// the curves, so these are tried in more orders.
std::vector<Solid> splitSides() {
    const auto inManyOrders = [](Solid solid) {
        solid.orders = 40;
        return solid;
    };
    const double triangular = 300 + 100 * std::numbers::sqrt2;
    const Wireframe box10 = box({}, {10, 10, 10});
    return {
        inManyOrders({"HexagonalPrismWithASplitSide", hexagonalPrismWithASplitSide(), 9, 2598,
                      2 * 259.8 + 10 * (20 + 4 * std::hypot(5, 8.66))}),
        inManyOrders({"TriangularPrismWithASplitSide", triangularPrismWithASplitSide(), 6, 500, triangular}),
        inManyOrders({"TriangularPrismWithTwoSplitSides",
                      triangularPrismWithASplitSide() + Wireframe{line(10 * kY, 10 * kZ)}, 7, 500,
                      triangular}),
        inManyOrders({"SplitTop", box({0, 0, 0}, {100, 60, 10}) + Wireframe{line({0, 0, 10}, {100, 60, 10})},
                      7, 60000}),
        inManyOrders({"CubeWithASplitSide", box10 + Wireframe{line(10 * kX, {10, 10, 10})}, 7, 1000, 600}),
        // The diagonals meet at a corner of the top; with two edges of the bottom they close a twisted loop.
        inManyOrders({"BoxWithTwoSplitSides",
                      box10 + Wireframe{line({}, {10, 0, 10}), line({10, 0, 10}, {10, 10, 0})}, 8, 1000,
                      600}),
        // The diagonal, the top arc and a line up close a loop through the inside.
        inManyOrders({"HalfCylinderWithASplitSide",
                      prism(halfDisc(), 20) + Wireframe{line(-10 * kX, {10, 0, 20})}, 5, 1000 * kPi,
                      400 + 300 * kPi, [](const Vec3& p) { return radiusOf(p) - 10; }}),
        inManyOrders(segmentPrismWithASplitSide("SmallSegmentPrismWithASplitSide", 0.3, false)),
        inManyOrders(segmentPrismWithASplitSide("LargeSegmentPrismWithASplitSide", 0.9, true)),
        // A twisted face beside flat ones, which stays.
        inManyOrders({"CubeWithARaisedCorner", cubeWithARaisedCorner(), 6, 1125}),
    };
}

} // namespace

std::vector<Solid> solids() {
    std::vector<Solid> all;
    for (const std::vector<Solid>& some : {prisms(), turnedParts(), partsWithHoles(), splitSides()})
        all.insert(all.end(), some.begin(), some.end());
    return all;
}

} // namespace wires
