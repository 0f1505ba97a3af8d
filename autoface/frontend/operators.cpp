// The script operators and their registration.
#include "common/operators.h"
#include "autoface/autoface.h"
#include "autoface/frontend/settings.h"
#include "autoface/frontend/warning_points.h"
#include "autoface/prepass/prepass.h"
#include "common/module.h"
#include "host/alerts.h"
#include "host/drawing.h"
#include "host/volume.h"
#include "nurbs/nurbs.h"

namespace autoface {
namespace {

// Builds volumes and surfaces from wireframe curves for scripts, and registers the operators that
// scripts call. aWireToVolumeEx and aWireToSurfacesEx each construct a WireResults, which runs the
// chosen pre-passes and then makeVolumeFace, and take its pairs of lists through handOut to fill a
// script array. The pre-pass values are bits, so 3 asks for both, as the two shorter operators do.
// The remaining operators read and write the shared settings or deal with warning points, and
// autofaceInit sets everything up.
enum PrePass : int { kCleanUp = 1, kTrim = 2 };

// Only curves that were drawn twice are to go, not ones that merely lie close together.
constexpr double kCleanUpTolerance = 1e-5;

// The results of one wireframe. A run that fails leaves the drawing as it was.
class WireResults : Pinned {
public:
    // Each pre-pass that yields a list replaces `wires` for the next step. The early returns leave
    // `succeeded_` false and `count_` at 0, so there is nothing to hand out.
    WireResults(ObjectList* wires, int prePasses) {
        // These own the lists that `wires` may come to point at, so they must live until
        // makeVolumeFace has returned.
        Owned<ObjectList> cleaned;
        TrimmedCurves trimmed;
        if ((prePasses & kCleanUp) && cleanUpCurves(wires, cleaned, kCleanUpTolerance) != 0) return;
        if (cleaned) wires = cleaned.get();
        if ((prePasses & kTrim) && trimAtIntersections(wires, trimmed) != 0) return;
        if (trimmed.group) wires = trimmed.group.get();
        int error = 0;
        makeVolumeFace(wires, &count_, &surfaceGroups_, &curveGroups_, &error);
        succeeded_ = error == 0;
        // Waits for success because it removes the curves that trimming had split; before that the
        // drawing may still need them.
        if (succeeded_) trimmed.deleteSplitCurves();
    }

    ~WireResults() {
        // Frees only the two arrays. The lists they point to belong to whoever received them from
        // handOut.
        freeBlock(surfaceGroups_);
        freeBlock(curveGroups_);
    }

    bool succeeded() const { return succeeded_; }

    // Gives each pair of lists to `use`, which then owns them.
    template <class Use>
    void handOut(Use use) {
        // An entry without a surface list is skipped, so `use` can count on having surfaces.
        for (int i = 0; i < count_; ++i) {
            if (!surfaceGroups_[i]) continue;
            use(curveGroups_[i], surfaceGroups_[i]);
        }
    }

private:
    bool succeeded_ = false;
    int count_ = 0;
    ObjectList** surfaceGroups_ = nullptr;
    ObjectList** curveGroups_ = nullptr;
};

void aWireToVolumeEx(ObjectList* wires, int prePasses, const ScriptValue* attributes) {
    WireResults results(wires, prePasses);
    if (!results.succeeded()) {
        // A script gets an array in either case, so it need not tell a failure from a wireframe
        // without volumes.
        hostExecScript("[]");
        return;
    }
    // The bracket leaves a mark on the script stack, and the closing one gathers whatever lies
    // above it into one array.
    hostExecScript("[");
    results.handOut([&](ObjectList* curves, ObjectList* surfaces) {
        // The volume module refuses a volume whose box it cannot hold, and makes nothing.
        if (volumeMake(curves, surfaces, attributes) == ERR_RANGE)
            hostPostAlert(0, "TA volume this large cannot be stored", nullptr);
        hostExecScript("pop");
        // handOut made this code the owner of both lists, and they are needed only until
        // volumeMake returns.
        sendMessage(curves, CM_DISPOSE);
        sendMessage(surfaces, CM_DISPOSE);
    });
    hostExecScript("]");
}

void aWireToSurfacesEx(ObjectList* wires, int prePasses) {
    WireResults results(wires, prePasses);
    hostExecScript("[");
    // Here the surfaces are the result and go onto the script stack, while the curve lists are
    // only disposed of.
    results.handOut([](ObjectList* curves, ObjectList* surfaces) {
        pushObjects(surfaces);
        sendMessage(curves, CM_DISPOSE);
    });
    hostExecScript("]");
}

void aWireToVolume(ObjectList* wires, const ScriptValue* attributes) {
    aWireToVolumeEx(wires, kCleanUp | kTrim, attributes);
}

void aWireToSurfaces(ObjectList* wires) { aWireToSurfacesEx(wires, kCleanUp | kTrim); }

void aAutofaceTolGet(double* point, double* angle) {
    *point = settings.tolerances.point;
    *angle = settings.tolerances.angle;
}

// Replaces both tolerances together. Curve gathering reads the point tolerance afresh each time,
// so a new value counts from the next call.
void aAutofaceTolSet(double point, double angle) { settings.tolerances = {point, angle}; }

// With the member as a template argument, each setting gets a plain function of its own, which
// registerOperator can take as its handler.
template <int Settings::* setting>
void getSetting(int* value) {
    *value = settings.*setting;
}

template <int Settings::* setting>
void setSetting(int value) {
    settings.*setting = value;
}

void registerOperators() {
    const int context = operatorContext;
    registerOperator<"!Q#QI", zqTrimAlternative>("zqTrimAlternative", context);
    // The name that scripts use differs from the function's here, so a search for one does not
    // find the other.
    registerOperator<"!QR#Ql", zqCleanUp2>("zqCleanUp", context);
    registerOperator<"!Q[group]O", aWireToVolume>("aWireToVolume", context);
    registerOperator<"!Q[group]", aWireToSurfaces>("aWireToSurfaces", context);
    registerOperator<"!Q[group]IO", aWireToVolumeEx>("aWireToVolumeEx", context);
    registerOperator<"!Q[group]I", aWireToSurfacesEx>("aWireToSurfacesEx", context);
    registerOperator<"!#I", getSetting<&Settings::displayLines>>("aDefaultUVlinesGet", context);
    registerOperator<"!I", setSetting<&Settings::displayLines>>("aDefaultUVlinesSet", context);
    registerOperator<"!#RR", aAutofaceTolGet>("aAutofaceTolGet", context);
    registerOperator<"!RR", aAutofaceTolSet>("aAutofaceTolSet", context);
    registerOperator<"!I", setSetting<&Settings::makePictureObject>>("zqSetMakePavroObjFlag", context);
    registerOperator<"!#I", getSetting<&Settings::makePictureObject>>("zqGetMakePavroObjFlag", context);
    registerOperator<"!L", aDrawWarnPt>("aDrawWarnPt", context);
    registerOperator<"!#L", aNumWarnPt>("aNumWarnPt", context);
    registerOperator<"!", aFreeWarnPtInfo>("aFreeWarnPtInfo", context);
    registerOperator<"!", aGQCreate3DCurveTest>("aGQCreate3DCurveTest", context);
}

} // namespace
} // namespace autoface

int autofaceInit() {
    // Lets this function run more than once: the operators are registered anew each time, but the
    // redraw hook is added only on the first call, as a second one would draw the marker twice.
    static bool hookRegistered = false;
    autoface::aFreeWarnPtInfo();
    autoface::registerOperators();
    if (!std::exchange(hookRegistered, true)) hostAddRedrawHook(autoface::redrawWarningMarker, 0);
    return 0;
}
