// In all three calling conventions the caller removes the arguments, so a function may be given more than it
// takes. One call with the longest argument list therefore serves every signature, provided that each
// argument lands where the function looks for it:
//   32-bit Windows  all are on the stack in order, a double as two words.
//   64-bit Windows  argument n has slot n; the first four slots are registers, of another set for a double.
//   64-bit Linux    doubles fill eight registers of their own, whatever their place among the others.
#include "standin/orvane/script/native_call.h"

#include <bit>
#include <tuple>

#if !defined(_WIN32) && !defined(__x86_64__) && !defined(__aarch64__)
#error "Operator calls are not written for this calling convention."
#endif

namespace standin {
namespace {

template <typename... Argument>
#ifdef __clang__
[[clang::no_sanitize("function")]]
#endif
int callWith(OperatorHandler function, Argument... arguments) {
    return reinterpret_cast<int (*)(Argument...)>(function)(arguments...);
}

#ifdef _WIN32
constexpr std::size_t kTypedSlots = sizeof(void*) == 8 ? 4 : 0;

// Appends the words to the arguments one by one, as doubles where the slot's register depends on it.
template <std::size_t count, typename... Argument>
int callWithWords(OperatorHandler function, const std::array<std::intptr_t, count>& words,
                  [[maybe_unused]] unsigned realWords, Argument... arguments) {
    constexpr std::size_t slot = sizeof...(Argument);
    if constexpr (slot == count) {
        return callWith(function, arguments...);
    } else {
        if constexpr (slot < kTypedSlots) {
            if (realWords & 1u << slot)
                return callWithWords(function, words, realWords, arguments...,
                                     std::bit_cast<double>(words[slot]));
        }
        return callWithWords(function, words, realWords, arguments..., words[slot]);
    }
}
#endif

} // namespace

void NativeCall::addWord(std::intptr_t word) { words_.at(wordCount_++) = word; }

void NativeCall::addReal(double number) {
#ifdef _WIN32
    using Words = std::array<std::intptr_t, sizeof(double) / sizeof(std::intptr_t)>;
    realWords_ |= 1u << wordCount_;
    for (const std::intptr_t word : std::bit_cast<Words>(number)) addWord(word);
#else
    reals_.at(realCount_++) = number;
#endif
}

int NativeCall::invoke(OperatorHandler function) const {
#ifdef _WIN32
    return callWithWords(function, words_, realWords_);
#else
    const auto call = [function](auto... arguments) { return callWith(function, arguments...); };
    return std::apply(call, std::tuple_cat(reals_, words_));
#endif
}

} // namespace standin
