// sdl_message_box_test.cpp -- the sdl host's boxes: which button Return and Escape take, and a box closed by the window manager
#include "host/sdl_message_box.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

using w32::host::MessageBoxRequest;

// Each case gives the request's default and dismissing ids after its buttons; the button whose id
// matches gets the Return or Escape flag, a dismissing id of 0 flags no button, and one button can
// carry both flags OR'd together.
TEST(SdlMessageBox, ReturnTakesTheDefaultAndEscapeTheDismissingButtonOnly)
{
    const struct {
        const char* what;
        MessageBoxRequest box;
        Uint32 flags[3]; // each button's, left to right
    } cases[] = {
        {"Yes/No/Cancel: Return on Yes, Escape on Cancel",
         {"t", "c", 0, 3, {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}}, IDYES, IDCANCEL},
         {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT}},
        {"Yes/No with No the default: Escape does nothing",
         {"t", "c", 0, 2, {{IDYES, "Yes"}, {IDNO, "No"}}, IDNO, 0},
         {0, SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0}},
        {"OK: both keys take it",
         {"t", "c", 0, 1, {{IDOK, "OK"}}, IDOK, IDOK},
         {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Three zeroed entries cover the largest case, so a button SdlBoxButtons skips would read
        // as flags 0.
        SDL_MessageBoxButtonData buttons[3] = {};
        w32::host::SdlBoxButtons(c.box, buttons);
        // Only the first count entries are checked; the unused tail of flags stays 0.
        for (int i = 0; i < c.box.count; ++i) {
            EXPECT_EQ(buttons[i].flags, c.flags[i]) << i;
            EXPECT_EQ(buttons[i].buttonid, c.box.buttons[i].id);
            EXPECT_STREQ(buttons[i].text, c.box.buttons[i].label);
        }
    }
}

// SDL_ShowMessageBox reports failure as a negative status and a box closed without a button as id
// -1, so the negative status wins whatever the id.
TEST(SdlMessageBox, AClosedBoxIsReportedAsClosedNeverAsAButton)
{
    EXPECT_EQ(w32::host::SdlBoxAnswer(0, IDNO), IDNO);
    EXPECT_EQ(w32::host::SdlBoxAnswer(0, -1), w32::host::kBoxClosed) << "the window manager closed it";
    EXPECT_EQ(w32::host::SdlBoxAnswer(-1, IDYES), w32::host::kBoxNotShown) << "SDL could not show it";
}

} // namespace
