// After the generic part come the box, the text style, and for each paragraph its style, the carets that
// stand in it (none, as this module writes it), its runs and its characters.
#include "text/storage.h"

#include "common/streams.h"
#include "text/frame.h"
#include "text/layout.h"
#include "text/line_table.h"
#include "text/marks.h"
#include "text/paragraphs.h"
#include "text/selection.h"
#include "text/soundness.h"
#include "text/styles.h"
#include "text/text_class.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace texts {

namespace {

constexpr int kClassVersion = 1;
constexpr int kNoCaret = -1;

struct StoredBox {
    Matrix4 transform;
    double width, height;
    std::uint16_t flags;
    Vec3 anchorPoint;
    int anchorCode;
    int paragraphCount;

    int stream(ObjectStream* stream) {
        return hostStreamFields(stream, "16dxxs3dii", transform.data(), &width, &height, &flags,
                                anchorPoint.data(), &anchorCode, &paragraphCount);
    }
};

struct StoredParagraph {
    int caretA, caretB;
    int runCount;
    int length;

    int stream(ObjectStream* stream) {
        return hostStreamFields(stream, "iiii", &caretA, &caretB, &runCount, &length);
    }
};

// The characters follow a count of their own, which must repeat the paragraph's length.
int streamChars(ObjectStream* stream, char* chars, int length) {
    StreamTotal total;
    int count = length;
    total += hostStreamFields(stream, "i", &count);
    if (count != length) return -1;
    if (length > 0) total += hostStreamFields(stream, "*C", length, chars);
    return total.result();
}

int paragraphCount(const TextObject& text) {
    int count = 0;
    for (const ParaRec* para = text.paraHead; para; para = text.after(para)) ++count;
    return count;
}

// A box beyond the width limit is stored as one without a limit, and one too narrow for the layout, which
// measures in floats, as one of no width, which is what the layout makes of it; an infinite one is damage.
double asStoredWidth(double width) {
    if (!std::isfinite(width)) return width;
    return static_cast<float>(width) == 0 ? 0 : std::min(width, kMaxBoxWidth);
}

// The carets belong to the edit, not to the text, which is read as no text being edited: a text stores none,
// so that it stores the same bytes whether it is edited or not, and once loaded again.
int writeParagraph(const ParaRec& para, ObjectStream* stream) {
    StreamTotal total;
    total += styleWrite(para.paraStyle, stream);
    StoredParagraph stored{kNoCaret, kNoCaret, static_cast<int>(para.runs.count),
                           static_cast<int>(para.length)};
    total += stored.stream(stream);
    for (const StyleRun& run : para.runs.all()) {
        total += styleWrite(run.style, stream);
        int start = static_cast<int>(run.start);
        total += hostStreamFields(stream, "i", &start);
    }
    total += streamChars(stream, para.chars, stored.length);
    return total.result();
}

// Every change keeps a text sound, so this refusal is a last guard.
int writeText(const TextObject& text, ObjectStream* stream) {
    if (!isSound(text)) return -1;
    StoredBox box{.transform = text.transform,
                  .width = text.boxWidth,
                  .height = text.boxHeight,
                  .flags = static_cast<std::uint16_t>(text.textFlags & kLastingFlags),
                  .anchorPoint = text.anchorPoint,
                  .anchorCode = static_cast<std::int16_t>(text.anchorCode),
                  .paragraphCount = paragraphCount(text)};
    StreamTotal total;
    total += box.stream(stream);
    total += styleWrite(text.textStyle, stream);
    for (const ParaRec* para = text.paraHead; para; para = text.after(para))
        total += writeParagraph(*para, stream);
    return total.result();
}

class TextReader {
public:
    TextReader(TextObject& text, ObjectStream* stream) : text_(text), stream_(stream) {}

    // A text that is not sound keeps the box it had, so that it can still be drawn.
    int read() {
        const BoxPlacement before = placementOf(text_);
        discardContents();
        bool complete = readBox();
        for (int index = 0; complete && index < paragraphCount_; ++index) complete = readParagraph();
        internStyles();
        if (complete && isSound(text_)) return total_.result();
        setPlacement(text_, before);
        return -1;
    }

private:
    bool take(int result) { return !(total_ += result).failed(); }

    void discardContents() {
        if (isEdited(text_)) {
            HideSelection(text_);
            edit().caretA = edit().caretB = {};
            invalidateLines(text_);
        }
        freeParagraphs(text_);
    }

    bool readBox() {
        StoredBox box{};
        if (!take(box.stream(stream_)) || box.paragraphCount < 0) return false;
        setPlacement(text_, {box.transform, asStoredWidth(box.width), box.height, box.anchorPoint});
        text_.clear(kKeptFlags);
        // The height is kept as it was stored, so that the text is stored again as it was read.
        text_.set((box.flags & kLastingFlags) | TEXT_UNFITTED);
        text_.anchorCode = static_cast<std::uint16_t>(box.anchorCode);
        paragraphCount_ = box.paragraphCount;

        StyleRef style(styleRead(stream_));
        if (!style) return false;
        styleRelease(text_.textStyle);
        text_.textStyle = style.take();
        return true;
    }

    bool readParagraph() {
        const StyleRef paraStyle(styleRead(stream_));
        StoredParagraph stored{};
        if (!paraStyle || !take(stored.stream(stream_)) || stored.runCount < 0 || stored.length < 0)
            return false;

        std::vector<StyleRef> held;
        std::vector<StyleRun> runs;
        for (int index = 0; index < stored.runCount; ++index) {
            StyleRef read(styleRead(stream_)); // let go of if there is no room to hold it
            const StyleRef& style = held.emplace_back(std::move(read));
            int start = 0;
            if (!style || !take(hostStreamFields(stream_, "i", &start))) return false;
            runs.push_back({style.get(), static_cast<std::uint32_t>(start)});
        }
        std::string chars(static_cast<std::size_t>(stored.length), '\0');
        if (!take(streamChars(stream_, chars.data(), stored.length))) return false;
        // A paragraph stored without runs takes the current character style, which may not fit the scale.
        if (runs.empty() && !currentCharStyleFits()) return false;

        ParaRec& para = addParagraph(text_, nullptr, paraStyle.get(), chars, runs);
        restoreCaret(edit().caretA, para, stored.caretA);
        restoreCaret(edit().caretB, para, stored.caretB);
        return true;
    }

    void restoreCaret(CaretRec& caret, ParaRec& para, int index) const {
        if (!isEdited(text_) || index == kNoCaret) return;
        caret = {.index = static_cast<std::uint32_t>(std::clamp(index, 0, static_cast<int>(para.length))),
                 .para = &para};
    }

    void internStyles() const {
        intern(text_.textStyle);
        for (ParaRec* para = text_.paraHead; para; para = text_.after(para)) {
            intern(para->paraStyle);
            for (StyleRun& run : para->runs.all()) intern(run.style);
        }
    }

    // Interning lets go of the style it is handed even when it runs out of memory, so the slot hands it a
    // reference of its own and keeps the one it holds until the shared style takes its place.
    static void intern(StyleRecord*& slot) {
        styleAddRef(slot);
        StyleRecord* const shared = styleIntern(slot);
        styleRelease(std::exchange(slot, shared));
    }

    TextObject& text_;
    ObjectStream* stream_;
    StreamTotal total_;
    int paragraphCount_ = 0;
};

int streamContents(TextObject& text, ObjectStream* stream, TextObject** slot) {
    styleStreamBegin(stream);
    const ScopeExit endStyles([&] { styleStreamEnd(stream); });
    StreamTotal total;
    total += passToParent(text, CM_STREAM, stream, slot);
    if (!total.failed())
        total += stream->isReading() ? TextReader(text, stream).read() : writeText(text, stream);
    return total.result();
}

void resumeEdit(TextObject& text) {
    keepCaretsInside(text);
    text.set(TEXT_RECORDS_LINES);
    const DrawingSequence sequence;
    drawTextObject(text);
}

} // namespace

int streamText(TextObject* text, ObjectStream* stream, TextObject** slot) {
    if (hostStreamClassVersion(stream, textClassId(), kClassVersion) < 0) return -1;
    if (!text) {
        if (!stream->isReading() || !slot) return -1;
        text = *slot = TextObjectAlloc(nullptr).release();
    }
    const int bytes = streamContents(*text, stream, slot);
    if (stream->isReading() && isEdited(*text)) resumeEdit(*text);
    return bytes;
}

} // namespace texts
