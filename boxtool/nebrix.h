// The exports of Nebrix, the box tool. It brings the object class "rectangl": a rectangle anywhere in space.
#pragma once

#include "host/objects.h"
#include "host/script.h"

extern "C" {

// Registers the class, its attributes and its operators. Answers 0.
int nebrixInit();

// Makes a box from an array of attribute keys and values, and stores a new list that holds it. Answers an
// OperatorStatus: ERR_TYPE for a value that is no array, or that of the attribute that was refused.
int nebrixCreate(const ScriptValue* attributes, ObjectList** result);
}
