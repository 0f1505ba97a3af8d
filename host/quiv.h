// Quiv tells what a drawing file says about itself, without loading it.
#pragma once

#include <cstdint>

struct DocInfo;
struct HENHMETAFILE__;

extern "C" {

// Null for anything that is not a readable drawing file.
DocInfo* quivOpenDocInfo(const char* path);
// A new enhanced metafile, which the caller deletes; null when the file has no preview.
HENHMETAFILE__* quivGetPreview(DocInfo* info);
// Copies the summary, in lines that end with a newline, to the *size bytes at *text, and sets *size to the
// number copied; no zero byte is added. Nonzero when the file has a summary.
int quivGetSummary(DocInfo* info, char** text, int* size);
// When the file was saved, in seconds since 1970; 0 when it does not say.
std::int64_t quivGetModTime(DocInfo* info);
void quivClose(DocInfo* info);
}
