// Reading the Global section: the sending system, the scale from the file's unit to the drawing's, and the
// width of one line-weight gradation.
#include "iges/global_section.h"

#include "host/document.h"

#include <algorithm>

namespace iges {
namespace {

enum UnitFlag : int { UNIT_INCH = 1, UNIT_MILLIMETRE = 2, UNIT_BY_NAME = 3 };

struct Unit {
    int flag;
    double millimetres, inches;
};

constexpr Unit kUnits[] = {
    {UNIT_INCH, 25.4, 1.0},      {UNIT_MILLIMETRE, 1.0, 0.039370079}, {4, 304.8, 12.0}, // foot
    {5, 1609344.0, 63360.0},                                                            // mile
    {6, 1000.0, 39.37007874},                                                           // metre
    {7, 1000000.0, 39370.07874},                                                        // kilometre
    {8, 0.0254, 0.001},                                                                 // mil
    {9, 0.001, 3.937e-05},                                                              // micron
    {10, 10.0, 0.393700787},                                                            // centimetre
    {11, 2.54e-05, 1e-06},                                                              // microinch
};

double inchesPerDrawingUnit() {
    double inches = 1;
    hostConvertUnitsToInches(1.0, &inches);
    return inches;
}

// 1 for a unit that is not known.
double unitScaleOf(int flag) {
    const Unit* const unit = std::ranges::find(kUnits, flag, &Unit::flag);
    if (unit == std::end(kUnits)) return 1;
    const double inches = inchesPerDrawingUnit();
    const bool millimetreDrawing = inches > 0.039 && inches < 0.04;
    return millimetreDrawing ? unit->millimetres : unit->inches;
}

// The widest line is given in drawing units. Too few gradations say nothing about widths, and count as eight
// up to the widest line that is allowed.
double penWidthUnitOf(int gradations, double widestLine) {
    constexpr int kFewestGradations = 8;
    constexpr double kWidestLineInInches = 0.05;
    const double widestAllowed = kWidestLineInInches / inchesPerDrawingUnit();
    if (gradations < kFewestGradations) return widestAllowed / kFewestGradations;
    return std::min(widestLine, widestAllowed) / gradations;
}

void readFields(Parameters& fields, GlobalSettings& settings) {
    fields.skip(2); // product and file name
    const std::string_view system = fields.igesNextField();
    settings.fromMacBravo = system.starts_with("MacBRAVO! Detailer");
    settings.fromCidas = system.find("CIDAS") != std::string_view::npos;

    fields.skip(8); // from the preprocessor's version to the model scale
    const int unitFlag = fields.integer();
    settings.unitScale = unitScaleOf(unitFlag);

    fields.skip(1); // the unit's name
    const int gradations = fields.integer();
    double widestLine = fields.real();
    constexpr double kLeastMacBravoWidth = 1.5; // millimetres
    if (settings.fromMacBravo && unitFlag == UNIT_MILLIMETRE)
        widestLine = std::max(widestLine, kLeastMacBravoWidth);
    const double widthScale = unitScaleOf(unitFlag == UNIT_BY_NAME ? UNIT_INCH : unitFlag);
    settings.penWidthUnit = penWidthUnitOf(gradations, widestLine * widthScale);
}

} // namespace

GlobalSettings igesReadGlobal(IgesFile& file) {
    GlobalSettings settings;
    try {
        std::optional<Parameters> fields = file.globalSection();
        if (!fields) return settings;
        if (fields->readDelimiters())
            readFields(*fields, settings);
        else
            hostDebugPrint("Error in reading separators\n");
    } catch (const ReadingError&) {
        // The fields that were read stand.
    }
    return settings;
}

} // namespace iges
