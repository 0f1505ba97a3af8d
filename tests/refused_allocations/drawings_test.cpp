// Drawings of the document and to a device context begun without memory, each allocation of the program's own
// refused in turn: a drawing is begun whole, or begun with nothing drawn in it, after the host's alert;
// either way its end ends it, and the same drawing begun again with memory draws what it always draws.
#include "common/objects.h"
#include "host/drawing.h"
#include "host/view.h"
#include "standin/orvane/document.h"
#include "standin/orvane/modules.h"
#include "standin/orvane/session.h"
#include "standin/orvane/view/recorder.h"
#include "standin/orvane/view/views.h"
#include "tests/refused_allocations/refused_allocations.h"
#include "tests/support/host_test.h"
#include "tests/support/scripts.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

const ModuleSetUp setUp([] { ASSERT_TRUE(standin::loadModule("Meztor")); });

class DrawingsWithoutMemory : public HostTest {};

enum class Begin { OfDocument, ToDC };

constexpr ViewRecord kAsked{kViewForExport, {}, {0, 0, 400, 300}};
constexpr PixelRect kDeviceArea{0, 0, 300, 200};
constexpr double kPageOrigin[2] = {0, 0};

// What a run of the drawing left: the window's picture of what reached it and its count of marks, and whether
// an allocation was refused as it began.
struct Drawn {
    standin::Image image;
    std::size_t marks;
    bool refused;
};

// Holds `held` drawings of the document open, begins the drawings with allocation `refusedAt` (from 0)
// refused, then, with all memory, draws each object of the drawing, and the document in the innermost drawing
// of it, and ends them all, innermost first.
Drawn drawWith(const std::vector<Begin>& begins, std::size_t held, long refusedAt) {
    std::vector<void*> holding;
    for (std::size_t i = 0; i < held; ++i) holding.push_back(hostBeginDocDraw(0, kAsked));
    const std::vector<ObjectHeader*> objects = standin::drawingObjects();
    const standin::Recorder recorder;
    std::vector<void*> handles;
    handles.reserve(begins.size());
    refuseAllocationAfter(refusedAt);
    for (const Begin begin : begins) {
        if (begin == Begin::OfDocument) {
            handles.push_back(hostBeginDocDraw(0, kAsked));
        } else {
            hostBeginDrawToDC(nullptr, kPageOrigin, kDeviceArea);
            handles.push_back(nullptr);
        }
    }
    refuseAllocationAfter(-1);
    const bool refused = wasAllocationRefused();
    for (ObjectHeader* object : objects) hostDrawObject(object);
    for (auto handle = handles.rbegin(); handle != handles.rend(); ++handle)
        if (*handle) {
            hostDrawDocument(*handle, hostGetCurrentDocument(), kAsked, 400, 300, 0);
            break;
        }
    for (auto handle = handles.rbegin(); handle != handles.rend(); ++handle) {
        if (*handle)
            EXPECT_EQ(hostEndDocDraw(*handle), 0);
        else
            hostEndDrawToDC();
    }
    for (auto handle = holding.rbegin(); handle != holding.rend(); ++handle)
        EXPECT_EQ(hostEndDocDraw(*handle), 0);
    return {recorder.image(), recorder.marks().size(), refused};
}

// Each begin in turn is the first to take a place on a new page of the temporary views' places, after as many
// drawings held open as the rest of the page needs. For the first begin none is held: it is the first drawing
// since the host was reset, so that the list of drawings under way has no room for it yet either. Each run
// starts from the same drawing of a line and a dimension and ends with every view and drawing ended, no
// exception out of the host and no mistake told. A run whose beginning was refused an allocation paints
// nothing, after the alert; then the same drawing with all memory draws as its twin, which had all memory
// from the start, and leaves the drawing with the same bytes.
TEST_F(DrawingsWithoutMemory, ADrawingIsBegunWholeOrDrawsNothingAndEndsEitherWay) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    constexpr const char* kDrawing =
        "[-1 0] [1 0] aLine aInsert [/dimtype 1 /pt0 [0 0] /pt1 [6 0]] false 0 aLMeztor aInsert";
    const struct {
        const char* name;
        std::vector<Begin> begins;
    } drawings[] = {
        {"of the document", {Begin::OfDocument}},
        {"to a device context", {Begin::ToDC}},
        {"to a device context within one of the document", {Begin::OfDocument, Begin::ToDC}},
        {"of the document within one to a device context", {Begin::ToDC, Begin::OfDocument}},
    };
    constexpr std::size_t kViewsPerPage = standin::Places::kPageSize / 512; // a temporary view's place
    for (const auto& [name, begins] : drawings) {
        for (std::size_t crossing = 0; crossing < begins.size(); ++crossing) {
            SCOPED_TRACE(std::string("a drawing ") + name + ", begin " + std::to_string(crossing) +
                         " on a new page");
            const std::size_t held = (kViewsPerPage - crossing) % kViewsPerPage;
            const auto run = [&](long refusedAt) {
                standin::viewPlaces().passOverTo(0);
                return drawWith(begins, held, refusedAt);
            };
            standin::reset();
            outputOf(kDrawing);
            const Drawn twin = run(-1);
            const Bytes twinBytes = standin::storeDrawing({}).value_or(Bytes{});
            ASSERT_GT(twin.image.ink(), 0);
            const ViewRecord* window = hostGetCurrentView();
            for (long refusedAt = 0;; ++refusedAt) {
                SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
                standin::reset();
                outputOf(kDrawing);
                standin::reports().alerts.clear();
                bool refused = false;
                try {
                    const Drawn drawn = run(refusedAt);
                    refused = drawn.refused;
                    if (refused) {
                        EXPECT_THAT(standin::reports().alerts,
                                    testing::ElementsAre("There is not enough memory."));
                        EXPECT_EQ(drawn.marks, 0u);
                    } else {
                        EXPECT_EQ(drawn.image, twin.image);
                    }
                    EXPECT_EQ(hostGetCurrentView(), window);
                    EXPECT_EQ(standin::unfinishedWork(), "");
                    EXPECT_THAT(takeInternalErrors(), testing::IsEmpty());
                    const Drawn again = run(-1);
                    EXPECT_EQ(again.image, twin.image);
                    EXPECT_EQ(again.marks, twin.marks);
                    EXPECT_EQ(standin::storeDrawing({}).value_or(Bytes{}), twinBytes);
                } catch (const std::exception& escaped) {
                    refuseAllocationAfter(-1);
                    ADD_FAILURE() << escaped.what() << " left the host";
                }
                if (!refused || HasFailure()) break;
            }
        }
    }
    standin::reset();
}

// A drawing that the list had no room for is the innermost: one begun within it, with memory or not, is not
// listed either, and paints nothing; the next end of either kind ends it, and an end that names a listed
// drawing, or one that has ended, before it began or within it, is refused while it is under way. Whatever
// the order, every drawing can be ended, and one that is not is told of.
TEST_F(DrawingsWithoutMemory, ADrawingThatCouldNotBeListedIsEndedByTheNextEnd) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    // Drawings begun and ended in the order that `steps` gives, as a plug-in would: D and T begin a drawing
    // of the document and one to a device context, d and t the same where the list of drawings has no room
    // for it; e ends the newest drawing of the document not yet ended, f a drawing to a device context, and x
    // draws the document in the newest; s and y end, and draw the document in, the one that e ended last.
    // Answers the mistakes told, each with its end's answer.
    const auto runSteps = [](std::string_view steps) {
        std::vector<void*> ofDocument;
        ofDocument.reserve(steps.size()); // a begin within an unlisted drawing asks for no memory of its own
        void* ended = nullptr;
        std::vector<std::string> told;
        for (const char step : steps) {
            refuseAllocationAfter(step == 'd' || step == 't' ? 0 : -1);
            if (step == 'D' || step == 'd') ofDocument.push_back(hostBeginDocDraw(0, kAsked));
            if (step == 'T' || step == 't') hostBeginDrawToDC(nullptr, kPageOrigin, kDeviceArea);
            refuseAllocationAfter(-1);
            if (step == 'x')
                hostDrawDocument(ofDocument.back(), hostGetCurrentDocument(), kAsked, 400, 300, 0);
            if (step == 'f') hostEndDrawToDC();
            if (step == 'y') hostDrawDocument(ended, hostGetCurrentDocument(), kAsked, 400, 300, 0);
            if (step == 'e' || step == 's') {
                const int answer = hostEndDocDraw(step == 'e' ? ofDocument.back() : ended);
                if (answer == 0 && step == 'e') {
                    ended = ofDocument.back();
                    ofDocument.pop_back();
                }
                told.push_back(std::to_string(answer));
            }
            for (const std::string& mistake : takeInternalErrors()) told.push_back(mistake);
        }
        return told;
    };
    const struct {
        const char* steps;
        std::vector<std::string> told;
    } cases[] = {
        {"tDxef", {"0"}},
        {"dTxfe", {"0"}},
        {"DtDxefe", {"0", "0"}},
        {"Dtefe",
         {std::to_string(ERR_FAILED), "hostEndDocDraw is given a drawing begun before the one under way",
          "0"}},
        {"Tdfef", {std::to_string(ERR_FAILED), "hostEndDocDraw is given a handle of no drawing under way"}},
        {"DeTtysff",
         {"0", "hostDrawDocument is given a handle of no drawing under way", std::to_string(ERR_FAILED),
          "hostEndDocDraw is given a handle of no drawing under way"}},
        {"tdeysf",
         {"0", "hostDrawDocument is given a handle of no drawing under way", std::to_string(ERR_FAILED),
          "hostEndDocDraw is given a handle of no drawing under way"}},
        {"ddesxe",
         {"0", std::to_string(ERR_FAILED), "hostEndDocDraw is given a handle of no drawing under way", "0"}},
    };
    for (const auto& [steps, told] : cases) {
        SCOPED_TRACE(steps);
        standin::reset();
        outputOf("[-1 0] [1 0] aLine aInsert");
        standin::reports().alerts.clear();
        const standin::Recorder recorder;
        EXPECT_EQ(runSteps(steps), told);
        EXPECT_THAT(standin::reports().alerts, testing::ElementsAre("There is not enough memory."));
        EXPECT_THAT(recorder.marks(), testing::IsEmpty());
        EXPECT_EQ(standin::unfinishedWork(), "");
    }
    standin::reset();
    runSteps("t");
    EXPECT_EQ(standin::unfinishedWork(), "A drawing begun without memory was not ended.\n");
    EXPECT_THAT(runSteps("f"), testing::IsEmpty());
    EXPECT_EQ(standin::unfinishedWork(), "");

    // Unlisted drawings 100 deep, more than are kept, each of them ended by its own handle; one that has
    // ended is refused while those kept are under way.
    standin::reset();
    const std::string deep = std::string(100, 'd') + std::string(99, 'e');
    std::vector<std::string> told(99, "0");
    told.insert(told.end(), {std::to_string(ERR_FAILED),
                             "hostEndDocDraw is given a handle of no drawing under way", "0"});
    EXPECT_EQ(runSteps(deep + "se"), told);
    EXPECT_EQ(standin::unfinishedWork(), "");

    // A handle that a plug-in makes up, small or near one that it was given, ends nothing.
    standin::reset();
    std::vector<void*> given;
    given.reserve(3);
    given.push_back(hostBeginDocDraw(0, kAsked));
    for (int unlisted = 0; unlisted < 2; ++unlisted) {
        refuseAllocationAfter(0);
        given.push_back(hostBeginDocDraw(0, kAsked));
        refuseAllocationAfter(-1);
    }
    for (std::uintptr_t offset = 1; offset <= 64; ++offset) {
        std::vector<void*> madeUp{reinterpret_cast<void*>(offset)};
        for (void* handle : given) {
            madeUp.push_back(static_cast<char*>(handle) + offset);
            madeUp.push_back(static_cast<char*>(handle) - offset);
        }
        for (void* handle : madeUp) {
            EXPECT_EQ(hostEndDocDraw(handle), ERR_FAILED) << handle;
            EXPECT_THAT(takeInternalErrors(),
                        testing::ElementsAre("hostEndDocDraw is given a handle of no drawing under way"));
        }
    }
    for (auto handle = given.rbegin(); handle != given.rend(); ++handle)
        EXPECT_EQ(hostEndDocDraw(*handle), 0);
    EXPECT_EQ(standin::unfinishedWork(), "");
    standin::reset();
}

// A drawing of a page that could not be listed is still a page to what asks, from its begin to its end, and
// so is any drawing within it; what was asked before it answers again once it ends, by an end of either kind.
TEST_F(DrawingsWithoutMemory, APageThatCouldNotBeListedIsStillDrawnAsAPage) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    // P and D begin a drawing of a page and of the window, T one to a device context; p, d and t the same
    // where the list of drawings has no room for it. e ends the newest drawing of the document, f one to a
    // device context. Answers, after each step, whether a page is being drawn: 1 or 0.
    const auto runSteps = [](std::string_view steps) {
        std::vector<void*> ofDocument;
        ofDocument.reserve(steps.size());
        std::string printing;
        printing.reserve(steps.size());
        for (const char step : steps) {
            refuseAllocationAfter(std::islower(step) && step != 'e' && step != 'f' ? 0 : -1);
            if (step == 'P' || step == 'p') ofDocument.push_back(hostBeginDocDraw(kPrintWindow, kAsked));
            if (step == 'D' || step == 'd') ofDocument.push_back(hostBeginDocDraw(0, kAsked));
            if (step == 'T' || step == 't') hostBeginDrawToDC(nullptr, kPageOrigin, kDeviceArea);
            refuseAllocationAfter(-1);
            if (step == 'e') {
                EXPECT_EQ(hostEndDocDraw(ofDocument.back()), 0);
                ofDocument.pop_back();
            }
            if (step == 'f') hostEndDrawToDC();
            void* window = nullptr;
            hostGetDrawTarget(&window, nullptr);
            EXPECT_EQ(window == reinterpret_cast<void*>(kPrintWindow), hostIsPrinterOutput() != 0);
            printing += hostIsPrinterOutput() ? '1' : '0';
        }
        return printing;
    };
    const struct {
        const char* steps;
        const char* printing;
    } cases[] = {
        {"pe", "10"},         {"pf", "10"},         {"Dpee", "0100"},         {"Ptfe", "1110"},
        {"tpff", "0100"},     {"pdee", "1110"},     {"Ppee", "1110"},         {"Tpdeff", "011100"},
        {"PDpeee", "101010"}, {"DPdeee", "011100"}, {"ptTdeffe", "11111110"},
    };
    for (const auto& [steps, printing] : cases) {
        SCOPED_TRACE(steps);
        standin::reset();
        outputOf("[-1 0] [1 0] aLine aInsert");
        EXPECT_EQ(runSteps(steps), printing);
        EXPECT_EQ(standin::unfinishedWork(), "");
        EXPECT_THAT(takeInternalErrors(), testing::IsEmpty());
    }
    standin::reset();
}

// The document drawn in a drawing of it within one to a device context, each allocation of the drawing
// refused in turn: no exception leaves the host, the user is told, both drawings end, and the same drawing
// with all memory then paints what its twin painted.
TEST_F(DrawingsWithoutMemory, TheDocumentDrawnWithoutMemoryLeavesItsDrawingsToEnd) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    const auto run = [](long refusedAt) {
        const standin::Recorder recorder;
        void* drawing = hostBeginDocDraw(0, kAsked);
        hostBeginDrawToDC(nullptr, kPageOrigin, kDeviceArea);
        refuseAllocationAfter(refusedAt);
        try {
            hostDrawDocument(drawing, hostGetCurrentDocument(), kAsked, 400, 300, 0);
        } catch (const std::exception& escaped) {
            ADD_FAILURE() << escaped.what() << " left the host";
        }
        refuseAllocationAfter(-1);
        hostEndDrawToDC();
        EXPECT_EQ(hostEndDocDraw(drawing), 0);
        return Drawn{recorder.image(), recorder.marks().size(), wasAllocationRefused()};
    };
    const auto start = [] {
        standin::reset();
        outputOf("[-1 0] [1 0] aLine aInsert [/dimtype 1 /pt0 [0 0] /pt1 [6 0]] false 0 aLMeztor aInsert");
    };
    start();
    const Drawn twin = run(-1);
    ASSERT_GT(twin.image.ink(), 0);
    for (long refusedAt = 0;; ++refusedAt) {
        SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
        start();
        const ViewRecord* window = hostGetCurrentView();
        standin::reports().alerts.clear();
        const bool refused = run(refusedAt).refused;
        if (refused) {
            EXPECT_THAT(standin::reports().alerts, testing::Contains("There is not enough memory."));
        }
        EXPECT_EQ(hostGetCurrentView(), window);
        EXPECT_EQ(standin::unfinishedWork(), "");
        EXPECT_THAT(takeInternalErrors(), testing::IsEmpty());
        const Drawn again = run(-1);
        EXPECT_EQ(again.image, twin.image);
        EXPECT_EQ(again.marks, twin.marks);
        if (!refused || HasFailure()) break;
    }
    standin::reset();
}

// A plug-in's drawing calls without memory: pen sequences and drawing transforms begun within each other, the
// objects of the drawing drawn in them (a host class, a plug-in's, and a clump whose members are drawn in
// turn), then ended, with a line drawn after each end. With each allocation refused in turn, no exception
// leaves the host and the user is told once; a line drawn after an end that could not put back what its pair
// began with is not painted until the outermost pair that could not be kept ends, and each line painted is
// the twin's, in the pen and place that the ends put back; the last is always painted, and nothing is left
// open.
TEST_F(DrawingsWithoutMemory, APlugInsDrawingCallsTellOfALackOfMemoryAndEndAsBegun) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    constexpr Matrix4 kShift{{1, 0, 0, 5, 0, 1, 0, 7, 0, 0, 1, 0, 0, 0, 0, 1}};
    const auto line = [] {
        hostMovePenTo({0, 0, 0});
        hostDrawLineTo({1, 0, 0});
    };
    // The marks of the lines drawn once each end has put back what it began with.
    const auto run = [&](long refusedAt) {
        const std::vector<ObjectHeader*> objects = standin::drawingObjects();
        const standin::Recorder recorder;
        hostSetPenColor(2);
        refuseAllocationAfter(refusedAt);
        try {
            hostBeginDrawing();
            hostSetPenColor(3);
            hostPushTransform();
            hostSetTransform(kShift);
            for (ObjectHeader* object : objects) hostDrawObject(object);
            line();
            hostDrawArc({1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1});
            hostBeginCurvePath(0, {10, 10, 0});
            hostDrawBezierTo({20, 10, 0}, {20, 20, 0}, {10, 20, 0});
            hostDrawMarker({0, 0, 0}, kMarkerCross);
            hostDrawDeviceShape(kShapeFrame, {10, 10, 20, 20});
            hostLineToDevice(30, 30);
            hostBeginDrawing();
            hostPushTransform();
            hostSetPenColor(5);
            hostSetTransform(kShift);
            hostPopTransform();
            hostEndDrawing();
        } catch (const std::exception& escaped) {
            refuseAllocationAfter(-1);
            ADD_FAILURE() << escaped.what() << " left the host";
        }
        refuseAllocationAfter(-1);
        const bool refused = wasAllocationRefused();
        const std::size_t drawn = recorder.marks().size();
        line();
        hostPopTransform();
        line();
        hostEndDrawing();
        line();
        const std::vector<standin::Mark> after(recorder.marks().begin() + static_cast<std::ptrdiff_t>(drawn),
                                               recorder.marks().end());
        return std::pair(after, refused);
    };
    const auto start = [] {
        standin::reset();
        outputOf("[-1 0] [1 0] aLine aInsert [/dimtype 1 /pt0 [0 0] /pt1 [6 0]] false 0 aLMeztor aInsert "
                 "[[0 2] [1 3] aLine [0 3] [1 2] aLine] aClump aInsert");
        standin::reports().alerts.clear();
    };
    start();
    const auto [twin, twinRefused] = run(-1);
    ASSERT_EQ(twin.size(), 3u);
    const auto penAndEnds = [](const std::vector<standin::Mark>& marks) {
        std::vector<std::pair<int, std::vector<Vec3>>> seen;
        for (const standin::Mark& mark : marks) seen.emplace_back(mark.pen.color, mark.world);
        return seen;
    };
    ASSERT_EQ(penAndEnds(twin),
              (std::vector<std::pair<int, std::vector<Vec3>>>{
                  {3, {{5, 7, 0}, {6, 7, 0}}}, {3, {{0, 0, 0}, {1, 0, 0}}}, {2, {{0, 0, 0}, {1, 0, 0}}}}));
    for (long refusedAt = 0;; ++refusedAt) {
        SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
        start();
        const auto [after, refused] = run(refusedAt);
        if (refused) {
            ASSERT_FALSE(after.empty());
            const auto twinSeen = penAndEnds(twin);
            EXPECT_EQ(penAndEnds(after),
                      decltype(twinSeen)(twinSeen.end() - static_cast<std::ptrdiff_t>(
                                                              std::min(after.size(), twinSeen.size())),
                                         twinSeen.end()));
        } else {
            EXPECT_EQ(penAndEnds(after), penAndEnds(twin));
        }
        if (refused) {
            EXPECT_THAT(standin::reports().alerts, testing::ElementsAre("There is not enough memory."));
        } else {
            EXPECT_THAT(standin::reports().alerts, testing::IsEmpty());
        }
        EXPECT_EQ(standin::unfinishedWork(), "");
        EXPECT_THAT(takeInternalErrors(), testing::IsEmpty());
        if (!refused || HasFailure()) break;
    }
    standin::reset();
}

} // namespace
