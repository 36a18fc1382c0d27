// save_question_test.cpp -- the `Save` keyword's question at closing, in-process: a second close while it is up
#include "app/main_window.h"
#include "landscape/edit_history.h"
#include "landscape/heightmap.h"
#include "shell/recovery.h"
#include "shell/save_command.h"
#include "shell/window_proc.h"
#include "tests/support/display_fixture.h"

#include <w32_layer.h>

#include <gtest/gtest.h>

#include <string>

namespace {

size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

void DispatchAll()
{
    MSG message;
    for (int i = 0; i < 100 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessageA(&message);
}

TEST(SaveQuestion, ASecondCloseWhileTheQuestionIsUpNeitherAsksAgainNorDestroysTheWindow)
{
    ASSERT_EQ(qmtest::OpenTestDisplay(), 0);
    {
        qmtest::LogCapture folder; // a folder of its own for the journal
        saveMode = 1;
        StartSaveMode();
        DispatchAll(); // no journal from before: nothing is offered
        HeightMap[100] = static_cast<uint16_t>(HeightMap[100] + 5);

        // Both closes are queued before the question: the second one is
        // dispatched by the question's own loop.
        PostMessageA(mainWindow, WM_CLOSE, 0, 0);
        PostMessageA(mainWindow, WM_CLOSE, 0, 0);
        w32::AnswerNextMessageBox(IDCANCEL);
        ::testing::internal::CaptureStderr();
        MSG message;
        ASSERT_TRUE(PeekMessageA(&message, mainWindow, WM_CLOSE, WM_CLOSE, PM_REMOVE));
        DispatchMessageA(&message);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(Occurrences(said, "\"Save changes to level.dat?\""), 1u) << said;
        EXPECT_TRUE(IsWindow(mainWindow)) << "Cancel: the editor stays";
        EXPECT_FALSE(PeekMessageA(&message, mainWindow, WM_CLOSE, WM_CLOSE, PM_NOREMOVE))
            << "the second close was taken inside the question";
        EXPECT_TRUE(LevelHistory().Unsaved());

        LevelHistory().Undo();
        RecoveryDiscarded();
        LevelHistory().SetListener(nullptr);
        saveMode = 0;
    }
    qmtest::CloseTestDisplay();
}

} // namespace
