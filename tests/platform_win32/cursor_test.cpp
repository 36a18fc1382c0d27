// cursor_test.cpp -- cursor shape and confinement, icons
#include "recorder.h"

#include "host/host_headless.h"

namespace {

w32::host::HeadlessHost& Host()
{
    return dynamic_cast<w32::host::HeadlessHost&>(w32::host::Current());
}

class CursorTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_NE(CreateRecordedWindow(WS_POPUP, 0, 0, 640, 480), nullptr);
        ShowWindow(window, SW_SHOW);
        Drain();
    }
};

TEST_F(CursorTest, HiddenUntilTheClassCursorIsSetAgain)
{
    SetCursor(nullptr);
    EXPECT_FALSE(Host().CursorVisible());
    // Moving over the client area asks the window (WM_SETCURSOR), and
    // DefWindowProcA puts the class cursor back.
    w32::MoveCursorTo(5, 5);
    Drain();
    EXPECT_TRUE(Host().CursorVisible());

    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_FALSE(Host().CursorVisible());
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_TRUE(Host().CursorVisible());
}

TEST_F(CursorTest, ClipCursorConfinesUntilFreed)
{
    RECT box{100, 100, 200, 150};
    ClipCursor(&box);
    POINT p;
    GetCursorPos(&p);
    EXPECT_TRUE(PtInRect(&box, p)); // pulled inside at once
    SetCursorPos(500, 10);
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 199); // right and bottom are outside the box
    EXPECT_EQ(p.y, 100);
    ClipCursor(nullptr);
    SetCursorPos(500, 10);
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 500);
    SetCursorPos(5000, -3); // never off the desktop
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 1023);
    EXPECT_EQ(p.y, 0);
}

TEST(Icons, ResourceIconsAreFoundById)
{
    static const uint32_t pixels[32 * 32] = {0xFF102030};
    w32::RegisterIconResource(4242, pixels);
    HINSTANCE module = GetModuleHandleA(nullptr);
    EXPECT_NE(LoadIconA(module, MAKEINTRESOURCEA(4242)), nullptr);
    EXPECT_EQ(LoadIconA(module, MAKEINTRESOURCEA(4243)), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
}

} // namespace
