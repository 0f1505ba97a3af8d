// Calls a C function whose parameters are known only at run time.
#pragma once

#include "common/signature.h"
#include "host/script.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace standin {

class NativeCall {
public:
    static constexpr std::size_t kMaxReals = 8;

    void addInt(int number) { addWord(number); }
    void addPointer(const void* pointer) { addWord(reinterpret_cast<std::intptr_t>(pointer)); }
    void addReal(double number);

    // The function's int result; meaningless when it has none.
    int invoke(OperatorHandler function) const;

private:
    static constexpr std::size_t kMaxWords =
        2 * Signature::kMaxItems; // a text takes two, and so may a double

    void addWord(std::intptr_t word);

    std::array<std::intptr_t, kMaxWords> words_{};
    std::size_t wordCount_ = 0;
#ifdef _WIN32
    unsigned realWords_ = 0; // bit n: a double begins at word n
#else
    std::array<double, kMaxReals> reals_{};
    std::size_t realCount_ = 0;
#endif
};

} // namespace standin
