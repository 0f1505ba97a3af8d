// Streams over bytes in memory, and the drawing file that is made of one.
#pragma once

#include "common/files.h"
#include "host/streams.h"
#include "standin/orvane/api.h"

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace standin {

// Why something could not be done, for the user; none when it was done.
using Failure = std::optional<std::string>;

// Where a stored number lies in the bytes that a stream wrote: a double (width 8) or a float (width 4), and
// the class of the innermost record that holds it (none for the file's own numbers).
struct StoredNumber {
    std::size_t offset;
    std::size_t width;
    ClassId classId;
};
using StoredNumbers = std::vector<StoredNumber>;

// Runs `write` on a new stream of the given file format and gives its bytes; none when the stream failed,
// with why in `failure` when asked. With `numbers`, it also notes there each number that an item d, x, f, V
// or Z writes, in order.
STANDIN_API std::optional<Bytes> writeStream(const std::function<int(ObjectStream*)>& write,
                                             int fileFormat = kCurrentFileFormat,
                                             StoredNumbers* numbers = nullptr, Failure* failure = nullptr);
// Writes the objects, in order, into one stream that keeps none of its bytes, so that what they share is
// written once; answers why one of them could not be written, with the class of that one.
Failure whyUnwritable(std::span<ObjectHeader* const> objects);
// Runs `read` on a stream over the bytes. It fails when the stream did or `read` answers a negative number.
STANDIN_API Failure readStream(std::span<const std::uint8_t> bytes,
                               const std::function<int(ObjectStream*)>& read,
                               int fileFormat = kCurrentFileFormat);

// For the host's own classes: fails the stream, with the first reason kept, and answers -1.
STANDIN_API int failStream(ObjectStream* stream, std::string_view reason);

// Moves a record through `move` under its class's one test of a sound record: a record that fails `isSound`
// is refused when writing, and a read that leaves one fails, both with `reason` (text, or what makes it).
template <class Test, class Reason, class Move>
int streamSoundly(ObjectStream* stream, Test isSound, Reason reason, Move move) {
    const auto refuse = [&] {
        if constexpr (std::is_invocable_v<Reason>)
            return failStream(stream, reason());
        else
            return failStream(stream, reason);
    };
    if (!stream->isReading() && !isSound()) return refuse();
    const int result = move();
    if (stream->isReading() && result >= 0 && !isSound()) return refuse();
    return result;
}

// What is left to read, to bound a stored count before anything is allocated for it.
STANDIN_API std::size_t bytesLeft(const ObjectStream* stream);
// Moves an object that several others hold, such as a symbol master, so that it is stored once. Reading
// stores it in *object with one reference counted for the caller.
STANDIN_API int streamSharedObject(ObjectStream* stream, ObjectHeader** object);

// A file's layers may have other indexes in the document that it is read into.
void setLayerMap(ObjectStream* stream, std::vector<std::uint8_t> indexes);
std::uint8_t layerOfStoredIndex(const ObjectStream* stream, std::uint8_t stored);
// A counted run of bytes.
int streamBytes(ObjectStream* stream, std::string& bytes);

// What can be told of a drawing file without loading it.
struct DrawingInfo {
    std::int64_t savedAt = 0; // seconds since 1970
    std::string summary;
    Bytes preview; // an enhanced metafile
};

// The start of a file is enough for both.
STANDIN_API bool isDrawingFile(std::span<const std::uint8_t> file);
STANDIN_API std::optional<DrawingInfo> readDrawingInfo(std::span<const std::uint8_t> file);

// The document as the bytes of a drawing file; none when an object could not be stored. With `numbers` and
// `failure`, as writeStream.
STANDIN_API std::optional<Bytes> storeDrawing(const DrawingInfo& info, int fileFormat = kCurrentFileFormat,
                                              StoredNumbers* numbers = nullptr, Failure* failure = nullptr);
// Adds a drawing file's objects and layers to the document, all or nothing. An empty document also takes its
// units and summary.
STANDIN_API Failure restoreDrawing(std::span<const std::uint8_t> file);

// The same through a file. A failed save leaves an earlier file of that name as it was.
STANDIN_API Failure saveDrawing(const std::string& path, int fileFormat = kCurrentFileFormat);
STANDIN_API Failure loadDrawing(const std::string& path);

} // namespace standin
