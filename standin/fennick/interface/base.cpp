// Errors, progress, memory and attributes.
#include "standin/fennick/inspection.h"
#include "standin/fennick/interface/guard.h"

#include <utility>

namespace {

// A host that never asks for the errors must not run out of memory over them.
constexpr std::size_t kMaxErrors = 256;

// One instance serves the whole process, so the errors, the progress callback and the live count
// are shared by all contexts.
struct KernelState {
    std::vector<int> errors;
    int (*thermometer)(int) = nullptr;
    std::size_t liveBlocks = 0;
} kernel;

// Precedes each block. The count is shared, since a block may outlive its context.
struct BlockHeader {
    std::shared_ptr<std::size_t> blockCount;
};

} // namespace

// The exchange leaves an empty list behind, so each code is handed out once and there is room for
// new ones.
std::vector<int> fennick::takeErrors() { return std::exchange(kernel.errors, {}); }
std::size_t fennick::liveBlockCount() { return kernel.liveBlocks; }
// True means go on: either no callback is set or it returned 0. Any other return asks the work to
// stop.
bool fennick::reportProgress(int percent) { return !kernel.thermometer || kernel.thermometer(percent) == 0; }

std::optional<Vec3> fennick::colorOf(const FkAObject* object) {
    const FkAttribute* color = object ? object->FindAttribute(FK_COLOR_ATTRIBUTE) : nullptr;
    if (!color) return std::nullopt;
    // The cast is unchecked. It relies on whatever is stored under this id being an
    // FkVector3dAttribute.
    return static_cast<const FkVector3dAttribute*>(color)->GetValue();
}

void fkos_ErrorMessage(int code, const char*) {
    if (kernel.errors.size() < kMaxErrors) kernel.errors.push_back(code);
}

void fq_SetThermometerCallBack(int (*procedure)(int)) { kernel.thermometer = procedure; }

FkContext::FkContext(int, int, int, int) : blockCount(std::make_shared<std::size_t>(0)) {}

FkContext::~FkContext() {
    if (*blockCount > 0) fkos_ErrorMessage(FK_FAILURE);
}

void* FkBlock::operator new(std::size_t size, FkContext& context) {
    // The header sits directly before the memory handed out, and fkos_Free steps back by one
    // header to find it.
    auto* header = ::new (::operator new(sizeof(BlockHeader) + size)) BlockHeader{context.blockCount};
    ++*header->blockCount;
    ++kernel.liveBlocks;
    return header + 1;
}

void fkos_Free(void* block) {
    if (!block) return;
    auto* header = static_cast<BlockHeader*>(block) - 1;
    // Both counts drop before the header is destroyed, since its share of blockCount may be the
    // last once the context is gone.
    --*header->blockCount;
    --kernel.liveBlocks;
    header->~BlockHeader();
    ::operator delete(header);
}

FkObject::~FkObject() = default;

FkAttribute::FkAttribute(int attributeId, int) : id(attributeId) {}
FkAttribute::~FkAttribute() = default;

FkVector3dAttribute::FkVector3dAttribute(int attributeId, const FkVector3d& initial, int behaviour)
    : FkAttribute(attributeId, behaviour), value(initial) {}
FkVector3dAttribute::~FkVector3dAttribute() = default;

FkAObject::FkAObject() = default;

// A copy shares the attributes instead of cloning them, so each one gains a holder.
FkAObject::FkAObject(const FkAObject& other) : FkObject(other), attributes(other.attributes) {
    for (FkAttribute* attribute : attributes) ++attribute->holders;
}

FkAObject::~FkAObject() { std::ranges::for_each(attributes, release); }

void FkAObject::release(FkAttribute* attribute) {
    if (--attribute->holders == 0) delete attribute;
}

void FkAObject::AddAttribute(FkAttribute* attribute) {
    if (!attribute) return;
    // Counted before the old attribute is released, because both may be the same object. Adding
    // one again goes from 1 holder to 2 and back to 1; releasing first would reach 0 and delete
    // it.
    ++attribute->holders;
    const auto same = std::ranges::find(attributes, attribute->id, &FkAttribute::id);
    if (same == attributes.end())
        attributes.push_back(attribute);
    else
        release(std::exchange(*same, attribute));
}

FkAttribute* FkAObject::FindAttribute(int id) const {
    const auto found = std::ranges::find(attributes, id, &FkAttribute::id);
    return found == attributes.end() ? nullptr : *found;
}
