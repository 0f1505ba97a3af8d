// Exporting through the loaded module, and reading back what the file draws.
#pragma once

#include "common/attributes.h"
#include "spline/spline.h"
#include "tests/support/host_test.h"
#include "tests/support/scripts.h"
#include "text/text.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

constexpr double kPointsPerInch = 72;
constexpr std::string_view kUnchained = "/ok true /extext true /exMeztor true";
constexpr std::string_view kChained = "/ok true /extext true /exMeztor true /chain true";

class ExportTest : public HostTest {
protected:
    void SetUp() override;

    // Exports the drawing with the options, and answers the file's path.
    std::string exportFile(std::string_view options = kUnchained);
    // The same file's text, and the part of that after the set-up.
    std::string exportedText(std::string_view options = kUnchained);
    std::string exportedBody(std::string_view options = kUnchained);
    // Runs the export command, which may fail.
    standin::Outcome tryExport(const std::string& path);

    // Makes one drawing unit one point, so that the file's numbers are those of the drawing.
    static void drawInPoints();
};

// Without carriage returns; empty when the file is missing.
std::string contentOf(const std::string& path);
int countOf(std::string_view text, std::string_view part);

template <class Record>
Record* insert(Record* object, int color = 0) {
    setAttribute(object, "colorno", color);
    hostAddObjectToDrawing(object, 0);
    return object;
}

// Gives the object a name in scripts.
void define(const std::string& name, ObjectHeader* object);
// The one object that a script makes.
Held<> made(std::string_view script);

// With clamped, evenly spaced knots.
SplineRec* makeSpline(int order, const std::vector<Vec3>& points);
// A rational quadratic about the origin.
SplineRec* makeRationalCircle(double radius);
// In a box whose top left corner is at the point.
TextObject* makeText(std::string_view characters, double size, const Vec3& corner = {},
                     std::string_view font = "Arial");

// A line or a cubic of the file, with the operator that paints it and the style that it is painted in.
struct PaintedSegment {
    std::string paint;
    std::vector<Vec3> points;

    Vec3 pointAt(double t) const;
};

std::vector<PaintedSegment> paintedSegments(const std::string& body);
