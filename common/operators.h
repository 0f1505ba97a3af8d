// Registering script operators, with the handler checked against the signature when it is compiled:
//
//   int setLength(ObjectList* boxes, double length);
//   registerOperator<"Q[group]R", setLength>("aSetLength");
//
// host/script.h says which parameters each item needs. Beyond that, a reference may stand for a pointer, and
// a record of the right size for an array (const Vec3& for "A{DDD}"). For a plain "Q", an ObjectList*
// parameter takes a list, and an ObjectHeader* takes the object itself out of a list of one, else the list:
// only "Q[class]" may name the record of a class, since only then does the host check the class.
#pragma once

#include "common/guards.h"
#include "common/objects.h"
#include "common/script_values.h"
#include "common/signature.h"
#include "host/script.h"

#include <algorithm>
#include <type_traits>

template <std::size_t size>
struct SignatureText {
    char chars[size]{};

    constexpr SignatureText(const char (&text)[size]) { std::copy_n(text, size, chars); }
};

namespace operator_detail {

template <class T>
concept Int = (std::is_integral_v<T> || std::is_enum_v<T>) && sizeof(T) == sizeof(int);

template <class T>
concept Indirect = std::is_pointer_v<T> || std::is_lvalue_reference_v<T>;

// What a pointer or a reference leads to; void for any other type.
template <class T>
using Target = std::conditional_t<std::is_reference_v<T>, std::remove_reference_t<T>,
                                  std::conditional_t<Indirect<T>, std::remove_pointer_t<T>, void>>;

template <class T>
concept Object = std::is_base_of_v<ObjectHeader, T>;

template <class T>
concept List = std::is_same_v<std::remove_const_t<T>, ObjectList>;

// Whether a T is the first element of the item's array, or a record of the size of all of it.
template <class T>
constexpr bool isArrayOf(const SignatureItem& item) {
    const bool real = item.kind == OperandKind::RealArray;
    if constexpr (std::is_class_v<T>)
        return sizeof(T) == item.number * (real ? sizeof(double) : sizeof(int));
    else if constexpr (std::is_void_v<T>)
        return false;
    else
        return real ? std::is_same_v<std::remove_const_t<T>, double> : Int<T>;
}

template <class P>
constexpr bool takesInput(const SignatureItem& item) {
    switch (item.kind) {
    case OperandKind::Boolean:   return Int<P> || std::is_same_v<P, bool>;
    case OperandKind::Integer:
    case OperandKind::Constant:  return Int<P>;
    case OperandKind::Real:      return std::is_same_v<P, double>;
    case OperandKind::Text:
    case OperandKind::CString:   return std::is_same_v<P, const char*>;
    case OperandKind::Value:     return std::is_same_v<Target<P>, const ScriptValue>;
    case OperandKind::IntArray:
    case OperandKind::RealArray: return std::is_const_v<Target<P>> && isArrayOf<Target<P>>(item);
    case OperandKind::Objects:
        if (item.className.empty())
            return List<Target<P>> || std::is_same_v<std::remove_const_t<Target<P>>, ObjectHeader>;
        return Object<Target<P>> && List<Target<P>> == (item.className == "group");
    }
    return false;
}

template <class P>
constexpr bool takesOutput(const SignatureItem& item) {
    using T = Target<P>;
    if constexpr (std::is_void_v<T> || std::is_const_v<T>) {
        return false;
    } else {
        switch (item.kind) {
        case OperandKind::Real:      return std::is_same_v<T, double>;
        case OperandKind::Text:
        case OperandKind::CString:   return std::is_same_v<T, char*>;
        case OperandKind::Value:     return std::is_same_v<T, ScriptValue>;
        case OperandKind::Objects:   return std::is_pointer_v<T> && Object<Target<T>>;
        case OperandKind::IntArray:
        case OperandKind::RealArray: return isArrayOf<T>(item);
        default:                     return Int<T>;
        }
    }
}

// One item for each parameter: a text is followed by its length.
struct Parameters {
    std::array<SignatureItem, 2 * Signature::kMaxItems> items{};
    std::size_t count = 0;

    constexpr explicit Parameters(const Signature& signature) {
        for (const SignatureItem& item : signature.items()) {
            items[count++] = item;
            if (item.kind == OperandKind::Text) items[count++].isOutput = item.isOutput;
        }
    }
};

template <class Result, class... P>
constexpr bool fits(std::string_view text, Result (*)(P...)) {
    const std::optional<Signature> signature = SignatureParser(text).parse();
    if (!signature || !(std::is_void_v<Result> ? !signature->hasStatus : Int<std::decay_t<Result>>))
        return false;
    const Parameters expected(*signature);
    [[maybe_unused]] const SignatureItem* item = expected.items.data();
    return expected.count == sizeof...(P) &&
           ((item->isOutput ? takesOutput<P>(*item++) : takesInput<P>(*item++)) && ...);
}

template <class P>
P passOn(P argument) {
    using T = Target<P>;
    if constexpr (!Object<T> || List<T>)
        return argument;
    else if constexpr (std::is_pointer_v<P>)
        return static_cast<P>(soleObject(const_cast<std::remove_const_t<T>*>(argument)));
    else
        return *passOn<T*>(&argument);
}

template <auto handler, class... P>
int guardedHandler(P... arguments) noexcept {
    return guarded(int{ERR_FAILED}, [&]() -> int {
        if constexpr (std::is_void_v<decltype(handler(arguments...))>)
            return handler(passOn<P>(arguments)...), OP_OK;
        else
            return handler(passOn<P>(arguments)...);
    });
}

template <auto handler, class Result, class... P>
OperatorHandler guard(Result (*)(P...)) {
    return reinterpret_cast<OperatorHandler>(&guardedHandler<handler, P...>);
}

} // namespace operator_detail

// The handler may return nothing when the signature begins with "!". An exception is reported to the host and
// becomes ERR_FAILED.
template <SignatureText signature, auto handler>
int registerOperator(const char* name, int moduleContext = 0) {
    static_assert(operator_detail::fits(signature.chars, handler),
                  "The handler does not match the signature.");
    return hostRegisterOperator(name, operator_detail::guard<handler>(handler), signature.chars, 0,
                                moduleContext);
}
