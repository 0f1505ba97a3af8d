// How objects are written to and read from a drawing file. One CM_STREAM handler serves both directions.
//
// A failure is final: from then on each call on the stream answers a negative number and reads zeros, and the
// load or save fails whatever the handlers answer. common/streams.h sums results without losing a failure.
#pragma once

#include "host/objects.h"

constexpr int kCurrentFileFormat = 3;

BEGIN_RECORDS

struct ObjectStream {
    char direction; // 'r' or 'w'
    std::uint8_t reserved[5];
    std::int32_t fileFormat;

    bool isReading() const { return direction == 'r'; }
};
ASSERT_FIELD_OFFSET(ObjectStream, fileFormat, 6);

END_RECORDS

// The items of hostStreamFields. Each takes one pointer; blanks are ignored.
//   d x  double            f  float              l  32-bit integer       s  16-bit integer
//   i    int, stored as 16 bits with sign        b c C  one byte
//   V    a point handle, made on reading if it is null
//   S    char*: null or a text from hostDupString; reading frees the old one
//   Z    a ValueText, or two fields that lie like one: as S, then d
// A count before a letter ("9d") makes the pointer that of an array. A '*' takes that count from an int
// argument before the pointer; the count is not stored.
using StreamFormat = const char*;

BEGIN_RECORDS

struct ValueText {
    char* text;
    double value;
};

END_RECORDS

extern "C" {

// Moves the fields and answers the number of bytes, or a negative number.
int hostStreamFields(ObjectStream* stream, StreamFormat format, ...);
// Writes `current` and answers it, or answers the stored version; negative when the stream has failed.
int hostStreamClassVersion(ObjectStream* stream, ClassId classId, int current);
// Writes an object, which may be null, with its class; the number of bytes, or a negative number.
int hostWriteObject(ObjectStream* stream, ObjectHeader* object);
// Reads what hostWriteObject wrote into a new object for the caller, of whatever class the file names.
int hostReadObject(ObjectStream* stream, ObjectHeader** object);
// Moves an embedded object without its class: writes *object, or reads it as a new one of `classId`.
int hostStreamOldObject(ClassId classId, ObjectStream* stream, ObjectHeader** object);
// Completes the header of an object read from an early record, which knew neither pen weights nor new layers.
void hostFixOldRecord(ObjectHeader* object);
// The earlier release (1 or 2) whose class versions a save must write; 0 for the current one. It is a setting
// apart from the file format.
int hostGetSaveFormat();
}
