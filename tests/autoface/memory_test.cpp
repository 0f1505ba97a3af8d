// Each allocation is refused in turn: the engine's own, and then the host's.
#include "autoface/core/work_memory.h"
#include "autoface/pipeline.h"
#include "host/curves.h"
#include "tests/autoface/host_fixture.h"

#include <cstdlib>

using namespace wires;

namespace {

// Below zero, nothing is refused. From n >= 0, n allocations succeed and the next one fails.
long allocationsBeforeRefusal = -1;

// Set to 2, the counter goes 2, 1, 0, and the third call is refused and leaves -1. So one setting
// refuses one allocation, and whatever follows it succeeds.
void* allocateUnlessRefused(size_t size) {
    if (allocationsBeforeRefusal >= 0 && allocationsBeforeRefusal-- == 0) return nullptr;
    // malloc(0) may return null, which would pass for a refusal.
    return std::malloc(std::max<size_t>(size, 1));
}

} // namespace

[[gnu::noinline]] void* operator new(size_t size) {
    if (void* block = allocateUnlessRefused(size)) return block;
    throw std::bad_alloc();
}
// This form must answer a refusal with null, since throwing from noexcept would end the program.
[[gnu::noinline]] void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return allocateUnlessRefused(size);
}
// The blocks come from malloc, so both forms of delete must free them.
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, size_t) noexcept { std::free(block); }

namespace {

TEST(WorkMemory, EveryRefusalFailsTheRun) {
    for (long successes = 0;; ++successes) {
        const std::vector<GcRecord*> records = recordsOf(plateWithTwoHoles());
        autoface::Model model({});
        autoface::BuiltFaces built;
        // Set only now, so that the records and the model are built with memory.
        allocationsBeforeRefusal = successes;
        const int status = autoface::runPipeline(model, records, built);
        // Read and switched off in one step, before the assertion can allocate. A counter below
        // zero tells that the refusal was reached; otherwise the run needed no more than
        // `successes` allocations and the loop ends.
        const bool refused = std::exchange(allocationsBeforeRefusal, -1) < 0;
        wfFreAll();
        ASSERT_EQ(status != 0, refused) << successes;
        if (!refused) break;
    }
}

TEST_F(Autoface, AHostWithoutMemoryGivesNoBrokenLoopAndLeavesNothingBehind) {
    withEachAllocationFailing([] {
        const Held<ObjectList> list = listOf(plateWithTwoHoles());
        // The failure can strike while the list is being built, and the faces of a shorter list
        // are not checked.
        const bool whole = membersOf(list.get()).size() == 18;
        const Conversion made(list.get());
        EXPECT_EQ(autoface::liveWorkBlocks(), 0);
        EXPECT_TRUE(made.error == 0 || made.surfaces.empty());
        if (made.error != 0 || !whole) return;
        // The plate's outlines have four curves, and the circle of a hole comes as three.
        for (const Face& face : facesIn(made.surfaces.at(0).get()))
            for (size_t i = 0; i < face.loops.size(); ++i) EXPECT_EQ(face.loops[i].size(), i == 0 ? 4u : 3u);
    });
}

// A curve whose pieces cannot all be made stays whole. Where the host has no memory to find where two curves
// cross, of which it tells, the trim fails rather than leave both whole.
TEST_F(Autoface, ACurveWhosePiecesCannotAllBeMadeStaysWhole) {
    const Held<ObjectList> list = listOf({line(-kX, kX), line(-kY, kY)});
    withEachAllocationFailing([&] {
        // An alert from an earlier round would otherwise count against this one.
        standin::reports().alerts.clear();
        ObjectList* made = nullptr;
        int status = 0;
        zqTrimAlternative(list.get(), &made, &status);
        const Held<ObjectList> trimmed(made);
        double total = 0;
        for (ObjectHeader* curve : membersOf(made)) {
            double length = 0;
            hostMeasureCurve(curve, 0, 1, 1e-9, &length);
            total += length;
        }
        // The lines are 2 long each, so the total is 4 whether they are whole or cut into four
        // pieces of 1. A lost or doubled piece would change it.
        EXPECT_NEAR(total, status == 0 ? 4 : 0, 1e-9);
        EXPECT_TRUE(status == 0 ? standin::reports().alerts.empty() : !made);
    });
}

} // namespace
