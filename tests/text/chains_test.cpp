// Random chains of changes on the same text, at ordinary and extreme numbers: after every step the text can
// be stored, its box is finite, and what it stores loads as the same bytes.
#include "host/attributes.h"
#include "tests/text/fixture.h"

#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

namespace {

// Ordinary numbers, numbers near the limits of a text, and numbers that no text takes.
constexpr double kMagnitudes[] = {0.5,
                                  -3,
                                  7.25,
                                  1e10,
                                  -1e12,
                                  2e12,
                                  1e150,
                                  1e300,
                                  -1e308,
                                  0,
                                  std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};

// One chain is a run of random calls to step() on a single text, with faultOf() checking the text
// after each. The parameter seeds the generator, so a failing seed can be run again.
class Chains : public TextTest, public testing::WithParamInterface<unsigned> {
protected:
    double number() { return kMagnitudes[pick(std::size(kMagnitudes))]; }
    // Picks among the first three entries, 0.5, -3 and 7.25, so these must stay at the head of
    // kMagnitudes. number() draws from all twelve, so even an extreme chain gets an ordinary
    // number about one time in four.
    double ordinary() { return kMagnitudes[pick(3)]; }
    // Gives an index from 0 to count - 1. The count must be at least 1, since 0 - 1 would wrap to
    // the largest std::size_t.
    std::size_t pick(std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    }
    Vec3 vector(bool extreme) {
        return extreme ? Vec3{number(), number(), 0} : Vec3{ordinary(), ordinary(), 0};
    }

    // One change, with numbers that are all ordinary or may be extreme; it says what it did.
    std::string step(TextObject* text, bool extreme) {
        const auto value = [&] { return extreme ? number() : ordinary(); };
        // The answers of the calls below are dropped on purpose: a change may be refused, and only
        // the state it leaves is judged, by faultOf(). Cases 0 to 9 have one chance in twelve
        // each, and the default takes 10 and 11.
        switch (pick(12)) {
        case 0: {
            const Matrix4 matrix =
                pick(2) ? scalingMatrix({value(), value(), 1}) : translationMatrix(vector(extreme));
            TextObject* result = nullptr;
            sendMessage(text, CM_TRANSFORM, &matrix, &result, -1);
            return "transform";
        }
        case 1: {
            // The handle is chosen first because the move that follows names none.
            sendMessage(text, CM_SELECT_HANDLE, nullptr, HANDLE_SELECT, static_cast<int>(pick(4)));
            const Vec3 step = vector(extreme);
            sendMessage(text, CM_MOVE_HANDLES, &step, 0, -1);
            return "drag";
        }
        case 2: {
            static const char* keys[] = {"width", "height", "origin.x", "leftMargin", "topMargin"};
            const char* key = keys[pick(std::size(keys))];
            hostSetObjectAttrValue(text, *OwnedValue::name(key), *OwnedValue(value()));
            return key;
        }
        // The sign is taken off, so -3 becomes 3, but in an extreme chain zero, infinity and NaN
        // still get through.
        case 3: setCharAttr(text, "size", std::abs(value())); return "size";
        case 4: setParaAttr(text, pick(2) ? "leftIndent" : "lineSpacing", value()); return "paragraph style";
        case 5: {
            static const char* typed[] = {"ab", "\n", "\b", "x y\n", "\b\b\b"};
            // Half the time the bytes replace the whole text; otherwise they go where earlier
            // steps left the caret, or to the end if the text is not being edited.
            if (pick(2)) hostSelectAllText(text);
            const char* bytes = typed[pick(std::size(typed))];
            hostInsertText(text, bytes, static_cast<int>(std::strlen(bytes)));
            return "typing";
        }
        case 6: {
            // The first axis is random, so the pair need be neither of unit length nor at right
            // angles.
            const Vec3 point = vector(extreme), axes[] = {vector(extreme), {0, 1, 0}};
            textSetAttr(text, TEXT_ATTR_ANCHOR_POINT, &point, TEXT_ATTR_SIZE, std::abs(value()),
                        TEXT_ATTR_AXES, axes, TEXT_ATTR_END);
            return "attribute list";
        }
        case 7: {
            const Owned<TextObject> source = makeBox("p\nq");
            setCharAttr(source.get(), "size", std::abs(value()));
            // A paste is refused unless the text is being edited, and selecting everything starts
            // the edit.
            hostSelectAllText(text);
            hostPasteTextObject(text, source.get());
            return "paste";
        }
        case 8: setCurrentSize(std::abs(value())); return "current size";
        case 9: {
            // The text's own record, which every text of equal style shares.
            StyleRecord* style = nullptr;
            hostGetTextStyle(text, &style);
            setStyleAttr(style, "leftMargin", value());
            return "shared style";
        }
        default:
            hostFinishTextBox(text);
            hostDrawObject(text);
            return "drawing";
        }
    }

    // The key and value live until the message returns; the class is looked up once, at the first
    // call.
    static void setStyleAttr(StyleRecord* style, const char* name, double number) {
        static const ClassId styleClass = hostClassIdByName("style");
        const OwnedValue key = OwnedValue::name(name), value(number);
        hostSendClassMessage(styleClass, CM_SET_ATTR, style, key.get(), value.get(), 0);
    }

    // The size that new and emptied paragraphs take.
    static void setCurrentSize(double size) { setStyleAttr(styleCurrentChar(), "size", size); }

    // All chains of a seed draw from this one generator, so a late chain comes out the same only
    // if those before it are run too.
    std::mt19937 random{GetParam()};
};

// Gives the first fault found, or an empty string. Storing is tried first because the last two
// checks need the stored bytes.
std::string faultOf(TextObject* text) {
    TextObject* slot = text;
    const std::optional<Bytes> bytes = standin::writeStream(
        [&](ObjectStream* stream) { return sendMessage(text, CM_STREAM, stream, &slot); });
    if (!bytes) return "it cannot be stored";
    const Bounds box = boundsOf(text);
    if (!isFinite(box.min) || !isFinite(box.max)) return "its box is not finite";
    const Owned<> read = objectFromBytes(storedBytes(text));
    if (!read) return "what it stores cannot be loaded";
    if (storedBytes(read.get()) != storedBytes(text)) return "once loaded it stores other bytes";
    return {};
}

TEST_P(Chains, LeaveATextThatCanBeStoredAndLoadedAgain) {
    constexpr int kChains = 100, kSteps = 40;
    for (int chain = 0; chain < kChains; ++chain) {
        // Even chains use ordinary numbers and odd ones may use extreme ones, fifty of each.
        const bool extreme = chain % 2 == 1;
        // The current size outlives a text, and a step of the chain before may have changed it.
        setCurrentSize(kSize);
        const Owned<TextObject> text = makeBox("one two\nthree");
        std::string steps;
        for (int index = 0; index < kSteps; ++index) {
            steps += step(text.get(), extreme) + ", ";
            const std::string fault = faultOf(text.get());
            // Stops at the first fault and lists the steps that led there, such as "after
            // transform, drag, ".
            ASSERT_EQ(fault, "") << "after " << steps;
        }
        hostFinishTextBox(text.get());
    }
}

// Each seed is a test of its own, with 100 chains of 40 steps.
INSTANTIATE_TEST_SUITE_P(Seeds, Chains, testing::Values(1u, 2u, 3u, 4u));

} // namespace
