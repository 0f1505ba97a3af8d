// In all three calling conventions the caller removes the arguments, so a function may be given more than it
// takes. One call with the longest argument list therefore serves every signature, provided that each
// argument lands where the function looks for it:
//   32-bit Windows  all are on the stack in order, a double as two words.
//   64-bit Windows  argument n has slot n; of the first four, a double is in a floating-point register and
//   any
//                   other in an integer register. A variadic call loads doubles into both.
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
#ifdef _WIN64
    return reinterpret_cast<int (*)(...)>(function)(std::bit_cast<double>(arguments)...);
#else
    return reinterpret_cast<int (*)(Argument...)>(function)(arguments...);
#endif
}

} // namespace

void NativeCall::addWord(std::intptr_t word) { words_.at(wordCount_++) = word; }

void NativeCall::addReal(double number) {
#ifdef _WIN32
    using Words = std::array<std::intptr_t, sizeof(double) / sizeof(std::intptr_t)>;
    for (const std::intptr_t word : std::bit_cast<Words>(number)) addWord(word);
#else
    reals_.at(realCount_++) = number;
#endif
}

int NativeCall::invoke(OperatorHandler function) const {
    const auto call = [function](auto... arguments) { return callWith(function, arguments...); };
#ifdef _WIN32
    return std::apply(call, words_);
#else
    return std::apply(call, std::tuple_cat(reals_, words_));
#endif
}

} // namespace standin
