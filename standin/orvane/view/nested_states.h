// What the ends of nested pairs of drawing calls put back, kept without letting a lack of memory out.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "host/memory.h"

namespace standin {

// How many kinds of pair have had an end that could not put back what its pair began with, since the
// outermost pair of theirs that could not be kept began. Until it ends, nothing is painted: what is drawn may
// be in the wrong pen or place.
inline int pairsAdrift = 0;

// The states that the pairs under way began with, the innermost last. Where there is no memory to keep one
// more, the user is told, and that pair and every pair begun within it are only counted. The outermost of
// them keeps its state without memory, and its end puts it back; the ends of those within it put nothing
// back.
template <class State>
class NestedStates {
public:
    void begin(const State& state) {
        if (unkept_ == 0) {
            try {
                kept_.push_back(state);
                return;
            } catch (const std::bad_alloc&) {
                hostOutOfMemory();
            }
            firstUnkept_ = state;
        }
        ++unkept_;
    }

    // Puts back into `state` what the innermost pair began with, as above; false where no pair is under way.
    bool end(State& state) {
        if (unkept_ > 1) {
            if (!adrift_) ++pairsAdrift;
            adrift_ = true;
            --unkept_;
            return true;
        }
        if (unkept_ == 1) {
            state = firstUnkept_;
            unkept_ = 0;
            settle();
            return true;
        }
        if (kept_.empty()) return false;
        state = kept_.back();
        kept_.pop_back();
        return true;
    }

    bool empty() const { return kept_.empty() && unkept_ == 0; }

    // Forgets every pair under way.
    void clear() {
        kept_.clear();
        unkept_ = 0;
        settle();
    }

private:
    void settle() {
        if (adrift_) --pairsAdrift;
        adrift_ = false;
    }

    std::vector<State> kept_;
    std::size_t unkept_ = 0;
    State firstUnkept_{};
    bool adrift_ = false;
};

} // namespace standin
