// Stored surfaces and volumes as solids: each surface a B-rep, all of them sewn and cut against each other,
// then drawn with their free edges marked and divided into visible and hidden curves.
#include "common/objects.h"
#include "host/skelda.h"
#include "host/volume.h"
#include "solidmodel/quorlin.h"
#include "spline/spline.h"
#include "standin/fennick/inspection.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/session.h"
#include "standin/orvane/view/controls.h"
#include "tests/fuzz/stored_object.h"

#include <cstdlib>

namespace {

// Surfaces become B-reps here, mergedParts joins them into one, and exercise draws that and splits
// it into visible and hidden curves. A surface that cannot be converted is left out, and the run
// goes on with the rest. Host and kernel count their blocks separately, so both counts are taken
// before the object is read and compared after it is gone.
void addBrepOf(ObjectHeader* object, std::vector<FkBrep*>& breps) {
    FkBrep* brep = nullptr;
    if (auto* surface = objectAs<SkeldaObject>(object, "skelda");
        surface && qwMakeBrepTrimmed(surface, &brep) == 0)
        breps.push_back(brep);
}

// Null when no surface gives a face.
FkBrep* mergedParts(ObjectHeader* object) {
    std::vector<FkBrep*> breps;
    if (const auto* volume = objectAs<VolumeObject>(object, "volume"))
        for (ObjectHeader* member = volume->firstMember; member; member = member->next)
            addBrepOf(member, breps);
    else
        addBrepOf(object, breps);
    Progress progress{};
    // Holds pointers into the vector's own storage, the last one past the end, so breps must
    // neither grow nor go away before the merge returns.
    BrepVector parts{nullptr, breps.data(), breps.data() + breps.size()};
    return qwMakeOneBrepFromSeveral(&progress, &parts, kSewAndIntersectInputs | kSewResult);
}

void exercise(ObjectHeader* object) {
    const Held held(object);
    qwInitMemPool();
    FkBrep* brep = mergedParts(object);
    if (!brep) return;
    {
        // The inner block ends the recording before the hidden curves are computed.
        const fennick::GraphicsRecorder recorder;
        FkDisplayList list = 0;
        qwDrawBrep(brep, DISPLAY_DIAGNOSTIC, 0, 0, 0, 1, 1, 0, 0, &list);
    }
    // Both start as null, and both are deleted below whatever status the call returns.
    CurveArray *visible = nullptr, *hidden = nullptr;
    qwHCRBrep(hostGetCurrentView(), brep, &visible, &hidden);
    qwDeleteOrClearCurveArray(&visible, kDeleteArray);
    qwDeleteOrClearCurveArray(&hidden, kDeleteArray);
    qwDeleteBrep(brep);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    standin::start();
    return splineInit() + skeldaInit() + volumeInit();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    standin::reset();
    // Looks along no axis: the direction has components 1, 2 and 3, so a face square to x, y or z
    // is never seen edge-on. It must follow the reset and precede the exercise, which uses the
    // current view.
    standin::setViewDirection({1, 2, 3}, {0, 0, 1});
    // Counted just after a reset and compared just after another, so that session state weighs the
    // same on both sides.
    const int blocks = standin::liveBlockCount();
    const std::size_t kernelBlocks = fennick::liveBlockCount();
    withStoredObject({data, size}, exercise);
    standin::reset();
    // Kernel errors are taken and dropped: a fuzzed solid may well cause them, and they do not
    // fail the run.
    fennick::takeErrors();
    if (standin::liveBlockCount() != blocks || fennick::liveBlockCount() != kernelBlocks) std::abort();
    return 0;
}
