// Splitting, shifting, merging and restyling the style runs of a paragraph, and the style at an index.
#include "text/runs.h"

#include "host/alerts.h"
#include "text/host_vector.h"
#include "text/styles.h"
#include "text/tokens.h"

namespace texts {

namespace {

bool startsAt(const RunVector& runs, std::size_t index, std::uint32_t position) {
    return index < runs.count && runs.items[index].start == position;
}

// Drops each run that repeats the record of the one before it, and each that covers nothing and is not the
// last.
void normalise(RunVector& runs) {
    std::uint32_t kept = 0;
    for (const StyleRun run : runs.all()) {
        const auto repeats = [&] { return kept > 0 && runs.items[kept - 1].style == run.style; };
        // A dropped run may bring equal styles together. With A at 0, B at 3 and A at 3, B goes,
        // and the second A then repeats the first, which leaves one run.
        while (kept > 0 && !repeats() && runs.items[kept - 1].start >= run.start)
            styleRelease(runs.items[--kept].style);
        if (repeats())
            styleRelease(run.style);
        else
            runs.items[kept++] = run;
    }
    runs.count = kept;
}

// Unlike normalise, this keeps pending runs.
void mergeEqualRuns(RunVector& runs, std::uint32_t paragraphLength) {
    std::uint32_t kept = 0;
    for (const StyleRun run : runs.all()) {
        // A run that starts exactly at the paragraph's end stays, since it holds the style for
        // typing there.
        if (kept > 0 && (styleEqual(runs.items[kept - 1].style, run.style) || run.start > paragraphLength))
            styleRelease(run.style);
        else
            runs.items[kept++] = run;
    }
    runs.count = kept;
}

// The index of the pending run at the position, made if there is none. There is never a second one, whose
// style would take over after the first character typed.
std::size_t pendingRunAt(ParaRec& para, std::uint32_t position) {
    const std::size_t index = splitRunAt(para.runs, position);
    // Two runs now start at the position: the first is pending, the second keeps the style of the
    // characters that follow. At the paragraph's end nothing follows, so one run is enough.
    if (position < para.length && !startsAt(para.runs, index + 1, position))
        insertRun(para.runs, index, para.runs.items[index]);
    return index;
}

} // namespace

std::size_t firstRunFrom(const RunVector& runs, std::uint32_t position) {
    // The binary search relies on runs being ordered by start. Of several with the same start it
    // finds the first, and it gives the count when there is none.
    const std::span<StyleRun> all = runs.all();
    return static_cast<std::size_t>(std::ranges::lower_bound(all, position, {}, &StyleRun::start) -
                                    all.begin());
}

void insertRun(RunVector& runs, std::size_t index, StyleRun run) {
    insertItem(runs, index, run);
    styleAddRef(run.style);
}

void truncateRuns(RunVector& runs, std::size_t count) {
    while (runs.count > count) styleRelease(runs.items[--runs.count].style);
}

// Needs a run that starts at or before the position, because a new run copies the style of its
// predecessor.
std::size_t splitRunAt(RunVector& runs, std::uint32_t position) {
    const std::size_t index = firstRunFrom(runs, position);
    if (!startsAt(runs, index, position)) insertRun(runs, index, {runs.items[index - 1].style, position});
    return index;
}

RunSpan RunsNextBoundary(const ParaRec& para, std::uint32_t index) {
    const RunVector& runs = para.runs;
    // The run before the first one behind the index covers the character. The minimum of 1 falls
    // back on the first run, so the paragraph must have one.
    std::size_t next = std::max<std::size_t>(firstRunFrom(runs, index + 1), 1);
    StyleRecord* style = runs.items[next - 1].style;
    // Passes over runs of the same record and pending ones. With A at 0, B at 3, A at 3 and C at
    // 6, index 1 gives A up to 6.
    while (next < runs.count &&
           (runs.items[next].style == style || startsAt(runs, next + 1, runs.items[next].start)))
        ++next;
    return {style, next < runs.count ? std::min(runs.items[next].start, para.length) : para.length};
}

StyleRecord* styleInEffect(const ParaRec& para, std::uint32_t index) {
    const RunVector& runs = para.runs;
    if (runs.count == 0) return nullptr;
    // Typing normally continues the run before the index. The run starting there wins if it is
    // pending, at the paragraph's end, or behind a blank. At index 0 the minimum of 1 selects the
    // first run, pending or not.
    const std::size_t next = std::max<std::size_t>(firstRunFrom(runs, index), 1);
    const bool takesNext =
        startsAt(runs, next, index) && (startsAt(runs, next + 1, index) || index >= para.length ||
                                        (index > 0 && para.chars[index - 1] == kBlank));
    return runs.items[takesNext ? next : next - 1].style;
}

void RunsShift(RunVector& runs, std::uint32_t at, int delta, const StyleRecord* style) {
    // Moves on to the last run that starts at `at`, so that a pending one before it stays and
    // takes in the inserted characters.
    std::size_t first = firstRunFrom(runs, at);
    while (startsAt(runs, first + 1, at)) ++first;
    for (StyleRun& run : runs.all().subspan(first)) {
        const std::int64_t moved = std::int64_t{run.start} + delta;
        // Runs that start within deleted text gather at `at`, where normalise keeps the last.
        // Deleting 3 at 2 turns starts 0, 2, 4, 8 into 0, 2, 2, 5, and the run from 4 survives at
        // 2.
        if (moved < at)
            run.start = at;
        else if (run.start != at || run.style != style)
            run.start = static_cast<std::uint32_t>(moved);
    }
    normalise(runs);
}

int RunsApplyAttr(ParaRec& para, const ScriptValue& key, const ScriptValue& value, std::uint32_t from,
                  std::uint32_t to) {
    if (from > to) std::swap(from, to);
    RunVector& runs = para.runs;
    const std::size_t first = from == to ? pendingRunAt(para, from) : splitRunAt(runs, from);
    // The second split inserts behind `first`, which therefore stays valid.
    const std::size_t end = from == to         ? first + 1
                            : to < para.length ? splitRunAt(runs, to)
                                               : firstRunFrom(runs, to);

    int refusal = 0;
    // A refusal leaves the runs before it restyled; restyleWhole puts them back from its snapshot.
    for (std::size_t index = first; index < end && refusal == 0; ++index)
        refusal = restyle(runs.items[index].style, key, value);
    mergeEqualRuns(runs, para.length);
    return refusal;
}

} // namespace texts

// A negative index counts as 0. Without runs, `*style` keeps its value and an alert is posted.
void txSetStyle(const ParaRec* para, int index, StyleRecord** style) {
    if (StyleRecord* found = texts::styleInEffect(*para, static_cast<std::uint32_t>(std::max(index, 0))))
        *style = found;
    else
        hostPostAlert(0, "TtxSetStyle zero case", nullptr);
}
