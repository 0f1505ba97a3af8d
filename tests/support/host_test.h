// The fixture of every test that runs in the stand-in host.
#pragma once

#include "common/files.h"
#include "common/objects.h"
#include "common/vec3.h"
#include "standin/orvane/console.h"
#include "standin/orvane/document.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/session.h"
#include "standin/orvane/streams.h"
#include "tests/support/geometry_checks.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string_view>

// Brings a test program's modules into the host, once, before the first test. Define one at namespace scope:
//     const ModuleSetUp setUp([] { nebrixInit(); });
struct ModuleSetUp {
    explicit ModuleSetUp(void (*setUp)());
};

// Each test starts with an empty document. It fails if it leaves a block allocated or a list or sequence
// open, or if a module has reported an internal error that the test did not take with takeInternalErrors().
class HostTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The path of a file in a folder of the test's own, which is removed afterwards.
    std::string scratchFile(const std::string& name);

    static std::vector<std::string> takeInternalErrors();

private:
    int blocksAtStart = 0;
    std::filesystem::path scratchFolder;
};

// The object as hostWriteObject stores it.
Bytes storedBytes(ObjectHeader* object, int fileFormat = kCurrentFileFormat);

// A drawing file as a save wrote it, but for the time of saving, in which two saves a second apart differ.
Bytes savedFile(const std::string& path);

// The object that hostReadObject makes of the bytes; null when it fails.
Owned<> objectFromBytes(std::span<const std::uint8_t> bytes, int fileFormat = kCurrentFileFormat);

// Transforms the object, which may refuse; the test fails if its class answers with another object.
void transformInPlace(ObjectHeader* object, const Matrix4& matrix);

// Whether the object is stored, loads, and is stored again with the same bytes, and its box is finite: what
// every step of a chain of changes must leave.
testing::AssertionResult storesAndLoadsAlike(ObjectHeader* object);

// Numbers of either sign for chains of changes, ordinary and extreme alike: a magnitude from 1e-3 to the
// largest double, each spread over a factor of four. They draw on the test's own engine, so that one seed
// decides both the numbers and the steps.
struct ExtremeNumbers {
    std::mt19937& random;

    double operator()();
    // A point in the XY plane.
    Vec3 point() { return {(*this)(), (*this)(), 0}; }
};

// A copy made by the object's class.
Owned<> duplicate(ObjectHeader* object);

// The curve's point at t; the test fails when the curve cannot give one.
Vec3 pointAt(ObjectHeader* curve, double t);

// One run of withEachAllocationFailing: `restore` makes anew what `operation` works on, and `check` judges
// what the operation left. Only the operation's allocations are refused; either of the others may be left
// out.
struct StarvedRun {
    std::function<void()> restore;
    std::function<void()> operation;
    std::function<void()> check;
};

// Makes the run again and again, each time with a later allocation of its operation refused (the first, then
// the second...), until a run gets all it asks for or the test fails. Answers whether the last run got all.
bool withEachAllocationFailing(const StarvedRun& run);

// The same for an action that restores and judges what it needs itself, with its allocations counted too.
void withEachAllocationFailing(const std::function<void()>& action);

// Within the operation of a run: `work` gets all the memory it asks for, and none of it counts as the
// operation's, so that an operation in pieces (the selection before each edit of a chain, a look between
// them) is starved in its pieces alone.
void withAllMemory(const std::function<void()>& work);

// The drawing as a save stores it; no bytes where it cannot be stored.
Bytes storedDrawing();

// Resets the host and loads the stored drawing into the empty document, as a run's restore may; the test
// fails fatally where it does not load.
void restoreAnew(const Bytes& drawing);

// Runs a script step that makes layers (an import, a trace), which must leave `layersAfter` layers, then a
// move of the drawing's second object, and checks that the layers go with the step: undo takes the move back,
// then the step with its layers, redo gives each back (`redone` judges the drawing after the step's redo),
// and the drawing is stored and loaded as the same bytes.
void expectTheLayersGoWithTheStep(
    std::string_view step, std::size_t layersAfter, const std::function<void()>& redone = [] {});
