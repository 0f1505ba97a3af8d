// What the view asks of the system: the window's device contexts, where there is no Win32 none, and ranges of
// address space.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "standin/orvane/view/marks.h"

namespace standin::platform {

// The context that holds the document window's pixels. It is made by the first call; null where there is no
// memory to make it, of which the user is told.
void* windowDC();

// That context if it has been made, else null.
void* existingWindowDC();

// Frees the window's pixels; the next windowDC is blank and has the view's size.
void dropWindowDC();

// A context on which drawing leaves no trace; null as for windowDC.
void* scratchDC();

void paintOnDC(void* dc, const Mark& mark);

// The pixels that `draw` leaves on a blank context, or nothing where there are no contexts.
std::optional<Image> renderOnDC(int width, int height, const std::function<void(void* dc)>& draw);

// Address space: a range reserved with nothing behind it (null when there is none to be had), parts of it
// backed by memory that reads as zeros, and let go of again, which leaves them reserved and unreadable.
void* reserveAddresses(std::size_t bytes);
bool backAddresses(void* start, std::size_t bytes);
void dropAddresses(void* start, std::size_t bytes);
void releaseAddresses(void* start, std::size_t bytes);

} // namespace standin::platform
