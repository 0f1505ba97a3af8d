// The box tool: the two operators that make a box from given values or from one, two or three picks.
#pragma once

#include "host/objects.h"
#include "host/view.h"

namespace boxtool {

// `mode` is the number of picks. With 0 or 1 the box has the given size and is turned by `turn`, a fraction
// of a turn; `point` or the pick is its centre if `centred`, else its first corner. Two picks give a
// diagonal, and three give a side and then the width. `trackOptions` is where the mouse was pressed.

// Inserts the box into the drawing. A centred box takes `length` and `width` as half sizes.
int aNebrixTrack(int mode, const PixelPoint& trackOptions, int centred, const Vec3& point, double length,
                 double width, double turn, const char* prompt, int promptLength, int& done);

// Adds the box to the drawing and gives it back, then runs `prompt` as the name of a procedure that takes an
// int. Its `centred` stays in force for later tracking by either operator.
void anebrix(int mode, const PixelPoint& trackOptions, int centred, const Vec3& point, double length,
             double width, double turn, const char* prompt, int promptLength, ObjectList*& result);

} // namespace boxtool
