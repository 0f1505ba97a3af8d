// Linear dimensions (class "lmeztor"): the distance between two points along a direction.
#pragma once

#include "dimensions/label.h"
#include "dimensions/subclass.h"
#include "host/streams.h"

#include <optional>

namespace dimensions {

enum LinearType : std::int16_t {
    LINEAR_VERTICAL = 0, // on the work plane, as is the next
    LINEAR_HORIZONTAL = 1,
    LINEAR_POINT_TO_POINT = 2, // `dimvect` is the plane's normal
    LINEAR_PERPENDICULAR = 3,  // square to `dimvect`
    LINEAR_ALIGNED = 4,        // along `ordinateAxis`, with the offset along `dimvect`
    LINEAR_ORDINATE = 5,       // likewise, with a sign, and a leader in place of the dimension line
};

enum ChainMode : std::uint8_t {
    CHAIN_NONE = 0,
    CHAIN_STACKED = 1,
    CHAIN_CONTINUED = 2,
    CHAIN_ORDINATE = 3,
    CHAIN_RUNNING = 4, // measured from `chainBase`
};

// The bits of `witline` and `arrow`.
enum LinearEnds : std::uint8_t { AT_START = 1, AT_END = 2, AT_BOTH_ENDS = 3 };

constexpr float kAutomatic = -1;    // for a distance: it follows from the text size
constexpr double kWitnessGap = 0.4; // and extension, in text sizes

BEGIN_RECORDS

struct LinearMeztorRec : MeztorRec {
    PointHandle pt0, pt1, textpt;
    float dimoffset;      // of the text point, across the measuring direction, from the nearer measured point
    float textRatio;      // 0 to 1 between the points; beyond those, a distance before 0 or after 1
    std::int16_t dimtype; // LinearType
    std::uint8_t textMoved;
    std::uint8_t padding1;
    Vec3 dimvect;
    PointHandle ordinateAxis;
    PointHandle workplaneX, workplaneY;                // the axes of horizontal text
    float witoffset;                                   // the gap between a point and its witness line
    std::uint8_t witline, arrow;                       // LinearEnds
    float leadoffset;                                  // of a witness line beyond the dimension line
    std::int16_t autostyle;                            // 0 moves a text out of the way of the witness lines
    float textoffset;                                  // the margin above and below the text
    float textbaseoffset;                              // of a text over the line
    float outsideoffset;                               // of a text that is moved outside, in text sizes
    float outsidevalue;                                // the same as a length
    float ftxoffset, stxoffset;                        // of the first and of each further text of a stack
    float dimtextangle, dimlineangle, dimsublineangle; // turns of the text, the line and the witness lines
    std::uint8_t ldimtype;                             // ChainMode
    std::uint8_t padding2;
    Vec3 chainBase;
    std::uint16_t padding3;

    bool isRunning() const { return ldimtype == CHAIN_RUNNING; }
    bool hasAxis() const { return dimtype == LINEAR_ALIGNED || dimtype == LINEAR_ORDINATE; }

    auto points() { return std::array{&pt0, &pt1, &textpt, &ordinateAxis, &workplaneX, &workplaneY}; }
    auto directions() const { return std::array{dimvect, *ordinateAxis, *workplaneX, *workplaneY}; }
    auto numbers() const {
        return std::array<double, 19>{
            dimoffset,    textRatio,       dimvect.x,     dimvect.y,    dimvect.z,  witoffset, leadoffset,
            textoffset,   textbaseoffset,  outsideoffset, outsidevalue, ftxoffset,  stxoffset, dimtextangle,
            dimlineangle, dimsublineangle, chainBase.x,   chainBase.y,  chainBase.z};
    }
    Handles handles() {
        return isRunning() ? Handles{textpt, pt0, pt1, &chainBase} : Handles{textpt, pt0, pt1};
    }
};
ASSERT_RECORD_SIZE(LinearMeztorRec, 268);

END_RECORDS

// What one linear dimension leaves for the next.
struct LinearTool {
    float defaultOffset = 0;
    float autooutside = 0; // a shorter dimension has its text outside
    Vec3 reference[2]{};   // the line to which perpendicular dimensions are square
    int chainMode = CHAIN_NONE;
    Vec3 lastTextPoint{};
    Vec3 chainBase{};
};

inline LinearTool linearTool;

constexpr bool isLinearType(int type) { return type >= LINEAR_VERTICAL && type <= LINEAR_ORDINATE; }

// linear_frame.cpp

struct LinearFrame {
    Vec3 along;  // the measuring direction
    Vec3 across; // the direction of the offset
    Vec3 normal;
    TextAxes text;
};

LinearFrame frameOf(const LinearMeztorRec& dimension);
// Turns a point anticlockwise as the plan view shows it: about the world's z axis.
Vec3 turnInPlan(const Vec3& point, const Vec3& centre, double turns);
std::array<Vec3, 2> dimensionLineEnds(const LinearMeztorRec& dimension);

// Works out the offset and the ratio from the text point.
void followTextPoint(LinearMeztorRec& dimension);
// As reading a record does.
inline void settle(LinearMeztorRec& dimension) { followTextPoint(dimension); }
// The other way round; the text goes there too.
void rebuildTextPoint(LinearMeztorRec& dimension);
// Puts the text at the text point, or over the line there.
void placeText(const LinearMeztorRec& dimension);
// Puts the text outside if the dimension is shorter than the tool's threshold, and tells whether it did.
bool moveTextOutsideIfShort(LinearMeztorRec& dimension);

// linear_layout.cpp

void layOut(LinearMeztorRec& dimension);

// linear_attributes.cpp. False, or no status, for a key that is not the class's.

bool getAttribute(LinearMeztorRec& dimension, const ScriptValue& key, ScriptValue& result);
std::optional<int> setAttribute(LinearMeztorRec& dimension, const ScriptValue& key, const ScriptValue& value);
void addProperties(const LinearMeztorRec& dimension);

// linear_storage.cpp

int streamLinear(LinearMeztorRec& dimension, ObjectStream* stream, MessageArg slot);

// linear_class.cpp and linear_tool.cpp

void registerLinearClass();
void registerLinearOperators();

} // namespace dimensions
