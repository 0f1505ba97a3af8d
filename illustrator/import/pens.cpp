// The searches of the palette and of the dash patterns.
#include "illustrator/import/pens.h"

#include "common/attributes.h"
#include "common/vec3.h"
#include "host/document.h"
#include "illustrator/import/errors.h"
#include "illustrator/shared/units.h"

#include <limits>
#include <map>

namespace kolvet {
namespace {

// Matches the colour, line width and dashes of a graphics state to what the host offers, and sets
// them on an object. A colour goes to the palette entry at the least squared distance, and a dash
// to the pattern whose lengths differ least in the sum of squares. Colours met before are answered
// from a cache that all objects share, without another search of the palette.
constexpr int kPaletteSize = 256;
constexpr int kSolid = 0;
constexpr int kFirstDashPattern = 4;

// Lives as long as the module, so a later change of the palette is not seen.
std::map<Color, int> colorCache;

int searchPalette(const Color& color) {
    // Brings the colour to the scale of the palette's 16-bit values. Squared distances are enough,
    // since only their order counts.
    const Vec3 wanted = Vec3{color.red, color.green, color.blue} * illustrator::kFullIntensity;
    int nearest = 0;
    double least = std::numeric_limits<double>::infinity();
    for (int index = 0; index < kPaletteSize; ++index) {
        std::uint16_t rgb[3];
        hostGetPaletteColor(index, rgb);
        const double error = distanceSquared(wanted, Vec3{double(rgb[0]), double(rgb[1]), double(rgb[2])});
        // Of equally near entries the one with the lowest index wins.
        if (error < least) {
            least = error;
            nearest = index;
        }
    }
    return nearest;
}

int nearestPaletteColor(const Color& color) {
    // One lookup both finds and adds: a new colour gets a 0 first, which the search then replaces.
    const auto [entry, isNew] = colorCache.try_emplace(color);
    if (isNew) entry->second = searchPalette(color);
    return entry->second;
}

bool setObjectColor(ObjectHeader* object, const Color& color) {
    return isTaken(hostSetObjectAttr(object, "colorno", ATTR_SHORT, nearestPaletteColor(color)));
}

double squaredDifference(const DashPattern& pattern, const std::vector<double>& dash) {
    double sum = 0;
    for (std::size_t i = 0; i < dash.size(); ++i) {
        // Indexes the pattern by the dash's length, so the caller must have made sure that both
        // have the same count.
        const double difference = pattern.lengths[i] - dash[i] / unitScale;
        sum += difference * difference;
    }
    return sum;
}

// Among the patterns that have as many lengths as the dash.
int nearestDashPattern(const std::vector<double>& dash) {
    int nearest = kSolid;
    double least = 0;
    for (int index = kFirstDashPattern; index <= kPenDashMask && !dash.empty(); ++index) {
        const DashPattern* pattern = nullptr;
        hostGetDashPattern(index, &pattern);
        if (!pattern) break;
        if (pattern->count != std::ssize(dash)) continue;
        // While nearest is still solid nothing has been compared, so the first pattern with the
        // right count is taken whatever its error. An empty dash, or one that no pattern matches
        // in count, stays solid.
        if (const double error = squaredDifference(*pattern, dash); nearest == kSolid || error < least) {
            least = error;
            nearest = index;
        }
    }
    return nearest;
}

} // namespace

bool applyLineStyle(ObjectHeader* object, const GraphicsState& state, const Color& color) {
    // The layer and the dash pattern are set only after both of these are taken. On false the
    // object may already have its new line weight.
    if (!isTaken(setAttribute(object, "lineweight", state.lineWidth / unitScale)) ||
        !setObjectColor(object, color))
        return false;
    if (state.layer) object->layer = *state.layer;
    object->setDashPattern(nearestDashPattern(state.dash));
    return true;
}

} // namespace kolvet
