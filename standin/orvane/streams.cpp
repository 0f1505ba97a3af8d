// Object streams. Values are stored little-endian and unpadded, so every build writes the same bytes.
#include "standin/orvane/streams.h"

#include "common/byte_reader.h"
#include "common/objects.h"
#include "common/streams.h"
#include "host/points.h"
#include "standin/orvane/console.h"
#include "standin/orvane/document.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/objects.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <unordered_map>

namespace standin {
namespace {

// Far deeper than any drawing nests, and shallow enough for the stack of whatever walks the objects later.
constexpr int kMaxObjectDepth = 64;

constexpr std::int32_t kNullText = -1; // in place of a length

// How many bytes of fields are gathered before they are added to the output: enough for the output to grow
// once for many fields rather than once for each, and few enough to sit in the stream itself.
constexpr std::size_t kPendingBytes = 4096;

struct Stream : ObjectStream {
    ByteReader input;
    Bytes output;
    // What is written so far; a trial write only counts it, since nobody reads its bytes. Most fields are a
    // few bytes: they are gathered and added to the output a block at a time.
    bool isTrial = false;
    std::size_t counted = 0;
    std::array<std::uint8_t, kPendingBytes> pending;
    std::size_t pendingSize = 0;
    Failure failure;
    int depth = 0;
    std::vector<Held<>> shared; // in the order in which they were completed
    std::unordered_map<const ObjectHeader*, std::int32_t> sharedIndexes;
    std::vector<std::uint8_t> layerMap;
    StoredNumbers* numbers = nullptr; // what a writer notes, when asked
    ClassId recordClass = 0;          // of the record being moved

    Stream(char way, int format) : ObjectStream{way, {}, format} {}

    std::size_t position() const { return isReading() ? input.position() : counted; }

    // The result of a call that began at `start`.
    int movedSince(std::size_t start) const { return failure ? -1 : static_cast<int>(position() - start); }

    int fail(std::string_view reason) {
        if (!failure)
            failure = formatText("%s, at byte %lu", std::string(reason).c_str(),
                                 static_cast<unsigned long>(position()));
        return -1;
    }

    std::span<const std::uint8_t> take(std::size_t size) {
        const auto bytes = failure ? std::span<const std::uint8_t>() : input.take(size);
        if (input.failed()) fail("the file ends too early");
        return bytes;
    }

    void write(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        counted += size;
        if (isTrial || size == 0) return;
        if (pendingSize + size > pending.size()) flush();
        if (size > pending.size()) {
            output.insert(output.end(), bytes, bytes + size);
            return;
        }
        std::memcpy(pending.data() + pendingSize, bytes, size);
        pendingSize += size;
    }

    // Adds what is gathered to the output.
    void flush() {
        output.insert(output.end(), pending.begin(),
                      pending.begin() + static_cast<std::ptrdiff_t>(pendingSize));
        pendingSize = 0;
    }

    void move(void* data, std::size_t size) {
        auto* bytes = static_cast<std::uint8_t*>(data);
        if (!isReading())
            write(bytes, size);
        else if (const auto taken = take(size); failure)
            std::fill_n(bytes, size, 0);
        else
            std::ranges::copy(taken, bytes);
    }

    template <class T>
    void move(T& value) {
        move(&value, sizeof value);
    }
};

Stream& streamOf(ObjectStream* stream) { return *static_cast<Stream*>(stream); }
const Stream& streamOf(const ObjectStream* stream) { return *static_cast<const Stream*>(stream); }

// Notes the numbers that the next `count * width` bytes written will hold.
void noteNumbers(Stream& stream, std::size_t count, std::size_t width) {
    if (!stream.numbers || stream.isReading() || stream.failure) return;
    for (std::size_t index = 0; index < count; ++index)
        stream.numbers->push_back({stream.position() + index * width, width, stream.recordClass});
}

void moveShortInt(Stream& stream, int& value) {
    auto stored = static_cast<std::int16_t>(stream.isReading() ? 0 : value);
    stream.move(stored);
    if (stream.isReading()) value = stored;
}

void movePoint(Stream& stream, PointHandle& handle) {
    Vec3 point = handle ? *handle : Vec3{};
    noteNumbers(stream, 3, sizeof(double));
    stream.move(point);
    if (!stream.isReading()) return;
    if (handle)
        hostSetPoint(handle, point);
    else if (handle = hostNewPoint(point); !handle)
        stream.fail("there is not enough memory");
}

void moveText(Stream& stream, char*& text) {
    std::int32_t length = text ? static_cast<std::int32_t>(std::strlen(text)) : kNullText;
    stream.move(length);
    if (!stream.isReading()) return stream.move(text, static_cast<std::size_t>(std::max(length, 0)));

    hostFreeString(&text);
    if (length == kNullText) return;
    const std::string_view stored = textOf(stream.take(static_cast<std::uint32_t>(length)));
    if (stream.failure) return;
    text = hostMakeTextCopy(stored.data(), length);
    if (!text) stream.fail("there is not enough memory");
}

void moveValueText(Stream& stream, ValueText& item) {
    moveText(stream, item.text);
    noteNumbers(stream, 1, sizeof item.value);
    stream.move(item.value);
}

template <class T>
void moveEach(Stream& stream, void (*moveOne)(Stream&, T&), void* array, std::size_t count) {
    for (T& element : std::span(static_cast<T*>(array), count)) moveOne(stream, element);
}

void moveItem(Stream& stream, char letter, void* data, std::size_t count) {
    switch (letter) {
    case 'd':
    case 'x': noteNumbers(stream, count, 8); return stream.move(data, 8 * count);
    case 'f': noteNumbers(stream, count, 4); return stream.move(data, 4 * count);
    case 'l': return stream.move(data, 4 * count);
    case 's': return stream.move(data, 2 * count);
    case 'b':
    case 'c':
    case 'C': return stream.move(data, count);
    case 'i': return moveEach(stream, moveShortInt, data, count);
    case 'V': return moveEach(stream, movePoint, data, count);
    case 'S': return moveEach(stream, moveText, data, count);
    case 'Z': return moveEach(stream, moveValueText, data, count);
    default:  stream.fail(formatText("'%c' is no stream item", letter));
    }
}

// Formats are read at every field of every record written, tried or read, so their digits are read without
// the locale's tables.
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the repeat count that begins at `at` into `count`, and answers where its item's letter is. A count
// beyond an int is taken as a negative one, which fails the stream.
const char* repeatCount(const char* at, int& count) {
    const char* end = at;
    while (isDigit(*end)) ++end;
    if (std::from_chars(at, end, count).ec != std::errc()) count = -1;
    return end;
}

// A class that gives up on a record for want of memory tells the host so, which is then the reason.
void failRecord(Stream& stream, long shortagesBefore, const char* reason, const char* name) {
    stream.fail(memoryAlertCount() != shortagesBefore ? "there is not enough memory"
                                                      : formatText(reason, name));
}

// Sends CM_STREAM. Reading may put another record into the slot.
void moveRecord(Stream& stream, ObjectHeader*& object) {
    const ScopedValue nested(stream.depth, stream.depth + 1);
    const ScopedValue inRecord(stream.recordClass, object->classId);
    const char* name = className(object->classId);
    const long shortages = memoryAlertCount();
    if (stream.depth > kMaxObjectDepth)
        stream.fail("objects are nested too deeply");
    else if (sendMessage(object, CM_STREAM, static_cast<ObjectStream*>(&stream), &object) < 0)
        failRecord(stream, shortages,
                   stream.isReading() ? "a \"%s\" is damaged" : "a \"%s\" cannot be stored", name);
}

ObjectHeader* readRecord(Stream& stream, ClassId classId) {
    const long shortages = memoryAlertCount();
    ObjectHeader* object = stream.failure ? nullptr : hostNewObject(classId);
    if (object)
        moveRecord(stream, object);
    else
        failRecord(stream, shortages, "a \"%s\" cannot be made", className(classId));
    if (stream.failure) hostDestroyObject(std::exchange(object, nullptr));
    return object;
}

// A class is stored as its name, after a length byte. An empty name stands for no object.
void writeClassName(Stream& stream, std::string_view name) {
    const auto length = static_cast<std::uint8_t>(name.size());
    stream.write(&length, sizeof length);
    stream.write(name.data(), name.size());
}

ClassId readClassName(Stream& stream) {
    std::uint8_t length = 0;
    stream.move(length);
    std::string name(textOf(stream.take(length)));
    const ClassId classId = hostClassIdByName(name.c_str());
    if (!classId && !name.empty()) {
        std::ranges::replace_if(name, [](unsigned char c) { return !std::isprint(c); }, '?');
        stream.fail("the class \"" + name + "\" is unknown");
    }
    return classId;
}

} // namespace

std::optional<Bytes> writeStream(const std::function<int(ObjectStream*)>& write, int fileFormat,
                                 StoredNumbers* numbers, Failure* failure) {
    Stream stream('w', fileFormat);
    stream.numbers = numbers;
    if (write(&stream) < 0 || stream.failure) {
        if (failure) *failure = stream.failure;
        return std::nullopt;
    }
    stream.flush();
    return std::move(stream.output);
}

Failure whyUnwritable(std::span<ObjectHeader* const> objects) {
    Stream stream('w', kCurrentFileFormat);
    stream.isTrial = true;
    for (ObjectHeader* object : objects) {
        if (hostWriteObject(&stream, object) < 0)
            return stream.failure.value_or(
                formatText("a \"%s\" cannot be stored", className(object->classId)));
        // A place in the bytes is asked for only within the writing of one object.
        stream.counted = 0;
    }
    return std::nullopt;
}

Failure readStream(std::span<const std::uint8_t> bytes, const std::function<int(ObjectStream*)>& read,
                   int fileFormat) {
    Stream stream('r', fileFormat);
    stream.input = ByteReader(bytes);
    if (read(&stream) < 0) stream.fail("the data is damaged");
    return stream.failure;
}

int failStream(ObjectStream* stream, std::string_view reason) { return streamOf(stream).fail(reason); }

std::size_t bytesLeft(const ObjectStream* stream) { return streamOf(stream).input.remaining(); }

int streamBytes(ObjectStream* objectStream, std::string& bytes) {
    Stream& stream = streamOf(objectStream);
    const std::size_t start = stream.position();
    auto size = static_cast<std::uint32_t>(bytes.size());
    stream.move(size);
    if (stream.isReading())
        bytes = textOf(stream.take(size));
    else
        stream.move(bytes.data(), size);
    return stream.movedSince(start);
}

// Stored as the index of an earlier object, or as -1 and the object. It gets its index only when it is
// complete, so no file can make an object hold itself.
int streamSharedObject(ObjectStream* objectStream, ObjectHeader** object) {
    Stream& stream = streamOf(objectStream);
    const std::size_t start = stream.position();
    const auto known = stream.isReading() ? stream.sharedIndexes.end() : stream.sharedIndexes.find(*object);
    std::int32_t index = known == stream.sharedIndexes.end() ? -1 : known->second;
    stream.move(index);

    if (!stream.isReading()) {
        if (index < 0 && hostWriteObject(&stream, *object) >= 0)
            stream.sharedIndexes.emplace(*object, static_cast<std::int32_t>(stream.sharedIndexes.size()));
    } else if (index < 0) {
        hostReadObject(&stream, object);
        stream.shared.emplace_back(retain(*object));
    } else if (!stream.failure && static_cast<std::size_t>(index) < stream.shared.size()) {
        *object = retain(stream.shared[static_cast<std::size_t>(index)].get());
    } else {
        *object = nullptr;
        stream.fail("a shared object is missing");
    }
    return stream.movedSince(start);
}

void setLayerMap(ObjectStream* stream, std::vector<std::uint8_t> indexes) {
    streamOf(stream).layerMap = std::move(indexes);
}

std::uint8_t layerOfStoredIndex(const ObjectStream* stream, std::uint8_t stored) {
    const std::vector<std::uint8_t>& map = streamOf(stream).layerMap;
    if (map.empty()) return stored;
    return stored < map.size() ? map[stored] : 0;
}

} // namespace standin

using namespace standin;

int hostStreamFields(ObjectStream* objectStream, StreamFormat format, ...) {
    Stream& stream = streamOf(objectStream);
    const std::size_t start = stream.position();
    va_list arguments;
    va_start(arguments, format);
    for (const char* at = format; *at; ++at) {
        if (*at == ' ') continue;
        int count = 1;
        if (*at == '*') {
            count = va_arg(arguments, int);
            ++at;
        } else if (isDigit(*at)) {
            at = repeatCount(at, count);
        }
        if (count < 0) stream.fail("a count is negative");
        moveItem(stream, *at, va_arg(arguments, void*), static_cast<std::size_t>(std::max(count, 0)));
    }
    va_end(arguments);
    return stream.movedSince(start);
}

int hostStreamClassVersion(ObjectStream* stream, ClassId, int current) {
    auto version = static_cast<std::uint16_t>(current);
    return hostStreamFields(stream, "s", &version) < 0 ? -1 : version;
}

int hostWriteObject(ObjectStream* objectStream, ObjectHeader* object) {
    Stream& stream = streamOf(objectStream);
    const std::size_t start = stream.position();
    writeClassName(stream, object ? className(object->classId) : "");
    if (object) moveRecord(stream, object);
    return stream.movedSince(start);
}

int hostReadObject(ObjectStream* objectStream, ObjectHeader** object) {
    Stream& stream = streamOf(objectStream);
    const std::size_t start = stream.position();
    const ClassId classId = readClassName(stream);
    *object = classId ? readRecord(stream, classId) : nullptr;
    return stream.movedSince(start);
}

int hostStreamOldObject(ClassId classId, ObjectStream* objectStream, ObjectHeader** object) {
    Stream& stream = streamOf(objectStream);
    const std::size_t start = stream.position();
    if (stream.isReading())
        *object = readRecord(stream, classId);
    else
        moveRecord(stream, *object);
    return stream.movedSince(start);
}

void hostFixOldRecord(ObjectHeader* object) {
    if (object->layer >= layers().size()) object->layer = 0;
    if (object->pen == 0) object->setPenWeight(1);
}

int hostGetSaveFormat() { return saveFormat(); }
