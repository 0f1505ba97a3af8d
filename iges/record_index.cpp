// Storing record offsets in blocks of a temporary file, and loading the block that holds a record's offset.
#include "iges/record_index.h"

#include "host/files.h"
#include "iges/failures.h"

#include <bit>

namespace iges {

// Keeps a growing list of offsets on disk, with a single block in memory that serves first for
// writing and then for reading. The order of calls is create(), fptrStore() for each record,
// fptrSave(), then fptrGet(): loading a block overwrites the one in memory, so it must have been
// saved.
static_assert(std::endian::native == std::endian::little, "blocks are written as they lie in memory");

IgesRecordIndex::~IgesRecordIndex() {
    if (!file) return;
    // The stream is closed first, since some systems refuse to delete an open file.
    file.reset();
    hostDeleteFile(path.c_str());
}

bool IgesRecordIndex::create(const char* name, int ordinal) {
    path = hostGetTempFilePath(name);
    file.reset(std::fopen(path.c_str(), "w+b"));
    if (!file) {
        hostDebugPrint("[igesIn] Cannot open tempfile %d.\n", ordinal);
        return false;
    }
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    block.reset(allocateBlock<FileOffset>(kBlockEntries));
    if (!block) hostDebugPrint("[igesIn] Error in Memory Allocation\n");
    return block != nullptr;
}

void IgesRecordIndex::fptrStore(FileOffset offset) {
    // Numbers start at 1, so entry 0 of the first block stays unused. Record 1600 is the first of
    // block 1, and its arrival writes block 0.
    if (++recordCount / kBlockEntries != heldBlock) {
        const bool placed = seekTo(heldBlock);
        if (!placed || !writeBlock()) {
            hostDebugPrint(placed ? "[igesIn] Error in fptrStore\n" : "[igesIn] fseek Error - fptrStore\n");
            lostBlock = true;
        }
        ++heldBlock;
    }
    block[recordCount % kBlockEntries] = offset;
}

bool IgesRecordIndex::fptrSave() {
    if (!seekTo(heldBlock)) {
        hostDebugPrint("[igesIn] fseek Error in fptrSave\n");
        alert("w[igesIn] fseek Error in fptrSave");
        return false;
    }
    // The last block is written at full length, because loadBlock() accepts nothing shorter. The
    // range check in fptrGet() keeps its unused entries from being read.
    if (!writeBlock()) {
        hostDebugPrint("[igesIn] fwrite error in fptrSave\n");
        return false;
    }
    return !lostBlock;
}

std::optional<FileOffset> IgesRecordIndex::fptrGet(int number) {
    if (number < 1 || number > recordCount) return std::nullopt;
    if (number / kBlockEntries != heldBlock && !loadBlock(number / kBlockEntries)) return std::nullopt;
    return block[number % kBlockEntries];
}

bool IgesRecordIndex::seekTo(int blockNumber) {
    constexpr long kBlockSize = kBlockEntries * sizeof(FileOffset);
    return std::fseek(file.get(), blockNumber * kBlockSize, SEEK_SET) == 0;
}

bool IgesRecordIndex::writeBlock() {
    return std::fwrite(block.get(), sizeof(FileOffset), kBlockEntries, file.get()) == kBlockEntries;
}

bool IgesRecordIndex::loadBlock(int blockNumber) {
    // A failed read may leave the block partly overwritten, so it counts as holding nothing until
    // the read succeeds.
    heldBlock = kNoBlock;
    if (!seekTo(blockNumber))
        hostDebugPrint("[igesIn:fptrGet] fseek Error - fptrGet\n");
    else if (std::fread(block.get(), sizeof(FileOffset), kBlockEntries, file.get()) != kBlockEntries)
        hostDebugPrint("Error in fptrGet\n");
    else
        heldBlock = blockNumber;
    return heldBlock != kNoBlock;
}

} // namespace iges
