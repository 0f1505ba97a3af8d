// The modules that the tests load, the objects that they draw, and a reader of the file's paths.
#include "tests/illustrator_export/fixture.h"

#include "common/script_values.h"
#include "standin/orvane/modules.h"

#include <map>
#include <sstream>

namespace {

// The modules are loaded in this order. One that fails is recorded as a test failure, and the
// others are still tried.
const ModuleSetUp setUp([] {
    for (const char* module : {"spline", "text", "Meztor", "Kolvet", "Kolvex"})
        if (const standin::Outcome loaded = standin::loadModule(module); !loaded)
            ADD_FAILURE() << loaded.message;
});

// Takes plain points and multiplies them by their weights, since MakeSpline is given weighted
// coordinates, with one array for each axis.
SplineRec* splineOf(int order, const std::vector<Vec3>& points, const double* weights, const double* knots) {
    std::vector<double> coordinates[3];
    for (std::size_t i = 0; i < points.size(); ++i)
        for (int axis = 0; axis < 3; ++axis)
            coordinates[axis].push_back(points[i][axis] * (weights ? weights[i] : 1));
    return MakeSpline(order, static_cast<int>(points.size()), 0, coordinates[0].data(), coordinates[1].data(),
                      coordinates[2].data(), weights, knots);
}

// Follows the operators that set a style or make a path.
class PathReader {
public:
    // Operands are gathered until an operator comes, which uses them and then stores them as its
    // latest. A word made up only of digits, signs, E and brackets is an operand, so the []0 of a
    // dash pattern is one too.
    void read(const std::string& word) {
        if (word.find_first_not_of("0123456789.-+E[]") == std::string::npos) return operands.push_back(word);
        // A move only sets the current point, so a path may have several parts before it is
        // painted.
        if (word == "m") current = operandPoint(0);
        if (word == "L") addSegment({current, operandPoint(0)});
        if (word == "c") addSegment({current, operandPoint(0), operandPoint(2), operandPoint(4)});
        if (word == "S") paint("stroke " + style["XA"] + style["w"] + style["d"]);
        if (word == "F") paint("fill " + style["Xa"]);
        if (word == "B") paint("both " + style["XA"] + style["w"] + style["d"]);
        // The path is dropped unpainted and leaves no segments.
        if (word == "n") path.clear();
        style[word].clear();
        for (const std::string& operand : std::exchange(operands, {})) style[word] += operand + ' ';
    }

    std::vector<PaintedSegment> segments;

private:
    Vec3 operandPoint(std::size_t at) const {
        // With too few operands at() throws, so a malformed path ends the test instead of giving a
        // false point.
        return {std::stod(operands.at(at)), std::stod(operands.at(at + 1)), 0};
    }

    void addSegment(const std::vector<Vec3>& points) {
        path.push_back(points);
        current = points.back();
    }

    void paint(const std::string& how) {
        // Emptying the path here keeps its segments from being painted again by the next operator.
        // A fill adds no closing segment.
        for (const std::vector<Vec3>& points : std::exchange(path, {})) segments.push_back({how, points});
    }

    std::vector<std::string> operands;
    std::map<std::string, std::string> style; // the latest operands of each operator
    std::vector<std::vector<Vec3>> path;
    Vec3 current{};
};

} // namespace

void ExportTest::SetUp() {
    HostTest::SetUp();
    // The pen gets weight 1, in the bits from kPenWeightShift upwards, and its other bits become
    // zero.
    standin::currentStyle().pen = 1 << kPenWeightShift;
}

standin::Outcome ExportTest::tryExport(const std::string& path) {
    pushString(path);
    return outcomeOf("aExport");
}

std::string ExportTest::exportFile(std::string_view options) {
    const std::string path = scratchFile("drawing.ai");
    // The options are defined anew for each export, so those of an earlier call do not linger.
    outputOf("/aKolvexOptions [" + std::string(options) + "] def");
    const standin::Outcome outcome = tryExport(path);
    EXPECT_TRUE(outcome) << outcome.message;
    return path;
}

std::string ExportTest::exportedText(std::string_view options) { return contentOf(exportFile(options)); }

std::string ExportTest::exportedBody(std::string_view options) {
    const std::string text = exportedText(options);
    // If the marker is missing, substr() throws, as the position is then beyond the end.
    return text.substr(text.find("\n%%EndSetup\n"));
}

// One unit of the drawing is then 1/72 inch, so coordinates appear in the file as they were drawn.
void ExportTest::drawInPoints() { standin::documentRecord().drawingScale = 1 / kPointsPerInch; }

std::string contentOf(const std::string& path) {
    // A file that cannot be read gives an empty text, just like an empty file.
    std::string text(textOf(readFile(path.c_str()).value_or(Bytes{})));
    std::erase(text, '\r');
    return text;
}

// Matches do not overlap: "aa" is found once in "aaa". The part must not be empty, or the search
// would never move on.
int countOf(std::string_view text, std::string_view part) {
    int count = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string_view::npos; at += part.size()) ++count;
    return count;
}

void define(const std::string& name, ObjectHeader* object) {
    pushObjects(hostMakeObjectList(object));
    // The object is pushed before the name, and def wants the name below it, hence the exch.
    outputOf("/" + name + " exch def");
}

Held<> made(std::string_view script) {
    outputOf(script);
    // The popped value lives until the end of the statement, so the object is held before the list
    // it came in is released.
    return Held(soleObject(OwnedValue::pop()->object));
}

SplineRec* makeSpline(int order, const std::vector<Vec3>& points) {
    const int count = static_cast<int>(points.size());
    std::vector<double> knots;
    // The end knots are repeated so that the curve starts and ends at its outer points: order 3
    // with 4 points gives 0 0 0 1 2 2 2. There must be at least order - 1 points, as clamp() needs
    // bounds in order.
    for (int i = 0; i < order + count; ++i) knots.push_back(std::clamp(i + 1 - order, 0, count + 1 - order));
    return splineOf(order, points, nullptr, knots.data());
}

// Four quarter arcs share their end points, and the corners between them weigh √½. The middle of
// the first arc is then at r(1 + 2w) / (2 + 2w) = 0.707r in x and y, which lies on the circle.
// Order 3 and 9 points need the 12 knots.
SplineRec* makeRationalCircle(double radius) {
    const double r = radius, w = std::sqrt(0.5);
    const double weights[] = {1, w, 1, w, 1, w, 1, w, 1}, knots[] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4};
    return splineOf(3, {{r, 0}, {r, r}, {0, r}, {-r, r}, {-r, 0}, {-r, -r}, {0, -r}, {r, -r}, {r, 0}},
                    weights, knots);
}

TextObject* makeText(std::string_view characters, double size, const Vec3& corner, std::string_view font) {
    // The lengths are passed along because a string_view need not end in a zero.
    return textMake(TEXT_ATTR_CHARS, characters.data(), static_cast<int>(characters.size()), TEXT_ATTR_SIZE,
                    size, TEXT_ATTR_FONT, font.data(), static_cast<int>(font.size()), TEXT_ATTR_ANCHOR_POINT,
                    &corner, TEXT_ATTR_END);
}

Vec3 PaintedSegment::pointAt(double t) const {
    std::vector<Vec3> level = points;
    // De Casteljau's method: each round replaces neighbours by the point at t between them and
    // drops the last, so 4 points take 3 rounds. It works for lines and curves alike, but needs at
    // least one point.
    for (; level.size() > 1; level.pop_back())
        for (std::size_t i = 0; i + 1 < level.size(); ++i) level[i] = lerp(level[i], level[i + 1], t);
    return level.front();
}

std::vector<PaintedSegment> paintedSegments(const std::string& body) {
    PathReader reader;
    std::istringstream words(body);
    for (std::string word; words >> word;) reader.read(word);
    return reader.segments;
}
