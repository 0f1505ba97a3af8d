// Runs any text as a script, with the host's own words.
#include "common/operators.h"
#include "common/vec3.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/script/run.h"
#include "standin/orvane/session.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::size_t kSteps = 2000;
constexpr std::size_t kLength = 500;

int refuse() { return ERR_FAILED; }

// Reads an input of every kind, so that operands of any kind meet every item of a signature. Its status fails
// for most numbers, so that the output of a failed call is freed too.
int takeEveryKind(int number, int truth, double real, const char* text, int length, const char* name,
                  const ScriptValue& value, ObjectList* list, ObjectHeader* curve, const int* pixel,
                  const Vec3& point, int constant, char*& summary, int& summaryLength) {
    const std::string made = std::to_string(std::count(text, text + length, 'a')) + name +
                             std::to_string(hostGetArrayLength(value) + membersOf(list).size() +
                                            curve->classId + pixel[0] + pixel[1] + constant + truth) +
                             std::to_string(real + point.x + point.y + point.z);
    summary = hostDupString(made.c_str());
    summaryLength = static_cast<int>(made.size());
    return number % 3 == 0 ? OP_OK : number;
}

// Fills an output of every kind, and then fails unless the number says otherwise.
int giveEveryKind(int number, int& integer, int& truth, double& real, char*& text, int& length, char*& name,
                  ScriptValue& value, ObjectList*& list, int* pixel, Vec3& point) {
    integer = number;
    truth = number & 1;
    real = number / 4.0;
    text = hostDupString("text");
    length = number & 3;
    name = hostDupString("name");
    hostMakeIntValue(value, number);
    list = hostMakeObjectList(hostNewObject(hostClassIdByName("gobject")));
    pixel[0] = pixel[1] = number;
    point = {real, real, real};
    return number % 3 == 0 ? OP_OK : number;
}

void setUp() {
    standin::start();
    standin::limitScripts(kSteps, kLength);
    for (const char* wordWithFiles : {"aLoad", "aSave", "aImport", "aExport", "aExportSelected",
                                      "aExportAction", "aXlateOut", "aSnapshot", "aShade"})
        registerOperator<"", refuse>(wordWithFiles);
    registerOperator<"IBRSCOQQ[curve]A{II}A{DDD}i<3>#S", takeEveryKind>("aTakeEveryKind");
    registerOperator<"I#IBRSCOQA{II}A{3D}", giveEveryKind>("aGiveEveryKind");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    [[maybe_unused]] static const bool ready = (setUp(), true);
    const int blocks = standin::liveBlockCount();
    standin::runScript({reinterpret_cast<const char*>(bytes), size}, [](std::string_view) {});
    standin::reset();
    if (standin::liveBlockCount() > blocks) std::abort();
    return 0;
}
