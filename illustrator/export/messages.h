// The module's messages, for the resource compiler and for the code. "%1" stands for an argument.
#pragma once

#define MESSAGE_INTERNAL_ERROR 100
#define MESSAGE_CANNOT_OPEN 101
#define MESSAGE_BAD_SETTINGS 102
#define MESSAGE_NUMBER_OUT_OF_RANGE 103

#define TEXT_INTERNAL_ERROR "Internal Error"
#define TEXT_CANNOT_OPEN "Cannot open file '%1'!"
#define TEXT_BAD_SETTINGS "Kolvex.INI file has been corrupted!"
#define TEXT_NUMBER_OUT_OF_RANGE "The drawing holds a number that an Illustrator file cannot hold."
