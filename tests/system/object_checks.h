// Whether the objects of the drawing can be placed, drawn and stored again: what the tests of extreme numbers
// ask of every object that enters the drawing.
#pragma once

#include "host/objects.h"

#include <string>

// What is wrong with an object: its box is not finite, or, in a view that shows its box, it draws nothing or
// a point that is not finite. Empty when nothing is.
std::string faultOfObject(ObjectHeader* object);

// What is wrong with the drawing that stores the document: it cannot be stored, or once stored it is refused
// or loads as other bytes. Empty when nothing is. Afterwards the document holds the drawing as loaded again,
// or what it held before a fault.
std::string faultOfStoring();

// The first fault of the document: of an object as faultOfObject says, naming its class; an internal error;
// or of storing.
std::string faultOfDocument();
