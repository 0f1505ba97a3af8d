// Where each record of a section begins. The offsets live in a temporary file, and one block of them in
// memory, so that a file of any size is read in the same space.
#pragma once

#include "common/guards.h"
#include "common/host_memory.h"
#include "iges/record_file.h"

#include <string>

namespace iges {

// Records are numbered from 1 in the order of the file, whatever their sequence columns say.
class IgesRecordIndex : Pinned {
public:
    // Removes the file.
    ~IgesRecordIndex();

    // Creates the empty file of that name in the temporary folder. `ordinal` names it in the trace.
    [[nodiscard]] bool create(const char* name, int ordinal);

    // Adds the next record.
    void fptrStore(FileOffset offset);
    // Writes the last block, after the last record. False when any block could not be written.
    [[nodiscard]] bool fptrSave();

    int count() const { return recordCount; }
    // None for a number that no record has.
    std::optional<FileOffset> fptrGet(int number);

private:
    static constexpr int kBlockEntries = 1600;
    static constexpr int kNoBlock = -1;

    bool seekTo(int blockNumber);
    bool writeBlock();
    bool loadBlock(int blockNumber);

    std::string path;
    File file;
    HostBlock<FileOffset[]> block;
    int heldBlock = 0;
    int recordCount = 0;
    bool lostBlock = false;
};

} // namespace iges
