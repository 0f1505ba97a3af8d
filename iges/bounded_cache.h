// A fixed number of remembered look-ups, for what many entities share.
#pragma once

#include <optional>
#include <vector>

namespace iges {

// Each key has one slot, which it shares with others.
template <class Value>
class BoundedCache {
public:
    // The value kept for the key, or else the optional that `find` answers. A failure is not kept.
    template <class Find>
    std::optional<Value> get(int key, Find find) {
        Slot& slot = slots[static_cast<unsigned>(key) % kSlotCount];
        if (!slot.value || slot.key != key) slot = {key, find()};
        return slot.value;
    }

private:
    static constexpr unsigned kSlotCount = 127; // odd, since all pointers are

    struct Slot {
        int key = 0;
        std::optional<Value> value;
    };

    std::vector<Slot> slots = std::vector<Slot>(kSlotCount);
};

} // namespace iges
