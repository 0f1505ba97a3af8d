// Layout, redraw and a keystroke as a text grows tenfold: in paragraphs, in runs, and in the length of one
// word; the life of the short texts that label dimensions, and paragraphs appended one by one, as an import
// of a long text makes them, as their number grows tenfold, at drawing scale 1 and away from it, where a new
// paragraph's style takes the current size divided by the scale; and lines pasted as one paragraph, as their
// number grows tenfold.
#include "common/matrix4.h"
#include "common/script_values.h"
#include "host/drawing.h"
#include "host/streams.h"
#include "host/text_editing.h"
#include "standin/orvane/script/run.h"
#include "standin/orvane/session.h"
#include "standin/orvane/streams.h"
#include "standin/orvane/view/recorder.h"
#include "text/text.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using Filler = void (*)(TextObject& text, int count);

void paragraphs(TextObject& text, int count) {
    for (int i = 0; i < count; ++i) txCreatePara(&text, nullptr, nullptr, "fifteen letters", 15, nullptr, 0);
}

void runs(TextObject& text, int count) {
    const Owned<TextObject> large(textMake(TEXT_ATTR_SIZE, 0.2, TEXT_ATTR_END));
    StyleRecord* const styles[] = {text.paraHead->runs.items[0].style, large->paraHead->runs.items[0].style};
    std::string chars;
    std::vector<StyleRun> all;
    for (int i = 0; i < count; ++i) {
        all.push_back({styles[i % 2], static_cast<std::uint32_t>(chars.size())});
        chars += "one two three ";
    }
    txCreatePara(&text, nullptr, nullptr, chars.data(), static_cast<int>(chars.size()), all.data(), count);
}

void oneWord(TextObject& text, int count) {
    txCreatePara(&text, nullptr, nullptr, std::string(static_cast<std::size_t>(count), 'a').data(), count,
                 nullptr, 0);
}

// Times `work` on an edited text whose caret stands at the start of what `fill` adds.
template <class Work>
void onText(benchmark::State& state, Filler fill, Work work) {
    [[maybe_unused]] static const int started = (standin::start(), textInit());
    const Owned<TextObject> text(textMake(TEXT_ATTR_END));
    text->boxWidth = 3;
    fill(*text, static_cast<int>(state.range(0)));
    hostSelectAllText(text.get());
    hostMoveCaret(text.get(), CARET_RIGHT);
    for (auto _ : state) work(text.get());
}

void layout(benchmark::State& state, Filler fill) { onText(state, fill, hostDrawObject); }

void redraw(benchmark::State& state, Filler fill) {
    onText(state, fill, [](TextObject* text) {
        const standin::Recorder screen;
        hostDrawObject(text);
    });
}

// A key, and the backspace that takes it away again.
void keystrokes(benchmark::State& state, Filler fill, const char* key) {
    onText(state, fill, [&](TextObject* text) {
        const standin::Recorder screen;
        hostInsertText(text, key, 1);
        hostInsertText(text, "\b", 1);
    });
}

// The drawing scale for the length of a row.
class DrawingScale {
public:
    explicit DrawingScale(const char* scale) { set(scale); }
    DrawingScale(const DrawingScale&) = delete;
    DrawingScale& operator=(const DrawingScale&) = delete;
    ~DrawingScale() { set("1"); }

private:
    static void set(const char* scale) {
        standin::runScript(std::string(scale) + " aSetDrawingScale", [](std::string_view) {});
    }
};

// Made, given characters, size and place as a dimension gives them to its value, then stored and read back.
void labels(benchmark::State& state) {
    [[maybe_unused]] static const int started = (standin::start(), textInit());
    const Vec3 axes[] = {{1, 0, 0}, {0, 1, 0}};
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) {
            const Owned<TextObject> text(
                textMake(TEXT_ATTR_ANCHOR_CODE, 0x22u, TEXT_ATTR_ONE_RUN, 1, TEXT_ATTR_END));
            const Vec3 point{i * 0.5, 1, 0};
            textSetAttr(text.get(), TEXT_ATTR_CHARS, "12.5", 4, TEXT_ATTR_END);
            textSetAttr(text.get(), TEXT_ATTR_TRANSFORM, &kIdentityMatrix, TEXT_ATTR_SIZE, 0.18,
                        TEXT_ATTR_END);
            textSetAttr(text.get(), TEXT_ATTR_ANCHOR_POINT, &point, TEXT_ATTR_ANCHOR_CODE, 0x22u,
                        TEXT_ATTR_AXES, axes, TEXT_ATTR_END);
            const Bytes bytes = *standin::writeStream(
                [&](ObjectStream* stream) { return hostWriteObject(stream, text.get()); });
            ObjectHeader* read = nullptr;
            standin::readStream(bytes, [&](ObjectStream* stream) { return hostReadObject(stream, &read); });
            const Owned<> copy(read);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void appendParagraphs(benchmark::State& state) {
    [[maybe_unused]] static const int started = (standin::start(), textInit());
    for (auto _ : state) {
        const Owned<TextObject> text(textMake(TEXT_ATTR_END));
        paragraphs(*text, static_cast<int>(state.range(0)));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Lines of 320 bytes pasted with their single line feeds taken for spaces, as a paste from another program
// takes them: one paragraph, which the edit cuts into as many as the length limit asks for.
void pastedLines(benchmark::State& state) {
    [[maybe_unused]] static const int started = (standin::start(), textInit());
    std::string line;
    for (int word = 0; word < 20; ++word) line += "fifteen letters ";
    line.back() = '\n';
    std::string lines;
    for (int i = 0; i < state.range(0); ++i) lines += line;
    txSetInsFlags(INSERT_REFLOW);
    for (auto _ : state) {
        const Owned<TextObject> text(textMake(TEXT_ATTR_END));
        text->boxWidth = 3;
        hostSelectAllText(text.get());
        const int answer = hostInsertText(text.get(), lines.data(), static_cast<int>(lines.size()));
        hostFinishTextBox(text.get());
        if (answer != 0) state.SkipWithError("the lines were refused");
    }
    txSetInsFlags(INSERT_INTERACTIVE);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}

void atDrawingScale(benchmark::State& state, void (*row)(benchmark::State&), const char* scale) {
    [[maybe_unused]] static const int started = (standin::start(), textInit());
    const DrawingScale drawingScale(scale);
    row(state);
}

} // namespace

BENCHMARK(labels)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(appendParagraphs)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(pastedLines)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(atDrawingScale, labels2, labels, "2")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(atDrawingScale, appendParagraphs2, appendParagraphs, "2")
    ->Arg(3000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(layout, paragraphs, paragraphs)->Arg(200)->Arg(2000);
BENCHMARK_CAPTURE(layout, runs, runs)->Arg(100)->Arg(1000);
BENCHMARK_CAPTURE(layout, oneWord, oneWord)->Arg(3200)->Arg(32000);
BENCHMARK_CAPTURE(redraw, paragraphs, paragraphs)->Arg(200)->Arg(2000);
BENCHMARK_CAPTURE(redraw, runs, runs)->Arg(100)->Arg(1000);
BENCHMARK_CAPTURE(keystrokes, paragraphs, paragraphs, "x")->Arg(200)->Arg(2000);
BENCHMARK_CAPTURE(keystrokes, paragraphBreak, paragraphs, "\n")->Arg(200)->Arg(2000);
BENCHMARK_CAPTURE(keystrokes, runs, runs, "x")->Arg(100)->Arg(1000);
BENCHMARK_CAPTURE(keystrokes, oneWord, oneWord, "x")->Arg(3200)->Arg(32000);
