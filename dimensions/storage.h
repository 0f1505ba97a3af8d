// The stored form of the base part of a dimension, and what the classes' own parts have in common.
#pragma once

#include "common/streams.h"
#include "dimensions/meztor.h"

namespace dimensions {

int streamBasePart(MeztorRec& dimension, ObjectStream* stream, MessageArg slot);

// One class's part of a stored record. It moves the parents' parts first, and then the class version. After a
// failure, of those or for a version that is not known, it moves nothing.
class ClassPart {
public:
    ClassPart(MeztorRec& dimension, ClassId classId, ObjectStream* stream, MessageArg slot,
              int versionToWrite, int newestVersion);

    int version() const { return storedVersion; }
    bool wasRead() const { return stream->isReading() && !total.failed(); }
    bool isWriting() const { return !stream->isReading(); }
    int result() const { return total.result(); }
    void fail() { total += -1; }

    template <class... Fields>
    void move(StreamFormat format, Fields... fields) {
        if (!total.failed()) total += hostStreamFields(stream, format, fields...);
    }

    // The first versions kept the template in the class's part, with a text that is of no use any more.
    void moveEarlyTemplate();
    // Later ones keep these fields of the base there.
    void moveTextAndArrowStyle();

    // Completes a record that was read: it gets a text object if it has none and, when it `isOld`, the
    // defaults of the fields that came later.
    void complete(bool isOld);

private:
    MeztorRec& dimension;
    ObjectStream* stream;
    StreamTotal total;
    int storedVersion = -1;
};

} // namespace dimensions
