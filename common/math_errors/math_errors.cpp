// The checked sqrt, acos and atan2, and the hook that answers their domain errors or reports them.
#include "common/math_errors/math_errors.h"

#include "common/math_errors/report.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace {

double afterDomainError(const char* function, double first, double second, double result) {
    MathError error{kMathDomainError, function, first, second, result};
    mathErrorHook(&error);
    return error.result;
}

void report(const MathError& error) {
    char module[80], text[256];
    getModuleFileName(module);
    // "%f" of a large number takes over 300 characters, so the text may be cut.
    if (std::snprintf(text, sizeof text, "[ulqdll] matherr: %s, %d, %s, %f, %f", module, error.type,
                      error.function, error.first, error.second) > 0)
        showMathError("[ulqdll] matherr", text);
}

} // namespace

int mathErrorHook(MathError* error) {
    const std::string_view function = error->function;
    if (function == "atan2" && error->type == kMathDomainError)
        error->result = 0.0;
    else if (function == "sqrt")
        error->result = error->first;
    else
        report(*error);
    return 1;
}

double checkedSqrt(double x) { return x < 0 ? afterDomainError("sqrt", x, 0, NAN) : std::sqrt(x); }

double checkedAcos(double x) { return std::abs(x) > 1 ? afterDomainError("acos", x, 0, NAN) : std::acos(x); }

double checkedAtan2(double y, double x) {
    return x == 0 && y == 0 ? afterDomainError("atan2", y, x, NAN) : std::atan2(y, x);
}
