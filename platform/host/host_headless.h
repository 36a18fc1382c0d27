// host_headless.h -- the headless host: virtual desktop, cursor, clock and session script
//
// No display at all. The desktop is W32_DESKTOP (default 1024x768); the
// cursor and GetTickCount are virtual; input comes from a session script
// (W32_SCRIPT, when the program runs) or from the tests through w32_layer.h.
// Every present is kept for screenshots and moves the clock on by the step.
#pragma once

#include "host/host.h"
#include "host/session_script.h"

#include <deque>
#include <string>
#include <vector>

namespace w32::host {

// Scripted gestures in a message box besides its buttons (`answer escape`,
// `answer close`); the same values as w32::kAnswerEscape and w32::kAnswerClose.
constexpr int kAnswerEscape = -2;
constexpr int kAnswerClose = -3;

class HeadlessHost : public Host {
public:
    // scripted: run `script` (the program's session); otherwise the tests drive it.
    HeadlessHost(int desktopWidth, int desktopHeight, bool scripted, std::vector<ScriptCommand> script,
                 std::string scriptName);

    const char* Name() const override { return "headless"; }
    void DesktopSize(int* width, int* height) override;
    bool OpenWindow(const char* title) override;
    void CloseWindow() override;
    void SetWindowFrame(const WindowFrame& frame) override;
    void SetIcon(const uint32_t* argb32x32) override;
    void SetTitle(const char* title) override;
    bool EnterFullScreen(int width, int height) override;
    void LeaveFullScreen() override;
    void Present(const uint16_t* pixels, int pitch, int width, int height) override;
    uint64_t PresentRows(const uint16_t* pixels, int pitch, int width, int height, const RowBand* bands, int count,
                         uint64_t since) override;
    bool NextEvent(Event* event, bool wait) override;
    bool InputCanArrive() override;
    uint32_t Ticks() override { return ticks_; }
    void Sleep(uint32_t ms) override { ticks_ += ms; }
    void CursorPos(int* x, int* y) override;
    void SetCursorPos(int x, int y) override;
    void ShowCursor(bool visible) override { cursorVisible_ = visible; }
    void ConfineCursor(bool confine, int left, int top, int right, int bottom) override;
    int MessageBox(const MessageBoxRequest& box) override;
    bool SaveScreenshot(const char* pngPath) override;

    // For the tests (w32_layer.h).
    static constexpr uint32_t kStartTicks = 0x00A00000; // the virtual clock at start, ms
    void SetTicks(uint32_t ms) { ticks_ = ms; }
    void SetDesktop(int width, int height);
    void Queue(const Event& event) { events_.push_back(event); }
    // A button id, kAnswerEscape or kAnswerClose; 0: Return (the default button).
    void AnswerNext(int answer) { answers_.assign(1, answer); }
    void Reset();
    bool CursorVisible() const { return cursorVisible_; }
    const WindowFrame& Frame() const { return frame_; }
    bool Scripted() const { return scripted_; }

private:
    void Clamp(int* x, int* y) const;
    void CopyRows(const uint16_t* pixels, int pitch, int first, int end);
    // What every present does besides keeping the picture: the clock, the frames.
    void CountPresent();
    // Run script commands until one gives events or starts frames, or the end.
    void RunScript();
    [[noreturn]] void ScriptError(const ScriptCommand& c, const std::string& what);

    int desktopW_, desktopH_;
    bool fullScreen_ = false;
    int modeW_ = 0, modeH_ = 0;
    uint32_t ticks_ = kStartTicks;
    uint32_t step_ = 16;
    int cursorX_, cursorY_;
    bool confined_ = false;
    int clipL_ = 0, clipT_ = 0, clipR_ = 0, clipB_ = 0;
    bool cursorVisible_ = true;
    bool windowOpen_ = false;
    WindowFrame frame_{0, 0, 0, 0, false, false, false};
    std::deque<Event> events_;
    std::deque<int> answers_; // for the next boxes, in order; none: Return
    std::vector<uint16_t> picture_;
    int pictureW_ = 0, pictureH_ = 0;
    uint64_t pictureSerial_ = 0; // PresentRows' numbers; moved on by every change of picture_

    bool scripted_;
    std::vector<ScriptCommand> script_;
    std::string scriptName_;
    size_t next_ = 0;
    int64_t framesLeft_ = 0;
    int64_t looksWithoutPresent_ = 0;
    bool escapeSent_ = false;
    int64_t idleAfterEnd_ = 0;
};

} // namespace w32::host
