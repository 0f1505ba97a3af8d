// Every stored class made as a user makes it, and every stored object scaled, at coordinates and sizes of
// each power of ten from 1e-6 to 1e300: each operator either refuses with a message, or what it leaves has a
// finite box, draws, and is stored as a drawing that loads again with the same bytes.
#include "standin/orvane/console.h"
#include "standin/orvane/objects.h"
#include "tests/system/object_checks.h"
#include "tests/system/system_test.h"

#include <chrono>
#include <set>
#include <sstream>

namespace {

using standin::formatText;

constexpr int kFirstPower = -6, kLastPower = 300;

// Scripts that make objects at the scale `s`: a size of s, and coordinates of s and a few times s.
struct Making {
    const char* classes; // the stored classes that it makes
    const char* script;
};

const Making kMakings[] = {
    {"line", "[s s] [s 2 mul s 3 mul] aLine aInsert"},
    {"arcctr", "[s 2 mul s] [s s] [s s 2 mul] aArc aInsert"},
    {"arc3pt", "[s 2 mul s] [s s 2 mul] [0 s] aArc3 aInsert"},
    {"circle", "[s s] s aCircle aInsert"},
    {"ellipse", "[s s] [s 3 mul s] [0 s 2 mul] 0 0.25 aEllipse aInsert"},
    {"fill group", "[[0 0] [s 0] aLine [s 0] [s s] aLine [s s] [0 s] aLine [0 s] [0 0] aLine] aFill aInsert"},
    {"clump", "[[s s] [s 2 mul s] aLine [s s] s aCircle] aClump aInsert"},
    {"symbmast instanc2", "[[s s] [s 2 mul s] aLine] (mark) [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] aSymbol"
                          "  [1 0 0 s 0 1 0 s 0 0 1 0 0 0 0 1] aInstance aInsert"},
    {"spline",
     "1 aSplineType [[s s 0] [s 2 mul s 3 mul 0] [s 3 mul s 0]] { aAddSplinePt } forall aEndSpline"},
    {"spline", "/h 0.5 sqrt def  3 [s 7 mul 0 0 1  s 7 mul h mul s 3 mul h mul 0 h  s 4 mul s 3 mul 0 1"
               "  s h mul s 3 mul h mul 0 h  s 0 0 1] [0 0 0 1 1 2 2 2] aMakeRationalSpline aInsert"},
    {"textEd", "[/origin [s s] /width s /string (Type in place)] aText dup /size s 0.2 mul aTextPutCharStyle"
               "  aInsert"},
    {"rectangl", "[/center [s s 0] /length s /width s 2 div] aNebrixCreate aInsert"},
    {"bitmap", "(" PROJECT_ROOT "/examples/trace.bmp) 0 aBmpImport"
               "  dup [/origin [s s] /width s /height s] aApply aInsert"},
    {"meta", "(" PROJECT_ROOT "/tests/fuzz/seeds/wmf/placeable.wmf) 0 aPavroImport"
             "  dup [/origin [s s] /width s /height s] aApply aInsert"},
    {"lmeztor", "[/dimtype 1 /pt0 [s s] /pt1 [s 3 mul s] /dimoffset s 0.5 mul] false 0 aLMeztor aInsert"},
    {"radmeztor",
     "/c [s s] s aCircle def c aInsert aFitView [s s] aToPixel c [/dimtype 1 /text (R#)] aRMeztor"
     "  aInsert"},
    {"diameztor", "/c [s s] s aCircle def c aInsert aFitView [s 2 mul s] aToPixel c [/dimtype 2 /text (D#)]"
                  "  aRMeztor aInsert"},
    {"rmeztorex", "/c [s s] s aCircle def c aInsert aFitView [s 2 mul s] aToPixel c [/dimtype 1] aRMeztorex"
                  "  aInsert"},
    {"arclenmeztor", "[s 2 mul s] [s s] [s s 2 mul] aArc [/dimoffset s 0.45 mul] aArclenMeztor pop aInsert"},
    {"ameztor", "[[s s] [s 2 mul s] aLine [s s] [s 2 mul s 2 mul] aLine] [/dimoffset s 0.4 mul] aAMeztor"
                "  aInsert"},
    {"volume skelda",
     "/corner { /z exch def /y exch def /x exch def [x s mul s add y s mul s add z s mul] } def"
     "  /edge { corner 4 1 roll corner aLine aInsert } def"
     "  0 0 0 1 0 0 edge  1 0 0 1 1 0 edge  1 1 0 0 1 0 edge  0 1 0 0 0 0 edge"
     "  0 0 1 1 0 1 edge  1 0 1 1 1 1 edge  1 1 1 0 1 1 edge  0 1 1 0 0 1 edge"
     "  0 0 0 0 0 1 edge  1 0 0 1 0 1 edge  1 1 0 1 1 1 edge  0 1 0 0 1 1 edge"
     "  /wires aAll def wires [] aWireToVolume pop wires aDelete"},
};

// No operator makes these; a user meets them in drawings, and transforms them.
const std::set<std::string> kMadeOnlyByLoading{"arctan", "wall",  "hatch",  "ballon",
                                               "gdt",    "label", "RegData"};

std::string scaleName(int power) { return formatText("1e%d", power); }

// The classes that a drawing names.
std::set<std::string> classesStoredIn(const Bytes& drawing) {
    const std::string_view bytes = textOf(drawing);
    std::set<std::string> named;
    for (const std::string& name : standin::classNames())
        if (bytes.find(static_cast<char>(name.size()) + name) != std::string_view::npos) named.insert(name);
    return named;
}

class EveryScale : public SystemTest {
protected:
    // What is wrong with the outcome of a script and the document it leaves; empty when nothing is.
    static std::string faultAfter(const standin::Outcome& outcome) {
        if (!outcome && outcome.message.empty()) return "it is refused without a message";
        return faultOfDocument();
    }

    static void report(std::string& faults, int& count, const std::string& what, const std::string& fault) {
        if (fault.empty()) return;
        ++count;
        faults += what + ": " + fault + "\n";
    }

    static void printTime(const char* what, std::chrono::steady_clock::time_point start) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s in %.1f s\n", what, seconds);
    }
};

TEST_F(EveryScale, EachClassIsMadeByItsOperatorOrRefused) {
    std::set<std::string> made;
    for (const Making& making : kMakings) {
        standin::reset();
        outputOf(std::string("/s 1 def ") + making.script);
        const std::set<std::string> named = classesStoredIn(storedDrawing());
        std::istringstream classes(making.classes);
        for (std::string name; classes >> name; made.insert(name))
            EXPECT_TRUE(named.contains(name)) << making.script << " makes no " << name;
    }
    for (const std::string& name : classesStoredIn(readFile(kEveryClass.c_str()).value()))
        EXPECT_NE(made.contains(name), kMadeOnlyByLoading.contains(name)) << name;

    // A text's style also becomes the current one, which later texts and dimensions start from.
    const std::string restoreTextSize =
        "[] /size " + resultOf("[] aTextGetCharStyle /size aGet") + " aTextPutCharStyle";
    const auto start = std::chrono::steady_clock::now();
    std::string faults, refusals;
    int count = 0;
    for (const Making& making : kMakings) {
        bool refused = false;
        for (int power = kFirstPower; power <= kLastPower; ++power) {
            standin::reset();
            const standin::Outcome outcome = standin::runScript(
                "/s " + scaleName(power) + " def " + making.script, [](std::string_view) {});
            const std::string what = formatText("%s at %s", making.classes, scaleName(power).c_str());
            if (!outcome && !std::exchange(refused, true)) refusals += what + ": " + outcome.message + "\n";
            report(faults, count, what, faultAfter(outcome));
            outputOf(restoreTextSize);
        }
    }
    printTime("every class made at every scale", start);
    std::printf("The first refusal of each:\n%s", refusals.c_str());
    EXPECT_EQ(count, 0) << faults;
}

// The bytes that store the object.
Bytes storedObject(ObjectHeader* object) {
    return standin::writeStream([&](ObjectStream* stream) { return hostWriteObject(stream, object); })
        .value_or(Bytes());
}

// The classes that no operator makes, and all others too, as a user changes them: each object of the drawing
// of every class moved and scaled by the power of ten, and then once more, which takes the largest beyond the
// range of doubles. A transform that is refused leaves the object as it was.
TEST_F(EveryScale, EachStoredObjectIsScaledOrRefused) {
    const Bytes file = readFile(kEveryClass.c_str()).value();
    const auto start = std::chrono::steady_clock::now();
    std::string faults;
    int count = 0;
    for (int power = kFirstPower; power <= kLastPower; ++power) {
        standin::reset();
        ASSERT_EQ(standin::restoreDrawing(file), std::nullopt);
        const std::string s = scaleName(power);
        const std::string matrix = formatText("[%s 0 0 %s  0 %s 0 %s  0 0 %s 0  0 0 0 1]", s.c_str(),
                                              s.c_str(), s.c_str(), s.c_str(), s.c_str());
        for (const char* times : {"once", "twice"}) {
            const std::vector<ObjectHeader*> objects = standin::drawingObjects();
            for (std::size_t index = 0; index < objects.size(); ++index) {
                const Bytes before = storedObject(objects[index]);
                const standin::Outcome outcome = standin::runScript(
                    formatText("aAll %zu get %s aTransform", index, matrix.c_str()), [](std::string_view) {});
                const std::string what =
                    formatText("the \"%s\" scaled %s by %s", standin::className(objects[index]->classId),
                               times, s.c_str());
                if (!outcome && outcome.message.empty())
                    report(faults, count, what, "it is refused without a message");
                if (!outcome && standin::drawingObjects().at(index) == objects[index] &&
                    storedObject(objects[index]) != before)
                    report(faults, count, what, "it is refused, and changed");
            }
            outputOf("clear");
        }
        for (ObjectHeader* object : standin::drawingObjects())
            report(
                faults, count,
                formatText("the \"%s\" scaled twice by %s", standin::className(object->classId), s.c_str()),
                faultOfObject(object));
        report(faults, count, "the drawing scaled twice by " + s, faultOfStoring());
    }
    printTime("every stored object scaled", start);
    EXPECT_EQ(count, 0) << faults;
}

} // namespace
