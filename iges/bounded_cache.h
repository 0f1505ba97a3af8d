// A fixed number of remembered look-ups, for what many entities share.
#pragma once

#include <optional>
#include <vector>

namespace iges {

// Each key has one slot, which it shares with others.
template <class Value>
class BoundedCache {
public:
    // Null when the key was never kept, or another has taken its slot.
    const Value* find(int key) const {
        const Slot& slot = slots[slotOf(key)];
        return slot.value && slot.key == key ? &*slot.value : nullptr;
    }

    void keep(int key, const Value& value) { slots[slotOf(key)] = {key, value}; }

private:
    static constexpr unsigned kSlotCount = 127; // odd, since all pointers are

    static unsigned slotOf(int key) { return static_cast<unsigned>(key) % kSlotCount; }

    struct Slot {
        int key = 0;
        std::optional<Value> value;
    };

    std::vector<Slot> slots = std::vector<Slot>(kSlotCount);
};

} // namespace iges
