// Starting the stand-in once and resetting it around each test, checking that no block or error is left, and
// helpers that store, copy and starve objects.
#include "tests/support/host_test.h"

#include "host/curves.h"
#include "tests/support/scripts.h"

#include <cstdio>
#include <gmock/gmock.h>
#include <random>
#include <utility>

#ifdef _WIN32
#include <thread>
#include <windows.h>
#endif

namespace {

// The list is made at the first call. The ModuleSetUp objects register from the static
// initialisation of other source files, which may run before this file's own, so a plain global
// might not exist yet.
std::vector<void (*)()>& moduleSetUps() {
    static std::vector<void (*)()> setUps;
    return setUps;
}

#ifdef _WIN32
// Under Wine, the first test programs of a run start the desktop together, and a thread that first looks
// while it is half made can never make a message-only window. Fresh threads look until one can, so that the
// main thread's first look finds the desktop whole. Answers false after half a minute.
bool waitForTheDesktop() {
    for (int attempt = 0; attempt < 300; ++attempt, Sleep(100)) {
        bool made = false;
        std::thread([&made] {
            const HWND window =
                CreateWindowA("STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
            // A window can be destroyed only by the thread that made it, so this happens before
            // the thread ends.
            made = window != nullptr && DestroyWindow(window);
        }).join();
        if (made) return true;
    }
    return false;
}
#endif

} // namespace

ModuleSetUp::ModuleSetUp(void (*setUp)()) { moduleSetUps().push_back(setUp); }

void HostTest::SetUp() {
    standin::reset();
    // Counted after the reset, as TearDown counts after its own, so that what the host itself
    // keeps is in both numbers.
    blocksAtStart = standin::liveBlockCount();
}

void HostTest::TearDown() {
    // Unfinished work and internal errors are read before the reset, while the host is still as
    // the test left it.
    EXPECT_EQ(standin::unfinishedWork(), "");
    EXPECT_THAT(takeInternalErrors(), testing::IsEmpty());
    standin::reset();
    EXPECT_LE(standin::liveBlockCount(), blocksAtStart) << "host blocks were left allocated";

    // With an error code, a folder that cannot be removed neither throws nor fails the test.
    std::error_code ignored;
    if (!scratchFolder.empty()) std::filesystem::remove_all(scratchFolder, ignored);
}

std::string HostTest::scratchFile(const std::string& name) {
    while (scratchFolder.empty()) {
        const auto folder =
            std::filesystem::temp_directory_path() / ("orvane-" + std::to_string(std::random_device()()));
        // create_directory answers false where the folder exists already, and the loop then draws
        // another number. Once made, the folder serves every later call of the same test.
        if (std::filesystem::create_directory(folder)) scratchFolder = folder;
    }
    return (scratchFolder / name).generic_string();
}

std::vector<std::string> HostTest::takeInternalErrors() {
    // The exchange leaves the list empty, so TearDown sees only what was reported after the last
    // taking.
    return std::exchange(standin::reports().internalErrors, {});
}

Bytes storedBytes(ObjectHeader* object, int fileFormat) {
    const auto write = [&](ObjectStream* stream) { return hostWriteObject(stream, object); };
    const std::optional<Bytes> bytes = standin::writeStream(write, fileFormat);
    EXPECT_TRUE(bytes) << "the object could not be stored";
    return bytes.value_or(Bytes());
}

Bytes savedFile(const std::string& path) {
    Bytes bytes = readFile(path.c_str()).value_or(Bytes());
    constexpr std::size_t kTimeOfSaving = 8; // seconds since 1970, in eight bytes
    EXPECT_GE(bytes.size(), kTimeOfSaving + sizeof(std::int64_t)) << path;
    // The expectation above does not end the function, so the size is tested again before bytes 8
    // to 15 are zeroed.
    if (bytes.size() >= kTimeOfSaving + sizeof(std::int64_t))
        std::fill_n(bytes.begin() + kTimeOfSaving, sizeof(std::int64_t), 0);
    return bytes;
}

Owned<> objectFromBytes(std::span<const std::uint8_t> bytes, int fileFormat) {
    ObjectHeader* object = nullptr;
    standin::readStream(
        bytes, [&](ObjectStream* stream) { return hostReadObject(stream, &object); }, fileFormat);
    return Owned<>(object);
}

void transformInPlace(ObjectHeader* object, const Matrix4& matrix) {
    ObjectHeader* result = object;
    hostTransformObject(object, matrix, &result, kNoFeedback);
    // The result starts out as the object itself, so a class that refuses and leaves it alone
    // passes too. The answer of the call is not looked at.
    EXPECT_EQ(result, object);
}

testing::AssertionResult storesAndLoadsAlike(ObjectHeader* object) {
    const Bytes stored = storedBytes(object);
    const Owned<> loaded = objectFromBytes(stored);
    if (!loaded) return testing::AssertionFailure() << "the stored object does not load";
    if (storedBytes(loaded.get()) != stored)
        return testing::AssertionFailure() << "it loads stored otherwise";
    // The box is that of the object given, not of the loaded copy.
    const Bounds box = boundsOf(object);
    if (!isFinite(box.min) || !isFinite(box.max))
        return testing::AssertionFailure() << "its box is not finite";
    return testing::AssertionSuccess();
}

double ExtremeNumbers::operator()() {
    static constexpr double kMagnitudes[] = {1, 1e-3, 1e3, 1e150, 1e300, 1.7e308};
    const double sign = random() % 2 ? 1 : -1;
    return sign * kMagnitudes[random() % std::size(kMagnitudes)] *
           std::uniform_real_distribution(0.5, 2.0)(random);
}

Owned<> duplicate(ObjectHeader* object) {
    ObjectHeader* copy = nullptr;
    EXPECT_EQ(hostDuplicateObject(object, &copy), 0);
    return Owned<>(copy);
}

Vec3 pointAt(ObjectHeader* curve, double t) {
    Vec3 point{};
    EXPECT_EQ(hostEvalCurvePoint(curve, t, point), 0);
    return point;
}

namespace {

// What the operation under way may allocate before an allocation is refused, for the life of the operation.
// What work given all memory within it allocates does not count.
class Allowance {
public:
    // The former allowance is kept in `outer`, and the destructor puts it back. Nothing has been
    // used yet, so the first refusal is set to come after `allowed` allocations.
    explicit Allowance(long allowed) : allowed(allowed), outer(std::exchange(underWay, this)) {
        refuseWhatIsLeft();
    }
    ~Allowance() {
        standin::failAllocationAfter(-1);
        underWay = outer;
    }
    // `underWay` holds the address of the living object, so it must not be copied.
    Allowance(const Allowance&) = delete;
    Allowance& operator=(const Allowance&) = delete;

    // This turns false only when the count passes `allowed`, so it relies on the host counting the
    // refused request as well.
    bool gotAll() const { return used() <= allowed; }

    static void grant(const std::function<void()>& work) {
        // While the work runs no allowance is under way, so a grant within a grant just runs its
        // work.
        Allowance* const allowance = std::exchange(underWay, nullptr);
        if (!allowance) return work();
        standin::failAllocationAfter(-1);
        const long before = standin::allocationCount();
        work();
        // Moving the start on by what the work allocated leaves used() as it was. With 5 allowed,
        // 2 used and 10 allocated by the work, 2 are still used, and the refusal is set again
        // after 3 more.
        allowance->start += standin::allocationCount() - before;
        allowance->refuseWhatIsLeft();
        underWay = allowance;
    }

private:
    long used() const { return standin::allocationCount() - start; }
    // Once the count has passed `allowed`, the refusal has been spent, and -1 lets the rest
    // through. With 0 allowed, 0 is passed at first and the first allocation fails; after it 1 is
    // used, and -1 is passed.
    void refuseWhatIsLeft() const { standin::failAllocationAfter(gotAll() ? allowed - used() : -1); }

    static inline Allowance* underWay = nullptr;
    const long allowed;
    long start = standin::allocationCount();
    Allowance* const outer;
};

} // namespace

bool withEachAllocationFailing(const StarvedRun& run) {
    for (long allowed = 0; !testing::Test::HasFailure(); ++allowed) {
        SCOPED_TRACE("allocation " + std::to_string(allowed) + " fails");
        if (run.restore) run.restore();
        // A fatal failure within `restore` returns only from `restore`, so it must be looked for
        // here before the operation works on a half-made drawing.
        if (testing::Test::HasFatalFailure()) return false;
        bool gotAll = false;
        {
            // The block ends the allowance before the check, which thus has all memory. gotAll()
            // must be asked inside it, before anything else allocates.
            const Allowance allowance(allowed);
            run.operation();
            gotAll = allowance.gotAll();
        }
        // The check judges the last run too, the one that got all it asked for.
        if (run.check) run.check();
        if (gotAll) return true;
    }
    return false;
}

void withEachAllocationFailing(const std::function<void()>& action) {
    withEachAllocationFailing({.operation = action});
}

void withAllMemory(const std::function<void()>& work) { Allowance::grant(work); }

Bytes storedDrawing() { return standin::storeDrawing({}).value_or(Bytes{}); }

void restoreAnew(const Bytes& drawing) {
    standin::reset();
    // The assertion leaves only this function. A caller that must not go on has to ask
    // HasFatalFailure(), as withEachAllocationFailing does.
    ASSERT_EQ(standin::restoreDrawing(drawing), std::nullopt) << "the drawing does not load";
}

void expectTheLayersGoWithTheStep(std::string_view step, std::size_t layersAfter,
                                  const std::function<void()>& redone) {
    const std::size_t layersBefore = standin::layers().size();
    // The drawing is stored as bytes at three points, before the step, after it and after the
    // move, each following an aStore. The undos and redos below must land on exactly these.
    outputOf("aStore");
    const Bytes before = storedDrawing();
    outputOf(std::string(step) + " aStore");
    const Bytes made = storedDrawing();
    ASSERT_EQ(standin::layers().size(), layersAfter) << "after " << step;
    // The move takes the object at index 1, so the step must leave at least two objects.
    outputOf("aAll 1 get [1 2] aTranslate aStore");
    const Bytes moved = storedDrawing();
    outputOf("aUndo");
    // Comparing inside EXPECT_TRUE keeps the bytes themselves out of the failure message.
    EXPECT_TRUE(storedDrawing() == made) << "the move undone";
    outputOf("aUndo");
    EXPECT_TRUE(storedDrawing() == before) << "the step undone";
    EXPECT_EQ(standin::layers().size(), layersBefore);
    outputOf("aRedo");
    EXPECT_TRUE(storedDrawing() == made) << "the step redone";
    // Called between the two redos, so it may look at the drawing but must not change it: the next
    // redo has to arrive at `moved`.
    redone();
    outputOf("aRedo");
    EXPECT_TRUE(storedDrawing() == moved) << "the move redone";
    // This comes last, because it resets the host and replaces the drawing whose undo and redo
    // were being followed.
    restoreAnew(moved);
    EXPECT_TRUE(storedDrawing() == moved) << "stored again otherwise";
}

int main(int argc, char** argv) {
#ifdef _WIN32
    // A failure here only warns, so the tests that need no window still run.
    if (!waitForTheDesktop())
        std::fputs("No window can be made: the tests that make one will fail.\n", stderr);
#endif
    testing::InitGoogleMock(&argc, argv);
    standin::start();
    // The host must be started before the modules are set up. They run in the order of
    // registration, which the language leaves open between source files, so no module's set-up may
    // count on another's.
    for (const auto setUp : moduleSetUps()) setUp();
    return RUN_ALL_TESTS();
}
