// What the module registers.
#include "launch/launch.h"

#include "common/module.h"
#include "common/operators.h"
#include "launch/reg_data.h"

namespace {

template <SignatureText signature, auto handler>
void add(const char* name) {
    registerOperator<signature, handler>(name, operatorContext);
}

} // namespace

int feCommandsInit() {
    launch::registerRegDataClass();
    add<"S#B", feDelFileOp>("aDelFile");
    add<"I#I", feGetTaskHandle>("aGetTaskHandle");
    add<"S#I", feGetModuleHandle>("aGetModuleHandle");
    add<"IIII#I", feSendMessage>("aSendMessage");
    add<"SI#I", feWinExecOp>("aWinExec");
    add<"SI#B", feWinExecAndWait>("aWinExecAndWait");
    add<"CC#C", vGetEnvironmentVariable>("vGetEnvironmentVariable");
    add<"S#B", feShellExecuteOp>("aShellExecute");
    add<"SS#B", feShellExecuteOpArg>("aShellExecuteParam");
    add<"O#I", aGetRefCnt>("aGetRefCnt");
    add<"Q[textEd]SII#B", txtInsert>("txtInsert");
    add<"Q[textEd]SI#I", txtSrchChar>("txtSrchChar");
    add<"Q[group]Q[group]I#I", isectsPoints>("aCreateIsectsPoints");
    add<"R#R", vacos>("acos");
    add<"QI#Q", aGetObjectByID>("aGetObjectByID");
    add<"Q#A{DDDDDD}", aObjEnvelope>("aObjEnvelope");
    add<"Q#Q", aGrpCrossObj>("aGrpCrossObj");
    add<"QA{DDDDDDDDDDDDDDDD}#Q", aTransformOnly>("aTransformOnly");
    add<"Q#", feEraseObj>("aErase");
    add<"O#", vSortNames>("vSortNames");
    add<"QA{DDD}#A{DDD}", vWorldToScreen>("vWorldToScreen");
    add<"Q[gobject]#", vObjDrawDefered>("vObjDrawDefered");
    add<"A{DDDDDD}#", vZoomRectangle>("vZoomRectangle");
    add<"#A{6I}", vLocalTime>("aLocalTime");
    add<"QR#A{DDDDDD}", vEnvelope>("vEnvelope");
    add<"QR#B", vLinearize>("vLinearize");
    add<"A{3D}A{3D}#A{16D}A{16D}", aCreateUCS>("vCreateUCS");
    add<"IA{16D}A{16D}#A{16D}", aMatMult>("vMatMult");
    add<"Q[gobject]#B", vGeoInfo>("vGeoInfo");
    add<"S#B", aDoCalc>("aP2FE");
    add<"S", aDoTranslate>("aDoTranslate");
    return 0;
}
