// An entity: its directory entry and its parameters.
#pragma once

#include "iges/parameters.h"

namespace iges {

enum EntityType : int {
    ENTITY_ARC = 100,
    ENTITY_COMPOSITE = 102,
    ENTITY_CONIC = 104,
    ENTITY_COPIOUS_DATA = 106,
    ENTITY_LINE = 110,
    ENTITY_CUBIC_SPLINE = 112,
    ENTITY_POINT = 116,
    ENTITY_MATRIX = 124,
    ENTITY_BSPLINE_CURVE = 126,
    ENTITY_BSPLINE_SURFACE = 128,
    ENTITY_CURVE_ON_SURFACE = 142,
    ENTITY_TRIMMED_SURFACE = 144,
    ENTITY_ANGULAR_DIMENSION = 202,
    ENTITY_DIAMETER_DIMENSION = 206,
    ENTITY_LABEL = 210,
    ENTITY_NOTE = 212,
    ENTITY_LEADER = 214,
    ENTITY_LINEAR_DIMENSION = 216,
    ENTITY_ORDINATE_DIMENSION = 218,
    ENTITY_POINT_DIMENSION = 220,
    ENTITY_RADIUS_DIMENSION = 222,
    ENTITY_SYMBOL = 228,
    ENTITY_SECTIONED_AREA = 230,
    ENTITY_SUBFIGURE_DEFINITION = 308,
    ENTITY_ASSOCIATIVITY = 402,
    ENTITY_DRAWING = 404,
    ENTITY_PROPERTY = 406,
    ENTITY_SUBFIGURE_INSTANCE = 408,
};

enum PropertyForm : int {
    PROPERTY_DEFINITION_LEVELS = 1,
    PROPERTY_LEVEL_NAME = 3,
    PROPERTY_DRAWING_SIZE = 16
};

// The most members, views, segments or control points that one entity may list.
constexpr int kMaxListLength = 3000;

constexpr bool isListLength(int count) { return count >= 1 && count <= kMaxListLength; }

// How an entity looks, in the file's own numbers.
struct Appearance {
    int color = 0;
    int lineFont = 0;
    int lineWeight = 0;
    int level = 0; // or, negated, the pointer to a list of levels
};

// A pointer is the number of the first of an entry's two records.
struct IgesDirectoryEntry {
    int pointer = 0; // its own
    int type = 0;
    int form = 0;
    int parameterRecord = 0;
    int view = 0;
    int matrix = 0;
    int blankStatus = 0;
    int subordinateSwitch = 0;
    int useFlag = 0;
    Appearance appearance;
    bool isWhole = false; // false when the section ends after its first record

    bool is(EntityType wantedType, int wantedForm) const { return type == wantedType && form == wantedForm; }
    bool isBlanked() const { return blankStatus == 1; }
    bool isPhysicallyDependent() const { return subordinateSwitch == 1 || subordinateSwitch == 3; }
    bool isGeometryOrAnnotation() const { return useFlag == 0 || useFlag == 1; }
};

struct Entity : IgesDirectoryEntry {
    Parameters parameters; // after the type number
};

} // namespace iges
