// The characters that a dimension shows: its template, with the value and its tolerances written in.
#pragma once

#include "dimensions/meztor.h"
#include "host/numbers.h"

#include <optional>
#include <string>

namespace dimensions {

// Gives the dimension's text object, if it has one, the characters.
void buildValueText(const MeztorRec& dimension, NumberFormatter format);

// A tolerance as the user would type it.
std::string toleranceText(const MeztorRec& dimension, double tolerance);
// The text as an angle or a length, whichever the dimension measures; none for null or for no number.
std::optional<double> parseMeasure(const MeztorRec& dimension, const char* text);

// The step of a precision code, as a number and as text.
double precisionStep(int code);
std::string precisionStepText(int code);
// The code whose step comes nearest; none for a step that is too small or not finite.
std::optional<int> precisionOfStep(double step);

} // namespace dimensions
