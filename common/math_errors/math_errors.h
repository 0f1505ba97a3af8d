// Functions whose errors never stop the host. A module that uses them links `math_errors`.
//
// The run-time library's own callback for math errors would reach the whole process, so it is not installed;
// these wrappers call the hook instead.
#pragma once

constexpr int kMathDomainError = 1;

struct MathError {
    int type;
    const char* function;
    double first, second; // the arguments
    double result;
};

// Answers a domain error of atan2 with 0 and any error of sqrt with its argument. Any other is shown to the
// user, and keeps its result. Always 1, for handled.
int mathErrorHook(MathError* error);

double checkedSqrt(double x);
double checkedAcos(double x);
double checkedAtan2(double y, double x);
