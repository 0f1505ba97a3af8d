// The module's start and its reset, its operators and its classes.
#include "constraints/cazmer.h"

#include "common/module.h"
#include "common/operators.h"
#include "constraints/highlight.h"
#include "constraints/listing.h"
#include "constraints/network.h"
#include "constraints/session.h"
#include "constraints/solver.h"
#include "host/drawing.h"

namespace cazmer {
namespace {

void registerOperators() {
    registerOperator<"I", pardebug>("pardebug", operatorContext);
    registerOperator<"S", partrace>("partrace", operatorContext);
    registerOperator<"", printnodes>("printnodes", operatorContext);
    registerOperator<"!", printrules>("printrules", operatorContext);
    registerOperator<"I#I", checknode>("checknode", operatorContext);
    registerOperator<"!", checknodes>("checknodes", operatorContext);
    registerOperator<"I#RR", printpt>("printpt", operatorContext);
    registerOperator<"I#RRR", println>("println", operatorContext);
    registerOperator<"I#RRR", printcr>("printcr", operatorContext);
    registerOperator<"#I", cazmerNGroups>("aNGroups", operatorContext);
    registerOperator<"I", aDrawGroup>("aDrawGroup", operatorContext);
    registerOperator<"#I", aNConflicts>("aNConflicts", operatorContext);
    registerOperator<"I#S", aDrawConflict>("aDrawConflict", operatorContext);
    registerOperator<"RRR", cazmerSetRefPoint>("parSetRefPoint", operatorContext);
    registerOperator<"", parInit>("aParCleanup", operatorContext);
    registerOperator<"#I", aParBadClump>("aParBadClump", operatorContext);
    registerOperator<"", parRgDraw>("aParDrawRg", operatorContext);
}

void registerClasses() {
    const ClassId pnode = hostRegisterClass("pnode", 0, pnodeProc, 0);
    nodeClasses.ppoint = hostRegisterClass("ppoint", pnode, ppointProc, 0);
    nodeClasses.pline = hostRegisterClass("pline", pnode, plineProc, 0);
    nodeClasses.pcircle = hostRegisterClass("pcircle", pnode, pcircleProc, 0);
    nodeClasses.pcons = hostRegisterClass("pcons", 0, pconsProc, 0);
}

void startOnce() {
    static bool started = false;
    if (std::exchange(started, true)) return;
    registerOperators();
    translateRuleMessages();
    registerClasses();
    hostAddRedrawHook(parRedraw, 0);
}

} // namespace
} // namespace cazmer

using namespace cazmer;

int parInit() {
    guarded([] {
        startOnce();
        solution = {};
        network = {};
    });
    return 0;
}

int cazmerInit() {
    trace("[rodad] parTrace: cazmerinit called.\n");
    parInit();
    session.nGroups = 0;
    session.forgetHighlights();
    session.aborted = false;
    return 0;
}

int pnodeProc(ObjectHeader*, int, MessageArg, MessageArg, MessageArg) { return 0; }

int pconsProc(ObjectHeader* object, int message, MessageArg, MessageArg, MessageArg) {
    if (message == CM_DESTROY) guarded([&] { network.handles.parFreeHandleOf(object); });
    return 0;
}

int ppointProc(ObjectHeader* object, int message, MessageArg a, MessageArg b, MessageArg c) {
    return pconsProc(object, message, a, b, c);
}

int plineProc(ObjectHeader* object, int message, MessageArg a, MessageArg b, MessageArg c) {
    return pconsProc(object, message, a, b, c);
}

int pcircleProc(ObjectHeader* object, int message, MessageArg a, MessageArg b, MessageArg c) {
    return pconsProc(object, message, a, b, c);
}
