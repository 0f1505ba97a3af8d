// The exports of the box tool, and the operators that read and change boxes.
#include "boxtool/nebrix.h"

#include "boxtool/attributes.h"
#include "boxtool/box_class.h"
#include "boxtool/tool.h"
#include "common/operators.h"
#include "host/attributes.h"

namespace boxtool {
namespace {

int createFromAttributes(const ScriptValue& attributes, ObjectList*& result) {
    if (!attributes.isArray()) return ERR_TYPE;
    Owned<Box> box = newBox();
    if (!box) return ERR_FAILED;
    if (const int status = hostApplyAttrArray(box.get(), attributes); status != OP_OK) return status;
    result = hostMakeObjectList(box.release());
    return result ? OP_OK : ERR_FAILED;
}

Box* firstBox(ObjectList* list) {
    for (ObjectHeader* object : membersOf(list))
        if (Box* box = objectAs<Box>(object, kBoxClassName)) return box;
    return nullptr;
}

// As the attribute sets a size: where the size would take a corner of any box of the list beyond the range
// of doubles, the word fails and changes none; a box that it would leave with no size keeps its own, with the
// alert.
template <Extent extent>
int setSizes(ObjectList* list, double size) {
    for (ObjectHeader* object : membersOf(list))
        if (const Box* box = objectAs<Box>(object, kBoxClassName); box && !canResize(*box, extent, size))
            return ERR_RANGE;
    for (ObjectHeader* object : membersOf(list)) {
        Box* box = objectAs<Box>(object, kBoxClassName);
        if (!box || !keepsSomeSize(*box, extent, size)) continue;
        hostBeginObjectChange(box, 1);
        applyResize(*box, extent, size);
        hostUpdateObject(box, 1);
    }
    return OP_OK;
}

template <Extent extent>
int getSize(ObjectList* list, double& size) {
    const Box* box = firstBox(list);
    size = box ? box->frame().size(extent) : 0.0;
    return box ? OP_OK : OP_NOTHING;
}

int setCentreAnchor(ObjectList* list, int centred) {
    Box* box = firstBox(list);
    if (!box) return OP_NOTHING;
    hostBeginObjectChange(box, 1);
    box->set(BOX_CENTRED, centred != 0);
    hostUpdateObject(box, 1);
    return OP_OK;
}

} // namespace
} // namespace boxtool

using namespace boxtool;

int nebrixInit() {
    registerBoxClass();
    registerBoxAttributes();
    registerOperator<"IA{II}IA{DDD}RRRS#B", aNebrixTrack>("aNebrixTrack");
    registerOperator<"O#Q", nebrixCreate>("aNebrixCreate");
    registerOperator<"!IA{II}IA{DDD}RRRS#Q", anebrix>("anebrix");
    registerOperator<"Q[group]R", setSizes<Extent::Length>>("aBxSetLength");
    registerOperator<"!Q[group]#R", getSize<Extent::Length>>("aBxGetLength");
    registerOperator<"Q[group]R", setSizes<Extent::Width>>("aBxSetWidth");
    registerOperator<"!Q[group]#R", getSize<Extent::Width>>("aBxGetWidth");
    return registerOperator<"!Q[group]I", setCentreAnchor>("aBxCenterAnchor");
}

int nebrixCreate(const ScriptValue* attributes, ObjectList** result) {
    return guarded(int{ERR_FAILED}, [&] { return createFromAttributes(*attributes, *result); });
}
