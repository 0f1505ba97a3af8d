// Takes the place of <assert.h> in poly2tri, so that a failed triangulation is an error and not an abort.
#pragma once

#include <stdexcept>

#define assert(condition) ((condition) ? void() : throw std::logic_error(#condition))
