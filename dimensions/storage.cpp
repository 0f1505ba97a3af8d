// The stored form of the base part of a dimension.
#include "dimensions/storage.h"

#include "common/objects.h"
#include "dimensions/label.h"
#include "dimensions/soundness.h"
#include "host/arrowheads.h"
#include "host/numbers.h"

namespace dimensions {
namespace {

// Each function here serves reading and writing alike, and the stream decides the direction. A
// record's parent part goes first, then a class version, then the fields that this version has.
// The base part adds the text object after its fields, and only a read ends by filling in what the
// stored form lacks. A derived class goes the same way through ClassPart: its constructor deals
// with the parent and the version, the moves follow, and complete() comes last because it works
// from fields already read.
enum BaseVersion : int {
    FIRST_WITH_FIELDS = 2,
    WITH_OLD_HEADER = 3,
    CURRENT_VERSION = 4, // the last whose text is stored without its class
};

// A text is read onto its dimension's layer, so it is written there too, and the drawing is saved again as it
// was.
int streamLabel(MeztorRec& dimension, ObjectStream* stream, int version) {
    ObjectHeader* text = stream->isReading() ? nullptr : dimension.textObject;
    if (text) text->layer = dimension.layer;
    // The older form gets its class by name, since the stream does not hold it. A positive answer
    // is cut to 0, so 12 becomes 0 while -1 stays a failure.
    const int result =
        version <= CURRENT_VERSION
            ? std::min(hostStreamOldObject(hostClassIdByName(kTextClassName), stream, &text), 0)
        : stream->isReading() ? hostReadObject(stream, &text)
                              : hostWriteObject(stream, text);
    if (!stream->isReading()) return result;

    // Owned before it is checked, so that the early return frees a text that is refused. The class
    // must be known before the cast below.
    Owned<> read(text);
    if (result < 0 || !hostIsObjectOfClass(text, kTextClassName)) return -1;
    setLabel(dimension, static_cast<TextObject*>(read.release()));
    return result;
}

void completeBasePart(MeztorRec& dimension, int version) {
    dimension.setFlag(OBJECT_OUT_OF_DATE);
    if (version == WITH_OLD_HEADER) hostFixOldRecord(&dimension);
    if (!dimension.textObject) return;
    textSetAttr(dimension.textObject, TEXT_ATTR_ONE_RUN, 1, TEXT_ATTR_END);
    dimension.textObject->layer = dimension.layer;
}

// The sizes follow from textSize and arrowtype, so both must be set before this is called. A size
// that no float holds becomes a NaN.
void giveOldArrowSizes(MeztorRec& dimension) {
    double length, height, dotSize, datumSize;
    hostGetArrowDefaults(dimension.textSize, dimension.arrowtype, &length, &height, &dotSize, &datumSize);
    dimension.arrowprefwidth = narrowed(length);
    dimension.arrowprefsize = narrowed(height);
    dimension.arrowprefptsize = narrowed(dotSize);
    dimension.arrowprefdtsize = narrowed(datumSize);
}

void giveOldRecordDefaults(MeztorRec& dimension) {
    dimension.tolPrecision = dimension.precision;
    // A mode beyond TEXT_OVER leaves position and orientation as they were read.
    if (const int mode = textModeOf(dimension); mode <= TEXT_OVER) {
        dimension.dimtextpos = mode == TEXT_OVER ? TEXT_ABOVE : TEXT_ON_LINE;
        dimension.dimtextori = mode == TEXT_OVER ? TEXT_OVER : TEXT_HORIZONTAL;
    }
    dimension.setPenWeight(0);
    dimension.zeroFlags = VALUE_TRAILING_ZEROS | TOLERANCE_TRAILING_ZEROS;
    // Leading zeros follow the host's setting at the time of reading, not anything in the record.
    if (hostGetNumberFormatFlags() & NUMBER_LEADING_ZERO)
        dimension.zeroFlags |= VALUE_LEADING_ZERO | TOLERANCE_LEADING_ZERO;
    readLabelSize(dimension);
    giveOldArrowSizes(dimension);
}

} // namespace

int streamBasePart(MeztorRec& dimension, ObjectStream* stream, MessageArg slot) {
    // The early file formats have the version before the parent's part as well.
    if (stream->fileFormat < kCurrentFileFormat)
        hostStreamClassVersion(stream, classIds.meztor, CURRENT_VERSION);
    StreamTotal total;
    total += sendToParent(classIds.meztor, CM_STREAM, &dimension, stream, slot);
    const int version = hostStreamClassVersion(stream, classIds.meztor, CURRENT_VERSION);
    // Going on with -1 would skip the fields, yet still complete the record and answer with the
    // parent's result.
    if (version < 0) return -1;

    if (version >= FIRST_WITH_FIELDS) {
        // A write stores this flag; a read replaces it, and it then tells whether a text follows.
        int hasText = dimension.textObject != nullptr;
        total += hostStreamFields(stream, "Zffbbbbi", &dimension.valueTemplate, &dimension.tolUpperValue,
                                  &dimension.tolLowerValue, &dimension.precision, &dimension.dimstyle,
                                  &dimension.arrowtype, &dimension.rottext, &hasText);
        if (hasText && !total.failed()) total += streamLabel(dimension, stream, version);
    }
    if (stream->isReading() && !total.failed()) completeBasePart(dimension, version);
    return total.result();
}

ClassPart::ClassPart(MeztorRec& dimension, ClassId classId, ObjectStream* stream, MessageArg slot,
                     int versionToWrite, int newestVersion)
    : dimension(dimension), stream(stream) {
    total += sendToParent(classId, CM_STREAM, &dimension, stream, slot);
    if (!total.failed()) storedVersion = hostStreamClassVersion(stream, classId, versionToWrite);
    // With a newest version of 3, a stored 4 is refused, because its fields are unknown here.
    if (storedVersion < 0 || storedVersion > newestVersion) fail();
}

void ClassPart::moveEarlyTemplate() {
    char* unused = nullptr;
    move("SS", &dimension.valueTemplate, &unused);
    hostFreeString(&unused);
}

// The order is that of the stored form, with arrowprefsize before arrowprefwidth, and must keep
// matching the format string.
void ClassPart::moveTextAndArrowStyle() {
    move("bbbbffb", &dimension.dimtextpos, &dimension.dimtextori, &dimension.zeroFlags, &dimension.tolsize,
         &dimension.arrowprefsize, &dimension.arrowprefwidth, &dimension.tolPrecision);
}

void ClassPart::complete(bool isOld) {
    if (!wasRead()) return;
    if (dimension.textObject) {
        if (isOld) giveOldRecordDefaults(dimension);
        return;
    }
    // A record that held no text takes a new dimension's, which does not hang on the drawing's scale.
    setLabel(dimension, makeLabel());
    if (!dimension.textObject) fail();
}

} // namespace dimensions
