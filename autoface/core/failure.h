// Failure codes. A step that fails throws its code; each caller on the way up appends the number of the site
// at which it called, so a code is read from its last digit back.
#pragma once

#include <exception>
#include <new>

namespace autoface {

struct Failure : std::exception {
    explicit Failure(int failureCode) : code(failureCode) {}
    int code;
};

constexpr int kNoMemory = 1;

struct Site {
    int number;
    int radix = 10;
    int noMemory = kNoMemory; // the inner code when memory runs out
};

// Runs `step` and returns its result; a failure goes on as inner code * radix + site number.
template <class Step>
decltype(auto) atSite(Site site, Step&& step) {
    try {
        return step();
    } catch (const Failure& failure) {
        throw Failure(failure.code * site.radix + site.number);
    } catch (const std::bad_alloc&) {
        throw Failure(site.noMemory * site.radix + site.number);
    }
}

// Runs `step` and returns its failure code, 0 for success.
template <class Step>
int statusOf(Step&& step, int noMemory = kNoMemory) {
    try {
        step();
        return 0;
    } catch (const Failure& failure) {
        return failure.code;
    } catch (const std::bad_alloc&) {
        return noMemory;
    }
}

} // namespace autoface
