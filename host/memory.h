// The host's heap and its string services. common/host_memory.h gives the blocks types and owners.
#pragma once

#include <cstdarg>
#include <cstdint>

extern "C" {

// Makes *block (null for a new one) hold `count` elements. It keeps its contents, may move, and what is added
// is zero. *capacity, when given, receives the count. Nonzero when there is no memory; *block is then
// unchanged.
int hostAllocMem(void** block, int* capacity, int count, int elementSize);
// Frees *block, which may be null, and clears it.
void hostFreeMem(void** block);
// As hostAllocMem and hostFreeMem, on the same heap, for blocks of characters.
int hostResizeBuffer(char** buffer, int size);
void hostFreeBuffer(char** buffer);
// Tells the user that memory has run out.
void hostOutOfMemory();
// The number of times that the host has been told so, by any module. A query that finds nothing asks whether
// it grew meanwhile: a copy that a class could not make for want of memory is no answer.
long hostShortagesTold();
// Lets the host list a module's own count of live records of one kind. Both pointers are kept.
void hostRegisterBlockCounter(const char* name, std::int16_t* counter, int blockSize);
// Copies bytes between ranges that may overlap.
void hostMoveBytes(const void* source, void* destination, int count);

// A zero-terminated copy of `length` characters in a new block; null when there is no memory.
char* hostMakeTextCopy(const char* text, int length);
// A copy of a zero-terminated text for a record to keep; null for null or when there is no memory.
char* hostDupString(const char* text);
// Frees *text, which may be null, and clears it.
void hostFreeString(char** text);

// printf into a buffer that the caller knows to be large enough; the length written.
int hostFormatString(char* buffer, const char* format, ...);
int hostFormatStringV(char* buffer, const char* format, va_list arguments);
// The template with "^0", "^1"... replaced by the counted texts, zero-terminated in a new block; null without
// memory.
char* hostFormatTemplate(const char* pattern, int length, int count, const char* const* texts,
                         const int* lengths);
}
