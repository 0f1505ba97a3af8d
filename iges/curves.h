// Makers of plain curves, for the converters of other entities.
#pragma once

#include "iges/converters.h"

namespace iges {

// Answers as ksetup does.
std::vector<ObjectHeader*> igesMakeLine(Import& import, const Vec3& start, const Vec3& end,
                                        const Appearance& appearance);
// A line from each point to the next.
void makePolyline(Import& import, std::span<const Vec3> points, const Appearance& appearance);

// A circle parallel to the xy plane, not yet set up.
ObjectHeader* igesMakeCircle(const Vec3& centre, double radius);

// How copious data lists its points.
enum PointLayout : int {
    POINTS_IN_PLANE = 1, // a common z, then pairs
    POINTS_IN_SPACE = 2,
    POINTS_WITH_VECTORS = 3,
};

// Reads what follows the layout and the count in copious data.
std::vector<Vec3> readCopiousPoints(Parameters& fields, PointLayout layout, int count);

} // namespace iges
