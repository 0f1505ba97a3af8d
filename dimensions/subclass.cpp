// The handles and the information record of any dimension.
#include "dimensions/subclass.h"

#include "common/vec3.h"
#include "dimensions/label.h"
#include "host/drawing.h"
#include "host/tracking.h"

namespace dimensions {

// The index counts each handle, visited or not, so a visitor gets a handle's own number and not
// its rank among the masked ones. With three handles, mask 0b101 and `first` 4, it is called with
// 4 and 6, and the answer 7 is where a further enumeration can go on.
int enumerateHandles(const Handles& handles, unsigned mask, MessageArg visit, MessageArg context,
                     MessageArg first) {
    int index = first.asInt();
    for (std::size_t i = 0; i < handles.size(); ++i, ++index)
        if (mask >> i & 1) visit.asProc<HandleProc>()(*handles[i], context.as<void>(), index);
    return index;
}

void selectHandle(MeztorRec& dimension, int selectable, MessageArg point, MessageArg mode, MessageArg index) {
    // The range is tested before the shift, which is undefined for a negative count. An index out
    // of range gives bit 0, which leaves the selection as it is.
    const unsigned bit = index.asInt() >= 0 && index.asInt() < selectable ? 1u << index.asInt() : 0;
    const bool selected = mode.asInt() != HANDLE_DESELECT;
    dimension.selectedHandles = static_cast<std::uint16_t>(selected ? dimension.selectedHandles | bit
                                                                    : dimension.selectedHandles & ~bit);
    // The flag is derived from the whole mask, so deselecting one handle keeps it while another is
    // still selected.
    dimension.setFlag(OBJECT_HANDLE_SELECTED, dimension.selectedHandles != 0);
    if (const Vec3* place = point.as<Vec3>())
        hostDrawHandleState(*place, kHandleSelected, selected ? kDrawPaint : kDrawErase);
}

Matrix4 handleMotion(int message, MessageArg argument) {
    return message == CM_MOVE_HANDLES ? translationMatrix(*argument.as<Vec3>()) : *argument.as<Matrix4>();
}

void transformHandles(const Handles& handles, unsigned mask, const Matrix4& matrix) {
    for (std::size_t i = 0; i < handles.size(); ++i)
        if (mask >> i & 1) *handles[i] = transformPoint(matrix, *handles[i]);
}

unsigned refreshHandles(const Handles& handles) {
    unsigned changed = 0;
    for (std::size_t i = 0; i < handles.size(); ++i)
        if (hostRefreshPoint(handles[i])) changed |= 1u << i;
    return changed;
}

// Copies the values, not the addresses: the refresh writes through the same pointers, and the old
// places would be lost.
std::vector<Vec3> placesOf(const Handles& handles) {
    std::vector<Vec3> places;
    places.reserve(handles.size());
    for (const Vec3* handle : handles) places.push_back(*handle);
    return places;
}

namespace {

// A handle lies where a transform takes it when they agree to this share of the largest coordinate of the
// dimension's handles, before and after the follow: far looser than the rounding of the transform and of the
// sources' points, which grows with the size of the drawing and where it lies, and far tighter than any drag,
// however small the drawing.
constexpr double kCarriedTolerance = 1e-9;

// The tolerance is relative: with a largest coordinate of 1000, a handle may lie 1e-6 off.
bool liesWhereCarried(const Vec3& point, const Vec3& carried, double size) {
    return maxNorm(point - carried) <= kCarriedTolerance * size;
}

} // namespace

// Works in two passes: the first finds the one matrix that all moving sources share, the second
// checks that it explains where the handles now stand. `before` needs an entry for each handle, in
// the same order.
std::optional<Matrix4> motionOfFollow(const Handles& handles, std::span<const Vec3> before,
                                      unsigned defining) {
    std::optional<Matrix4> motion;
    for (std::size_t i = 0; i < handles.size(); ++i) {
        Matrix4 matrix{};
        if (hostGetLinkMotion(handles[i], &matrix) <= 0) continue;
        if (motion && !(*motion == matrix)) return std::nullopt;
        motion = matrix;
    }
    if (!motion) return std::nullopt;
    // The size is taken over all handles, even those not checked below, so that each is judged by
    // the same tolerance.
    double size = 0;
    for (std::size_t i = 0; i < handles.size(); ++i)
        size = std::max(
            {size, maxNorm(before[i]), maxNorm(*handles[i]), maxNorm(transformPoint(*motion, before[i]))});
    for (std::size_t i = 0; i < handles.size(); ++i) {
        // A negative answer means that the handle is not linked. Such a handle counts only if it
        // is a defining one, while a linked one whose source has no motion (0) is checked too.
        if (!(defining >> i & 1) && hostGetLinkMotion(handles[i], nullptr) < 0) continue;
        if (!liesWhereCarried(*handles[i], transformPoint(*motion, before[i]), size)) return std::nullopt;
    }
    return motion;
}

std::optional<Matrix4> motionCarrying(PointHandle handle, const Vec3& before) {
    Matrix4 motion{};
    if (hostGetLinkMotion(handle, &motion) <= 0) return std::nullopt;
    const Vec3 carried = transformPoint(motion, before);
    const double size = std::max({maxNorm(before), maxNorm(*handle), maxNorm(carried)});
    if (!liesWhereCarried(*handle, carried, size)) return std::nullopt;
    return motion;
}

void transformUnlinked(const Handles& handles, unsigned mask, const Matrix4& matrix) {
    for (std::size_t i = 0; i < handles.size(); ++i)
        if (mask >> i & 1 && hostGetLinkMotion(handles[i], nullptr) < 0)
            *handles[i] = transformPoint(matrix, *handles[i]);
}

// The text is lent, not copied, and goes with its length. `request.points` must hold an address
// for each of the points given.
void giveInfo(const MeztorRec& dimension, MeztorInfoRequest& request, MeztorKind kind,
              std::initializer_list<Vec3> points) {
    const std::string_view chars = labelChars(dimension);
    request.kind = kind;
    request.text = const_cast<char*>(chars.data());
    request.length = static_cast<int>(chars.size());
    std::size_t index = 0;
    for (const Vec3& point : points) *request.points[index++] = point;
}

} // namespace dimensions
