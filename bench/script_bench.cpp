// Words that change the drawing, as a script runs them: each word is one operation, and what it touched is
// tried once at its end. Loading a drawing file and importing one go through a word too.
#include "common/files.h"
#include "common/objects.h"
#include "host/files.h"
#include "host/shapes.h"
#include "standin/orvane/console.h"
#include "standin/orvane/document.h"
#include "standin/orvane/modules.h"
#include "standin/orvane/script/run.h"
#include "standin/orvane/session.h"
#include "standin/orvane/streams.h"
#include "tests/iges/model.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

// The lines of every workload: short diagonals, a hundred to a row.
constexpr Vec3 lineStart(int i) { return {i % 100 * 0.1, i / 100 * 0.1, 0}; }
constexpr Vec3 lineSpan{0.05, 0.05, 0};

void fillWithLines(int count) {
    for (int i = 0; i < count; ++i)
        hostAddObjectToDrawing(hostMakeLineObject(lineStart(i), lineStart(i) + lineSpan), 0);
}

void run(benchmark::State& state, const std::string& script) {
    if (const standin::Outcome outcome = standin::runScript(script, [](std::string_view) {}); !outcome)
        state.SkipWithError(("the script failed: " + outcome.message).c_str());
}

void onLines(benchmark::State& state, const std::string& script) {
    standin::start();
    fillWithLines(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        run(state, script);
        state.PauseTiming();
        standin::closeUndoStep();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    standin::reset();
}

// A word that reads the file at path into an empty drawing, timed without the emptying.
void readIntoEmpty(benchmark::State& state, const std::string& path, std::string_view word) {
    const std::string script = "(" + path + ") " + std::string(word);
    for (auto _ : state) {
        state.PauseTiming();
        standin::reset();
        state.ResumeTiming();
        run(state, script);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    standin::reset();
}

// One word that moves every line.
void moveAllInOneWord(benchmark::State& state) { onLines(state, "aAll [0.5 0] aTranslate"); }

// A word for each line.
void moveEachInItsOwnWord(benchmark::State& state) { onLines(state, "aAll { [0.5 0] aTranslate } forall"); }

void load(benchmark::State& state) {
    standin::start();
    fillWithLines(static_cast<int>(state.range(0)));
    const std::string path = hostGetTempFilePath("timed.orv");
    if (standin::saveDrawing(path)) return state.SkipWithError("the drawing cannot be saved");
    readIntoEmpty(state, path, "aLoad");
}

void importLines(benchmark::State& state) {
    standin::start();
    standin::loadModule("Wentrix");
    Model model;
    for (int i = 0; i < state.range(0); ++i) model.line(lineStart(i), lineStart(i) + lineSpan);
    const std::string path = hostGetTempFilePath("timed.igs");
    if (!writeFile(path.c_str(), bytesOf(model.text())))
        return state.SkipWithError("the file cannot be written");
    readIntoEmpty(state, path, "aImport pop");
}

// Runs the script on a drawing that `setUp` made, with the making a step of its own; each run is one undo
// step.
void inOneStep(benchmark::State& state, const std::string& setUp, const std::string& script) {
    standin::start();
    run(state, setUp);
    standin::closeUndoStep();
    for (auto _ : state) {
        run(state, script);
        state.PauseTiming();
        standin::closeUndoStep();
        state.ResumeTiming();
    }
    standin::reset();
}

// A word for each line made; the drawing is emptied between runs.
void makeEachInItsOwnWord(benchmark::State& state) {
    const std::string script = std::to_string(state.range(0)) + " { [0 0] [0.05 0.05] aLine aInsert } repeat";
    standin::start();
    for (auto _ : state) {
        run(state, script);
        state.PauseTiming();
        standin::reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    standin::reset();
}

// A word and an undo step for each line moved.
void moveEachInItsOwnStep(benchmark::State& state) {
    const std::string lines = std::to_string(state.range(0)) + " { [0 0] [0.05 0.05] aLine aInsert } repeat";
    inOneStep(state, lines, "aAll { [0.5 0] aTranslate aStore } forall");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A word for each line moved, each line twice, all in one undo step: the second move of a line is undone on
// its own should it fail, so the net must know the line as the first move left it.
void moveEachTwiceInOneStep(benchmark::State& state) {
    const std::string lines = std::to_string(state.range(0)) + " { [0 0] [0.05 0.05] aLine aInsert } repeat";
    inOneStep(state, lines, "aAll { [0.5 0] aTranslate } forall aAll { [-0.5 0] aTranslate } forall");
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

// A word for each line given a colour, all in one undo step.
void setEachInItsOwnWord(benchmark::State& state) {
    const std::string lines = std::to_string(state.range(0)) + " { [0 0] [0.05 0.05] aLine aInsert } repeat";
    inOneStep(state, lines,
              "/colour 0 def aAll { /colorno colour aSet /colour colour 1 add 200 mod def } forall");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same with a colour that each line refuses, each in its own undo step: what the word kept goes.
void refuseEachInItsOwnWord(benchmark::State& state) {
    const std::string lines = std::to_string(state.range(0)) + " { [0 0] [0.05 0.05] aLine aInsert } repeat";
    inOneStep(state, lines, "aAll { {/colorno 300 aSet} stopped pop aStore } forall");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One word that gives every line a colour, word after word in the undo step that made the lines, as a script
// that makes a drawing and then works on it does: the step knows each line already.
void setAllInOneWord(benchmark::State& state) {
    standin::start();
    run(state,
        "/L [" + std::to_string(state.range(0)) + " { [0 0] [0.05 0.05] aLine dup aInsert } repeat] def");
    for (auto _ : state) run(state, "L /colorno 3 aSet");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    standin::reset();
}

// 200 moves, each a word, of a line in clumps nested as deep as the argument, all in one undo step.
void moveDeepClumpInOneStep(benchmark::State& state) {
    const std::string clump = "/c [0 0] [1 1] aLine def " + std::to_string(state.range(0)) +
                              " { c aClump /c exch def } repeat c aInsert";
    inOneStep(state, clump, "200 { aAll [0.001 0] aTranslate } repeat");
    state.SetItemsProcessed(state.iterations() * 200);
}

// A linear dimension of the horizontal line at i, made by a word; where the line is named, linked to it.
std::string dimensionOfLine(int i, const char* line = nullptr) {
    const Vec3 start = lineStart(i), end = start + Vec3{lineSpan.x, 0, 0};
    char text[256];
    std::snprintf(text, sizeof text,
                  "[/dimtype 1 /pt0 [%.17g %.17g] /pt1 [%.17g %.17g] /dimoffset 0.02] false 0 aLMeztor ",
                  start.x, start.y, end.x, end.y);
    return line ? text + std::string("dup aInsert ") + line + " aLinkPoints pop " : text;
}

std::string horizontalLine(int i) {
    const Vec3 start = lineStart(i);
    char text[160];
    std::snprintf(text, sizeof text, "[%.17g %.17g] [%.17g %.17g] aLine ", start.x, start.y,
                  start.x + lineSpan.x, start.y);
    return text;
}

// Runs the script on a drawing with dimensions that `setUp` made, as inOneStep does.
void withDimensionsInOneStep(benchmark::State& state, const std::string& setUp, const std::string& script) {
    standin::start();
    if (!standin::loadModule("Meztor")) return state.SkipWithError("the dimensions did not load");
    inOneStep(state, setUp, script);
}

// Each line followed by a dimension of its own, all moved by one word: the dimensions follow as their lines
// move, and again once all has moved.
void moveLinkedPairsInOneWord(benchmark::State& state) {
    std::string pairs;
    for (int i = 0; i < state.range(0); ++i)
        pairs += "/e " + horizontalLine(i) + "def e aInsert " + dimensionOfLine(i, "e");
    withDimensionsInOneStep(state, pairs, "aAll [0.5 0] aTranslate");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One line followed by as many dimensions as the argument, which is moved by a word.
void moveSourceOfMany(benchmark::State& state) {
    std::string followers = "/e " + horizontalLine(0) + "def e aInsert ";
    for (int i = 0; i < state.range(0); ++i) followers += dimensionOfLine(0, "e");
    withDimensionsInOneStep(state, followers, "e [0 0.5] aTranslate");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One line followed by a clump of as many dimensions as the argument, each linked through the clump.
void moveSourceOfClump(benchmark::State& state) {
    std::string clump = "/e " + horizontalLine(0) + "def e aInsert [";
    for (int i = 0; i < state.range(0); ++i) clump += dimensionOfLine(0);
    withDimensionsInOneStep(state, clump + "] aClump dup aInsert e aLinkPoints pop", "e [0 0.5] aTranslate");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A clump of as many lines as the argument, each followed by a dimension of its own linked through the
// clump, which is moved by a word: each dimension refreshes its points from the clump's.
void moveClumpOfSources(benchmark::State& state) {
    std::string lines = "/e [", dimensions;
    for (int i = 0; i < state.range(0); ++i) {
        lines += horizontalLine(i);
        dimensions += dimensionOfLine(i) + "dup aInsert e aLinkPoints pop ";
    }
    withDimensionsInOneStep(state, lines + "] aClump def e aInsert " + dimensions, "e [0 0.5] aTranslate");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The drawing that every build must store unchanged holds an object of each stored class, 26 in all. Read as
// many times over as the argument into one drawing, it makes a large drawing of every class: 840 times is
// 21,840 objects.
std::string everyClassDrawing(benchmark::State& state) {
    standin::start();
    if (!standin::loadAllModules()) state.SkipWithError("the modules did not load");
    run(state,
        std::to_string(state.range(0)) + " { (" PROJECT_ROOT "/tests/system/every_class.orv) aLoad } repeat");
    const std::string path = hostGetTempFilePath("every_class.orv");
    if (standin::saveDrawing(path)) state.SkipWithError("the drawing cannot be saved");
    return path;
}

void loadEveryClass(benchmark::State& state) { readIntoEmpty(state, everyClassDrawing(state), "aLoad"); }

void saveEveryClass(benchmark::State& state) {
    const std::string script = "(" + everyClassDrawing(state) + ") aSave";
    for (auto _ : state) run(state, script);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    standin::reset();
}

// The first save after a load, when what was read with its stored layout is drawn once for the preview.
void saveEveryClassJustLoaded(benchmark::State& state) {
    const std::string load = "(" + everyClassDrawing(state) + ") aLoad";
    const std::string save = "(" + std::string(hostGetTempFilePath("every_class_again.orv")) + ") aSave";
    for (auto _ : state) {
        state.PauseTiming();
        standin::reset();
        run(state, load);
        state.ResumeTiming();
        run(state, save);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    standin::reset();
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
}

void copies(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(84)->Arg(840)->Unit(benchmark::kMillisecond);
}

BENCHMARK(moveAllInOneWord)->Apply(sizes);
BENCHMARK(moveEachInItsOwnWord)->Apply(sizes);
BENCHMARK(load)->Apply(sizes);
BENCHMARK(importLines)->Apply(sizes);
BENCHMARK(makeEachInItsOwnWord)->Arg(2'000)->Unit(benchmark::kMillisecond);
BENCHMARK(moveEachInItsOwnStep)->Arg(2'000)->Unit(benchmark::kMillisecond);
BENCHMARK(moveEachTwiceInOneStep)->Arg(2'000)->Unit(benchmark::kMillisecond);
BENCHMARK(moveLinkedPairsInOneWord)->Apply(sizes);
BENCHMARK(moveSourceOfMany)->Apply(sizes);
BENCHMARK(moveSourceOfClump)->Arg(100)->Arg(1'000)->Unit(benchmark::kMillisecond);
BENCHMARK(moveClumpOfSources)->Arg(100)->Arg(1'000)->Unit(benchmark::kMillisecond);
BENCHMARK(setEachInItsOwnWord)->Arg(2'000)->Unit(benchmark::kMillisecond);
BENCHMARK(refuseEachInItsOwnWord)->Arg(2'000)->Unit(benchmark::kMillisecond);
BENCHMARK(setAllInOneWord)->Arg(2'000)->Unit(benchmark::kMillisecond);
BENCHMARK(moveDeepClumpInOneStep)->Arg(16)->Arg(62)->Unit(benchmark::kMillisecond);
BENCHMARK(loadEveryClass)->Apply(copies);
BENCHMARK(saveEveryClass)->Apply(copies);
BENCHMARK(saveEveryClassJustLoaded)->Apply(copies);

} // namespace
