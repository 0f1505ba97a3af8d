// The edit record, and where each paragraph's lines stand on the screen, kept in step with each edit.
#include "text/line_table.h"

#include "text/host_vector.h"

#include <unordered_map>
#include <vector>

namespace texts {

namespace {

// Entries are only ever appended, so their serial numbers stay sorted when one is dropped from the middle; a
// look-up is a hash and a binary search.
struct TableState {
    TextEdit* record = nullptr;
    std::unordered_map<const ParaRec*, std::uint64_t> serialOf;
    std::vector<std::uint64_t> serials; // one for each entry
    bool current = false;
};

TableState state;

std::size_t indexOf(const ParaLines& entry) {
    return static_cast<std::size_t>(&entry - edit().lineTable.items);
}

// All the room is found before the table changes, so that memory running out leaves the serial numbers in
// step with the entries.
ParaLines& appendEntry(ParaRec* para, std::size_t lineCount) {
    LineTable& table = edit().lineTable;
    reserveItems(table, table.count + 1);
    state.serials.reserve(state.serials.size() + 1);
    const std::uint64_t serial = state.serials.empty() ? 0 : state.serials.back() + 1;
    state.serialOf.emplace(para, serial);
    ParaLines entry{.para = para};
    try {
        reserveItems(entry.lines, lineCount);
    } catch (...) {
        state.serialOf.erase(para);
        throw;
    }
    state.serials.push_back(serial);
    insertItem(table, table.count, entry);
    return table.all().back();
}

void dropEntry(std::size_t index) {
    LineTable& table = edit().lineTable;
    state.serialOf.erase(table.items[index].para);
    state.serials.erase(state.serials.begin() + static_cast<std::ptrdiff_t>(index));
    freeItems(table.items[index].lines);
    eraseItem(table, index);
}

} // namespace

void allocateEditRecord() {
    if (!state.record) resizeOrThrow(state.record, 1);
}

TextEdit& edit() { return *state.record; }

ParaLines* LineTableFind(const ParaRec* para) {
    const auto found = state.serialOf.find(para);
    if (found == state.serialOf.end()) return nullptr;
    return edit().lineTable.items +
           (std::ranges::lower_bound(state.serials, found->second) - state.serials.begin());
}

std::span<ParaLines> entriesAfter(const ParaLines& entry) {
    return edit().lineTable.all().subspan(indexOf(entry) + 1);
}

void LineTableStore(ParaRec* para, double x, double top, double height, std::span<const LineRec> lines) {
    ParaLines* found = LineTableFind(para);
    ParaLines& entry = found ? *found : appendEntry(para, lines.size());
    reserveItems(entry.lines, lines.size());
    std::ranges::copy(lines, entry.lines.items);
    entry.lines.count = static_cast<std::uint32_t>(lines.size());
    entry.x = static_cast<float>(x);
    entry.top = static_cast<float>(top);
    entry.height = height;
}

void LineTableDrop(const ParaRec* para) {
    if (const ParaLines* entry = LineTableFind(para)) dropEntry(indexOf(*entry));
}

void LineTableDropFrom(const ParaRec* para) {
    LineTable& table = edit().lineTable;
    while (table.count > 0 && table.all().back().para != para) dropEntry(table.count - 1);
    if (table.count == 0) freeItems(table);
}

std::uint32_t lineIndexAt(const ParaLines& entry, std::uint32_t index) {
    const std::span<LineRec> butLast = entry.lines.all().first(entry.lines.count - 1);
    return static_cast<std::uint32_t>(std::ranges::upper_bound(butLast, index, {}, &LineRec::end) -
                                      butLast.begin());
}

void shiftRecordedLines(const ParaRec& para, std::uint32_t position, std::uint32_t removed,
                        std::uint32_t added) {
    const ParaLines* entry = LineTableFind(&para);
    if (!entry) return;
    const std::span<LineRec> lines = entry->lines.all().subspan(lineIndexAt(*entry, position));
    std::uint32_t first = lines.front().first;
    for (LineRec& line : lines) {
        const std::uint32_t end = std::max(line.end(), position + removed) - removed + added;
        if (&line == &lines.front() || line.first < position + removed) line.changed = 1;
        line.first = first;
        line.count = end - first;
        first = end;
    }
}

void invalidateLines(const TextObject& text) {
    if (isEdited(text)) state.current = false;
}

void markLinesCurrent() {
    for (const ParaLines& entry : edit().lineTable.all()) entry.para->changed = 0;
    state.current = true;
}

bool areLinesCurrent() {
    const auto isChanged = [](const ParaLines& entry) { return entry.para->changed != 0; };
    return state.current && std::ranges::none_of(edit().lineTable.all(), isChanged);
}

} // namespace texts

TextEdit* txGetCE() { return texts::state.record; }

void txDeleteLinePos(ParaRec* para) {
    // The paragraph may live on, and the tops of those behind it are summed from the table.
    if (texts::LineTableFind(para)) texts::state.current = false;
    texts::LineTableDrop(para);
}
