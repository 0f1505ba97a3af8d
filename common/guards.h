// Whatever is begun is ended, and no exception crosses a module boundary.
#pragma once

#include "host/alerts.h"
#include "host/memory.h"
#include "host/progress.h"
#include "host/script.h"

#include <exception>
#include <new>
#include <type_traits>
#include <utility>

// The base of a guard: it stays where it was made.
class Pinned {
public:
    Pinned() = default;
    Pinned(const Pinned&) = delete;
    Pinned& operator=(const Pinned&) = delete;
};

// Runs an action when the scope is left, unless dismissed.
template <class Action>
class ScopeExit : Pinned {
public:
    explicit ScopeExit(Action action) : action(std::move(action)) {}
    ~ScopeExit() {
        if (armed) action();
    }
    void dismiss() { armed = false; }

private:
    Action action;
    bool armed = true;
};

// Gives a variable a value for the length of a scope.
template <class T>
class ScopedValue : Pinned {
public:
    ScopedValue(T& variable, std::type_identity_t<T> value)
        : variable(variable), saved(std::exchange(variable, std::move(value))) {}
    ~ScopedValue() { variable = std::move(saved); }

private:
    T& variable;
    T saved;
};

class LongOperation : Pinned {
public:
    LongOperation() { hostBeginLongOperation(); }
    ~LongOperation() { hostEndLongOperation(); }
};

// A lack of memory of which the host has been told already, by the guard of a call that the thrower made:
// what gives up on it tells no more.
struct ToldShortage : std::bad_alloc {};

// Passes on the answer of a call that fails, with ERR_FAILED, only once it has told the host that memory ran
// out: that failure throws, so that the change under way is given up whole.
inline int rethrowShortage(int status) {
    if (status == ERR_FAILED) throw ToldShortage();
    return status;
}

// A change given up for what was asked of it, not for a fault: the guard tells the user why, and answers the
// refusal's status where the body answers a status.
class Refusal {
public:
    explicit Refusal(int status) : status_(status) {}
    virtual ~Refusal() = default;
    virtual void tell() const = 0;
    int status() const { return status_; }

private:
    int status_;
};

// Runs the body of an export or a callback. An exception is reported to the host and becomes `failure`.
template <class Body>
auto guarded(std::invoke_result_t<Body> failure, Body&& body) noexcept {
    try {
        return body();
    } catch (const ToldShortage&) {
    } catch (const std::bad_alloc&) {
        hostOutOfMemory();
    } catch (const Refusal& refusal) {
        refusal.tell();
        if constexpr (std::is_same_v<decltype(failure), int>) return refusal.status();
    } catch (const std::exception& error) {
        hostReportInternalError("%s", error.what());
    }
    return failure;
}

// The same for a body without a result.
template <class Body>
void guarded(Body&& body) noexcept {
    guarded(0, [&] { return body(), 0; });
}
