// Dimensions as the host and other modules see them: every test goes through the DLL.
#pragma once

#include "common/attributes.h"
#include "common/matrix4.h"
#include "dimensions/meztor.h"
#include "tests/support/host_test.h"
#include "tests/support/scripts.h"

#include <array>

using Dimension = Held<MeztorRec>;
using TextBox = std::array<Vec3, 4>; // clockwise from the top left

// A script that leaves a list with a dimension in it.
struct Sample {
    const char* name;
    std::string script;
    double value;
    bool isAngle = false;
};

// Every class and chain mode, with horizontal text but for the jogged radius.
const std::vector<Sample>& samples();

// The script of a linear dimension. Texts have the size 0.2 and a fixed pitch, and arrowheads the length 0.2.
std::string linear(const std::string& attributes, const std::string& chain = "false 0");
// Of the circle of radius 2 about (1, 1), picked at a world point.
std::string radial(const std::string& pick, const std::string& attributes, const char* maker = "aRMeztor");
// Of the lines that end at (1, 1), and start at 0 degrees and at the given point.
std::string angular(const std::string& attributes, const std::string& secondStart = "[2 1 3 sqrt add]");
std::string arcLength(const std::string& arc, const std::string& attributes = "");
std::string withShift(const std::string& script);

// The members of the list that the script leaves on the stack.
std::vector<Held<>> objectsFrom(const std::string& script);
Dimension make(const std::string& script);
Dimension hold(Owned<> object);

double valueOf(const Dimension& dimension);
std::string shownText(const Dimension& dimension);
Vec3 pointOf(const Dimension& dimension, const char* key);
TextBox textBoxOf(const Dimension& dimension, double margin = 0);
Vec3 textCentreOf(const Dimension& dimension);
// In the order in which they were added.
std::vector<LineItem> itemsOf(const Dimension& dimension);

void transform(const Dimension& dimension, const Matrix4& matrix);
void dragHandle(const Dimension& dimension, int handle, const Vec3& step);

// Records keep offsets and sizes as floats.
constexpr double kFloatRounding = 1e-5;

// All that a dimension shows.
struct Look {
    std::string text;
    TextBox box;
    std::vector<LineItem> items;

    explicit Look(const Dimension& dimension);
    Look transformed(const Matrix4& matrix) const;
};

testing::AssertionResult haveSameItems(const Look& actual, const Look& expected);
testing::AssertionResult lookAlike(const Look& actual, const Look& expected);
testing::AssertionResult runs(const LineItem& item, int kind, const Vec3& start, const Vec3& end);

// Puts back what the module remembers from one dimension to the next.
class DimensionTest : public HostTest {
protected:
    void TearDown() override;
};
