// An open IGES file: scanned once, then read entity by entity in any order.
#pragma once

#include "iges/entity.h"
#include "iges/record_index.h"

namespace iges {

class IgesFile {
public:
    // Opens the file and indexes its records. False when it cannot be read; throws a UserBreak.
    [[nodiscard]] bool igesReadFile(const char* path);

    int directoryRecordCount() const { return directory.count(); }
    // The pointer to the first drawing entity; 0 when there is none.
    int firstDrawing() const { return firstDrawingPointer; }
    // None when the file has no Global section.
    std::optional<Parameters> globalSection();

    // The entries in the order of the file; none after the last.
    std::optional<IgesDirectoryEntry> nextEntry();
    // These throw a ReadingError when a record is missing, or when the entity is not of the type named.
    Entity read(const IgesDirectoryEntry& entry);
    Entity read(int pointer);
    Entity read(int pointer, EntityType type);

    // Whether a malformed real has been read as 0.
    bool metMalformedReal() const { return source.metMalformedReal; }
    void forgetMalformedReal() { source.metMalformedReal = false; }

private:
    bool scanRecords();
    void noteDirectoryRecord(const Record& record, FileOffset offset);
    std::optional<IgesDirectoryEntry> readEntry(FileOffset& cursor, int pointer);

    ParameterSource source;
    IgesRecordIndex directory, parameterData;
    FileOffset globalStart = 0;
    int globalRecordCount = 0;
    int firstDrawingPointer = 0;
    FileOffset directoryCursor = 0;
    int nextPointer = 1;
};

} // namespace iges
