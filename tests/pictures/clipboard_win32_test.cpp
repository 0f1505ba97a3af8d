// Copy and paste, with a second process on the other side of the clipboard.
#include "host/text_editing.h"
#include "host/tracking.h"
#include "standin/orvane/system.h"
#include "tests/pictures/fixture.h"
#include "text/text.h"

#include <windows.h>

namespace {

class Clipboard : public PictureTest {
protected:
    // The clipboard's owner is sent messages meanwhile.
    static void runPeer(const std::string& arguments) {
        std::string command = '"' + standin::programFolder() + "clipboard_peer.exe\" " + arguments;
        STARTUPINFOA startup{sizeof startup};
        PROCESS_INFORMATION peer{};
        // Wine can fail to start a process while the machine is busy with the other tests, so it is asked
        // again after a pause; the peer program itself is never run twice.
        bool started = false;
        for (int attempt = 0; attempt < 3 && !started; ++attempt) {
            if (attempt > 0) Sleep(500);
            started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                     &startup, &peer);
        }
        ASSERT_TRUE(started) << "the peer program could not be started, error " << GetLastError();
        for (MSG message; MsgWaitForMultipleObjects(1, &peer.hProcess, FALSE, INFINITE, QS_SENDMESSAGE) ==
                          WAIT_OBJECT_0 + 1;)
            PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
        CloseHandle(peer.hThread);
        CloseHandle(peer.hProcess);
        standin::endCommand();
    }

    std::string seenByPeer() {
        runPeer("read \"" + scratchFile("seen") + '"');
        return std::string(textOf(contentOf("seen")));
    }

    static std::string charactersOf(ObjectHeader* text) {
        char* chars = nullptr;
        int length = 0;
        hostGetTextChars(text, &chars, &length, 0);
        const HostBlock<char[]> owner(chars);
        return {chars, chars + length};
    }

    static bool canPaste() { return hostGetEditFlags() & kEditCanPaste; }
};

TEST_F(Clipboard, AnotherProgramGetsAMetafileAndUpToASizeABitmap) {
    const Matrix4 view = *hostGetViewMatrix();
    outputOf("[20 20] [21 19.5] aLine dup /colorno 1 aSet aObjScratchCopy");
    EXPECT_EQ(seenByPeer(), "metafile 7 2540 1270;bitmap 105 57 0000ff ffffff;");
    EXPECT_EQ(*hostGetViewMatrix(), view);

    outputOf("[0 0] 128 aZoom [0 0] [3991.5 128 div 0] aLine aObjScratchCopy");
    EXPECT_THAT(seenByPeer(), testing::HasSubstr("bitmap 4001 9"));
    outputOf("[0 0] [3992.5 128 div 0] aLine aObjScratchCopy");
    EXPECT_THAT(seenByPeer(),
                testing::AllOf(testing::StartsWith("metafile"), testing::Not(testing::HasSubstr("bitmap"))));
}

TEST_F(Clipboard, OwnContentCascadesFromTheCentre) {
    for (int copies = 0; copies < 2; ++copies) {
        outputOf("[20 20 3] [22 21 3] aLine dup aObjScratchCopy [9 9 9] aTranslate");
        for (int pastes = 0; pastes < 3; ++pastes) {
            const Vec3 centre = Vec3{5, -4, 0} * pastes / 96, half{1, 0.5, 0};
            EXPECT_TRUE(boundsAreNear(boundsOf(objectFrom<ObjectHeader>("aObjScratchPaste").get()),
                                      {centre - half, centre + half}));
        }
    }
    EXPECT_TRUE(canPaste());
    runPeer("empty");
    EXPECT_FALSE(canPaste());
    EXPECT_EQ(resultOf("aObjScratchPaste"), "null");
    runPeer("text");
    hostSetEditFlags(0);
    outputOf("aPasteMenu");
    EXPECT_TRUE(canPaste());
}

TEST_F(Clipboard, WhatAnotherProgramSuppliesBecomesAnObject) {
    outputOf("[0 0] [1 1] aLine aObjScratchCopy");
    runPeer("bitmap");
    EXPECT_TRUE(hasCorners(*objectFrom("aObjScratchPaste dup aInsert"), rectangle(-0.5, 0.25, 0.5, -0.25)));
    EXPECT_EQ(standin::renderView().at(400, 300), 0xFF0000u);

    for (const auto& [extent, inches] : {std::pair{"5080", 2.0}, {"0", 4.0}, {"-3", 4.0}}) {
        runPeer(std::string("metafile ") + extent);
        EXPECT_NEAR(realAttribute(objectFrom("aObjScratchPaste").get(), "height").value(), inches, 1e-12);
    }
    runPeer("text");
    EXPECT_EQ(charactersOf(objectFrom<ObjectHeader>("aObjScratchPaste").get()), "one\ntwo");
}

TEST_F(Clipboard, TextGoesOutAndComesInWhileItIsEdited) {
    EXPECT_EQ(outcomeOf("aTextScratchPaste").status, OP_FAILED);
    ObjectList* list = nullptr;
    const Held<> text(txMakeTextBox("abc", 3, 7, 1, {}, &list));
    hostInsertObjectList(list);
    outputOf("aAll 400 300 aTextSetSel aTextAllSel aTextScratchCopy aTextScratchPaste aTextScratchPaste");
    EXPECT_EQ(charactersOf(text.get()), "abc\nabc\n"); // a selection of everything has the paragraph's end
    EXPECT_EQ(seenByPeer(), "text abc\n;");

    runPeer("text");
    outputOf("aTextScratchPaste aTextClrSel");
    EXPECT_EQ(charactersOf(text.get()), "abc\nabc\none\ntwo");
}

} // namespace
