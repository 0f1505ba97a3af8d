// Records that cross a module boundary. They are packed in the 32-bit build, where the host fixes every
// offset, and naturally aligned elsewhere. Use them by field name only.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define BEGIN_RECORDS _Pragma("pack(push, 1)")
#define END_RECORDS _Pragma("pack(pop)")
#define ASSERT_RECORD_SIZE(Record, size) static_assert(sizeof(Record) == (size))
#define ASSERT_FIELD_OFFSET(Record, field, offset) static_assert(offsetof(Record, field) == (offset))
#else
#define BEGIN_RECORDS
#define END_RECORDS
#define ASSERT_RECORD_SIZE(Record, size) static_assert(sizeof(Record) > 0)
#define ASSERT_FIELD_OFFSET(Record, field, offset) static_assert(offsetof(Record, field) <= sizeof(Record))
#endif
