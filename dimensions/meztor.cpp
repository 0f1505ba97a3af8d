// The start of the module, its settings, and what other modules ask about a dimension.
#include "dimensions/meztor.h"

#include "common/operators.h"
#include "dimensions/angular.h"
#include "dimensions/arc_length.h"
#include "dimensions/attributes.h"
#include "dimensions/base_class.h"
#include "dimensions/geometry.h"
#include "dimensions/linear.h"
#include "dimensions/radial.h"
#include "dimensions/text_picking.h"
#include "dimensions/value_text.h"

namespace dimensions {
namespace {

// Equal to the size that meztor.h asserts for LineItem; the two must change together.
constexpr int kLineItemSize = 108;

// Lives outside getCazmerValueP because that function hands out its address, which is the same for
// every call.
double cazmerValue = 0;

void aMeztorDefault(ObjectList** result) {
    *result = hostMakeObjectList(&defaultMeztor());
    if (!*result) throw std::bad_alloc();
}

// Takes the dimensions in the order of the list and passes over members of other classes.
void aSetMeztorDefaults(ObjectList* list) {
    for (ObjectHeader* object : membersOf(list))
        if (MeztorRec* dimension = objectAs<MeztorRec>(object, kDimensionClassName))
            takeDefaultsFrom(*dimension);
}

void aDimPrefActivate(int active) { settings.dimPrefActive = active; }

// Tells whether the measured value appears in the text. If it does not, the text was typed in full
// and may be a number of its own.
bool showsMeasure(const MeztorRec& dimension) {
    return templateOf(dimension).find(kValueMark) != std::string_view::npos;
}

// Brings the dimension up to date first, since the value may be stale until then. A typed text
// that parses as a number wins over the measured value; one that does not parse falls back on it.
// Angles are held in turns and leave here in degrees, so 0.25 becomes 90.
double valueForSolver(MeztorRec& dimension) {
    if (dimension.hasFlag(OBJECT_OUT_OF_DATE)) hostUpdateObject(&dimension, 0);
    const std::optional<double> typed =
        showsMeasure(dimension) ? std::nullopt : parseMeasure(dimension, dimension.valueTemplate);
    return typed.value_or(dimension.value) * (isAngular(dimension) ? kDegreesPerTurn : 1);
}

} // namespace
} // namespace dimensions

using namespace dimensions;

// The base class is registered before the others because they are derived from it:
// registerRadialClasses, for one, reads classIds.meztor as the parent.
int dimInit(int parentClassId) {
    registerSharedAttributes();
    registerBaseClass(static_cast<ClassId>(parentClassId));
    registerOperator<"!#Q", aMeztorDefault>("aMeztorDefault");
    registerOperator<"!Q[group]", aSetMeztorDefaults>("aSetMeztorDefaults");
    registerOperator<"!", aMeztorTrack>("aMeztorTrack");
    registerOperator<"!A{II}#B", aOverMeztorText>("aOverMeztorText");
    registerOperator<"!A{II}", aMeztorDragText>("aMeztorDragText");
    registerOperator<"!B", aDimPrefActivate>("aDimPrefActivate");
    blockCounters.dimline.registerAs("dimline", kLineItemSize);

    registerLinearClass();
    registerLinearOperators();
    registerRadialClasses();
    registerRadialOperators();
    registerAngularClass();
    registerAngularOperators();
    registerArcLengthClass();
    registerArcLengthOperator();
    arccentInit();
    return 0;
}

int meztorInfo(ObjectHeader* dimension, int* kind, char** text, int* length, Vec3* p1, Vec3* p2, Vec3* p3,
               Vec3* p4, Vec3* p5) {
    // The request carries the caller's own pointers, so the class that answers writes straight
    // into the caller's points. They are cleared before the message is sent, and for an object
    // that does not answer, the kind, text and length keep the zeros given here. None of the
    // pointers may be null.
    MeztorInfoRequest request{MEZTOR_NONE, nullptr, 0, {p1, p2, p3, p4, p5}};
    *p1 = *p2 = *p3 = *p4 = *p5 = {};
    sendMessage(dimension, CM_MEZTOR_INFO, &request);
    *kind = request.kind;
    *text = request.text;
    return *length = request.length;
}

// The answer is never null: an object that is no dimension gives the address of a zero.
double* getCazmerValueP(ObjectHeader* object) {
    MeztorRec* dimension = objectAs<MeztorRec>(object, kDimensionClassName);
    cazmerValue = dimension ? valueForSolver(*dimension) : 0;
    return &cazmerValue;
}

// The result has two meanings, an address or a length, and the caller has to tell them apart by
// the text, which stays empty in the first case.
std::intptr_t dimGetVarStr(ObjectHeader* object, char** text, int* length) {
    static char empty[] = "";
    *text = empty;
    *length = 0;
    const MeztorRec* dimension = objectAs<MeztorRec>(object, kDimensionClassName);
    if (!dimension) return 0;
    // The address lies inside the dimension's own template, not in a copy: for the template "R#"
    // it is valueTemplate + 1. It holds only as long as that template does.
    if (showsMeasure(*dimension))
        return reinterpret_cast<std::intptr_t>(dimension->valueTemplate +
                                               templateOf(*dimension).find(kValueMark));
    // The kind and the points are asked for only because meztorInfo writes to all of its
    // arguments.
    int kind;
    Vec3 p[5];
    return meztorInfo(object, &kind, text, length, &p[0], &p[1], &p[2], &p[3], &p[4]);
}

int* getDXFInPlatform(int* platform) {
    *platform = settings.dxfInPlatform;
    return platform;
}

int setDXFInPlatform(int platform) { return settings.dxfInPlatform = platform; }

int* getCurSection(int* section) {
    *section = settings.curSection;
    return section;
}

int setCurSection(int section) { return settings.curSection = section; }

int SetFlattenToSimpleText(int simple) { return settings.flattenToSimpleText = simple; }
