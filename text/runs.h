// The character-style runs of a paragraph.
#pragma once

#include "text/text.h"

namespace texts {

// The style of a character, and how far the same style reaches.
struct RunSpan {
    StyleRecord* style;
    std::uint32_t end;
};

// Takes logarithmic time in the number of runs. At the paragraph's end it gives the last run.
RunSpan RunsNextBoundary(const ParaRec& para, std::uint32_t index);

// The style that a character typed at the index gets; null only for a paragraph without runs.
StyleRecord* styleInEffect(const ParaRec& para, std::uint32_t index);

// Follows an insertion (delta > 0) or a deletion at `at`, and merges runs. A run that starts at `at` with
// `style`, which may be null, stays and so covers the new characters; any other moves behind them.
void RunsShift(RunVector& runs, std::uint32_t at, int delta, const StyleRecord* style);

// Sets an attribute on the characters of a range; for an empty range, on those typed there next. Answers 0,
// or the refusal of the style.
int RunsApplyAttr(ParaRec& para, const ScriptValue& key, const ScriptValue& value, std::uint32_t from,
                  std::uint32_t to);

// Inserts a run, which takes a reference of its own.
void insertRun(RunVector& runs, std::size_t index, StyleRun run);

// Removes the runs from that index on.
void truncateRuns(RunVector& runs, std::size_t count);

// The index of the first run that starts at or behind the position.
std::size_t firstRunFrom(const RunVector& runs, std::uint32_t position);

// Makes a run start at the position, in the style of the one before, and gives its index.
std::size_t splitRunAt(RunVector& runs, std::uint32_t position);

} // namespace texts
