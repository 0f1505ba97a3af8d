// Scanning the records into an index per section, parsing directory entries, and reading entities by pointer.
#include "iges/iges_file.h"

namespace iges {
namespace {

// The user is asked once in this many records rather than at each one; a break leaves
// scanRecords() as an exception.
constexpr int kRecordsPerPoll = 30;

// `mismatch` is the trace for a sequence number that is not the record's place in its section.
void addToIndex(IgesRecordIndex& index, const Record& record, FileOffset offset, const char* mismatch) {
    // Stored before the comparison, so that count() already includes this record: the first is
    // compared with 1. A wrong number is only traced and the offset is kept, so a misnumbered file
    // can still be read.
    index.fptrStore(offset);
    // Columns are counted from 0 and the end is exclusive. The sequence number fills the seven
    // columns after the section letter.
    const long sequenceNumber = igesColumnInt(record, 73, 80);
    if (sequenceNumber == index.count()) return;
    hostDebugPrint(mismatch, sequenceNumber, index.count());
    hostDebugPrint("[cbuf]%s\n", std::string(record.columns(0, record.length)).c_str());
}

void reportBadSection(const Record& record, long line) {
    alert("wIGES File:Bad Section Identifier");
    hostDebugPrint("IGES File:Bad Section Identifier. Line:%ld\n", line);
    hostDebugPrint("IGES Line:%s\n", std::string(record.columns(0, record.length)).c_str());
    hostDebugPrint("[igesIn:fptrSet] Bad IGES file\n");
    alert("w[igesIn:fptrSet] Bad IGES file");
}

// An index without records ends the import here, before an entity is looked up in it. The 'w' put
// in front of the complaint is the class letter that alert() expects; the debug trace goes without
// it.
bool hasSection(const IgesRecordIndex& index, const std::string& name) {
    if (index.count() > 0) return true;
    const std::string complaint = "[igesIn:fptrSet] IGES file is missing " + name + " section.";
    hostDebugPrint("%s\n", complaint.c_str());
    alert(('w' + complaint).c_str());
    return false;
}

// An entry spans two records, and its fields are taken from both. When the second is not a
// directory record the entry is still returned, with isWhole false, and read() then rejects it
// with a ReadingError. That way nextEntry() does not mistake a damaged entry for the end of the
// directory.
IgesDirectoryEntry parseEntry(const Record& first, const Record& second, int pointer) {
    return {.pointer = pointer,
            .type = igesColumnInt(first, 0, 8),
            .form = igesColumnInt(second, 32, 40),
            .parameterRecord = igesColumnInt(first, 8, 16),
            .view = igesColumnInt(first, 40, 48),
            .matrix = igesColumnInt(first, 48, 56),
            .blankStatus = igesColumnInt(first, 64, 66),
            .subordinateSwitch = igesColumnInt(first, 66, 68),
            .useFlag = igesColumnInt(first, 68, 70),
            .appearance = {.color = igesColumnInt(second, 16, 24),
                           .lineFont = igesColumnInt(first, 24, 32),
                           .lineWeight = igesColumnInt(second, 8, 16),
                           .level = igesColumnInt(first, 32, 40)},
            .isWhole = second.section() == 'D'};
}

} // namespace

bool IgesFile::igesReadFile(const char* path) {
    if (!source.records.open(path)) {
        hostDebugPrint("[igesIn] Cannot open file:%s\n", path);
        return false;
    }
    hostDebugPrint("[igesIn:fptrSet] Opened file:%s\n", path);
    if (!directory.create("IGES0001.TMP", 1) || !parameterData.create("IGES0002.TMP", 2)) return false;
    hostDebugPrint("[igesIn:fptrSet] (10*CR+LF)=IGSLFTYPE:%d\n",
                   static_cast<int>(source.records.lineEndType()));

    // Both indexes must have been created by now, since the scan stores into them, and they are
    // saved only once it has succeeded.
    if (!scanRecords() || !directory.fptrSave() || !parameterData.fptrSave()) return false;
    if (!hasSection(directory, "Directory Entry") || !hasSection(parameterData, "Parameter Data"))
        return false;
    hostDebugPrint("[igesIn:fptrSet] Return from fptrSet.\n");
    return true;
}

// Needs a Start record first, then files each record by its section letter until a Terminate
// record, an empty record or the end of the file. The first record is read ahead of the loop,
// which is why line begins at 2.
bool IgesFile::scanRecords() {
    Record record;
    FileOffset cursor = 0;
    source.records.readstring(cursor, record);
    if (record.section() != 'S') {
        alert("wNot a Valid IGES File (No Start section) !!!");
        return false;
    }
    for (long line = 2;; ++line) {
        if (line % kRecordsPerPoll == 0) pollUserBreak();
        // Taken before the read, which moves the cursor on to the next record.
        const FileOffset offset = cursor;
        source.records.readstring(cursor, record);
        if (record.isEmpty()) return true;
        switch (record.section()) {
        case 'S': break;
        case 'G':
            // Only the first offset is kept; together with the count it bounds what
            // globalSection() may read.
            if (globalRecordCount++ == 0) globalStart = offset;
            break;
        case 'D': noteDirectoryRecord(record, offset); break;
        case 'P':
            addToIndex(parameterData, record, offset, "[igesReadFile] Error: nSeqRead:%ld nPDline:%d\n");
            break;
        case 'T': return true;
        default:
            // An unknown letter at the end of the file is an ordinary end of the scan. Anywhere
            // else it is reported and the file is refused.
            if (!record.metEndOfFile) reportBadSection(record, line);
            return record.metEndOfFile;
        }
    }
}

void IgesFile::noteDirectoryRecord(const Record& record, FileOffset offset) {
    // Must come before addToIndex(), after which the count is no longer 0.
    if (directory.count() == 0) directoryCursor = offset;
    addToIndex(directory, record, offset, "[igesReadFile] Error: nSeqRead:%ld nDEline:%d\n");
    // The count now includes this record, so it is the entry's pointer: a drawing that is the
    // third entity begins at record 5. The test for 0 keeps a later record from replacing it.
    if (firstDrawingPointer == 0 && record.columns(5, 8) == "404") firstDrawingPointer = directory.count();
}

std::optional<Parameters> IgesFile::globalSection() {
    if (globalRecordCount == 0) return std::nullopt;
    return Parameters(source, kGlobalLayout, globalStart, globalRecordCount);
}

std::optional<IgesDirectoryEntry> IgesFile::nextEntry() {
    // Pointers go up by two, 1, 3, 5, because each entry takes two records. The cursor is a member
    // that read(int) leaves alone, so entities can be read by pointer between two calls.
    return readEntry(directoryCursor, std::exchange(nextPointer, nextPointer + 2));
}

std::optional<IgesDirectoryEntry> IgesFile::readEntry(FileOffset& cursor, int pointer) {
    Record first, second;
    source.records.readstring(cursor, first);
    if (first.section() != 'D') return std::nullopt;
    source.records.readstring(cursor, second);
    return parseEntry(first, second, pointer);
}

Entity IgesFile::read(const IgesDirectoryEntry& entry) {
    require(entry.isWhole);
    const std::optional<FileOffset> start = parameterData.fptrGet(entry.parameterRecord);
    if (!start) hostDebugPrint("[igesin] Parameter Data Line %d Does Not Exist!\n", entry.parameterRecord);
    require(start.has_value());
    // The last argument limits reading to the records from the entity's first to the end of the
    // section: with 100 records and a start at 98, that is 3.
    Entity entity{entry,
                  {source, kParameterLayout, *start, parameterData.count() - entry.parameterRecord + 1}};
    // Parameter data opens with the entity type number, which the directory entry has already
    // given.
    entity.parameters.skip(1);
    return entity;
}

Entity IgesFile::read(int pointer) {
    // A local cursor, so that following a pointer does not disturb nextEntry(). A pointer without
    // a record and one that leads to no directory record both end in a ReadingError.
    std::optional<FileOffset> cursor = directory.fptrGet(pointer);
    const std::optional<IgesDirectoryEntry> entry = cursor ? readEntry(*cursor, pointer) : std::nullopt;
    require(entry.has_value());
    return read(*entry);
}

Entity IgesFile::read(int pointer, EntityType type) {
    Entity entity = read(pointer);
    require(entity.type == type);
    return entity;
}

} // namespace iges
