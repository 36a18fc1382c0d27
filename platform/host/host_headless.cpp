// host_headless.cpp -- the headless host: virtual desktop, cursor, clock and session script
//
// Script timing: the script is read whenever the program looks for or waits
// for messages and its queue is empty. `frames N` then lets N frames pass:
// each present counts one and moves the clock on by the step; while the
// program is inactive and presents nothing, each blocking wait counts one
// instead, so a script never hangs. When the script is over the host brings
// the window back (restore, focus) and presses Escape; a program that still
// does not end is stopped with a message and exit code 3.
#include "host/host_headless.h"

#include "host/png_file.h"

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

namespace w32::host {
namespace {

// How long a program may go on after the script's final Escape.
constexpr int64_t kIdleAfterEnd = 1000; // waits or frames
// Looks for messages without a present that count as one frame.
constexpr int64_t kLooksPerFrame = 1000;

std::string Describe(const char* text)
{
    std::string out;
    for (const char* p = text; *p; ++p) out += *p == '\n' ? std::string("\\n") : std::string(1, *p);
    return out;
}

} // namespace

HeadlessHost::HeadlessHost(int desktopWidth, int desktopHeight, bool scripted, std::vector<ScriptCommand> script,
                           std::string scriptName)
    : desktopW_(desktopWidth), desktopH_(desktopHeight), cursorX_(desktopWidth / 2), cursorY_(desktopHeight / 2),
      scripted_(scripted), script_(std::move(script)), scriptName_(std::move(scriptName))
{
    // The layer's commands that run at start are carried out at once when
    // they head the script, before the program creates its window and
    // display, so that start-up failures can be scripted; later ones wait for
    // their turn like every other command.
    while (next_ < script_.size() && script_[next_].op == ScriptOp::Layer && script_[next_].layer->runsAtStart) {
        const ScriptCommand& c = script_[next_++];
        c.layer->run(c.words);
    }
}

void HeadlessHost::DesktopSize(int* width, int* height)
{
    *width = fullScreen_ ? modeW_ : desktopW_;
    *height = fullScreen_ ? modeH_ : desktopH_;
}

void HeadlessHost::SetDesktop(int width, int height)
{
    desktopW_ = width;
    desktopH_ = height;
    Clamp(&cursorX_, &cursorY_);
}

bool HeadlessHost::OpenWindow(const char*)
{
    windowOpen_ = true;
    return true;
}

void HeadlessHost::CloseWindow()
{
    windowOpen_ = false;
    frame_.visible = false;
}

void HeadlessHost::SetWindowFrame(const WindowFrame& frame)
{
    frame_ = frame;
}

void HeadlessHost::SetIcon(const uint32_t*) {}

// There is no title bar to show it in: the title goes to standard error, where
// a session's checks can read each change.
void HeadlessHost::SetTitle(const char* title)
{
    fprintf(stderr, "w32: window title \"%s\"\n", Describe(title).c_str());
}

bool HeadlessHost::EnterFullScreen(int width, int height)
{
    if (width <= 0 || height <= 0) return false;
    fullScreen_ = true;
    modeW_ = width;
    modeH_ = height;
    Clamp(&cursorX_, &cursorY_);
    return true;
}

void HeadlessHost::LeaveFullScreen()
{
    fullScreen_ = false;
    Clamp(&cursorX_, &cursorY_);
}

void HeadlessHost::CopyRows(const uint16_t* pixels, int pitch, int first, int end)
{
    for (int y = std::max(first, 0); y < std::min(end, pictureH_); ++y)
        std::copy_n(pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch), pictureW_,
                    picture_.begin() + static_cast<long>(y) * pictureW_);
}

void HeadlessHost::Present(const uint16_t* pixels, int pitch, int width, int height)
{
    HeadlessHost::PresentRows(pixels, pitch, width, height, nullptr, 0, 0);
}

uint64_t HeadlessHost::PresentRows(const uint16_t* pixels, int pitch, int width, int height, const RowBand* bands,
                                   int count, uint64_t since)
{
    if (pixels && width > 0 && height > 0) {
        // Only the hinted rows are copied: the screenshots of the tests show
        // whether a hint left out a row that changed.
        const bool hinted = since != 0 && since == pictureSerial_ && width == pictureW_ && height == pictureH_;
        ++pictureSerial_;
        if (hinted) {
            for (int i = 0; i < count; ++i) CopyRows(pixels, pitch, bands[i].first, bands[i].end);
        } else {
            picture_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
            pictureW_ = width;
            pictureH_ = height;
            CopyRows(pixels, pitch, 0, height);
        }
    }
    CountPresent();
    return pictureSerial_;
}

void HeadlessHost::CountPresent()
{
    ticks_ += step_;
    looksWithoutPresent_ = 0;
    if (framesLeft_ > 0) --framesLeft_;
    if (escapeSent_ && ++idleAfterEnd_ > kIdleAfterEnd) {
        fprintf(stderr, "w32: %s: the script is over and the program did not end after Escape\n", scriptName_.c_str());
        exit(3);
    }
}

bool HeadlessHost::InputCanArrive()
{
    return scripted_ || !events_.empty();
}

bool HeadlessHost::NextEvent(Event* event, bool wait)
{
    for (;;) {
        if (!events_.empty()) {
            *event = events_.front();
            events_.pop_front();
            // Buttons happen where the cursor is when they are handed out.
            if (event->kind == EventKind::MouseMove) {
                cursorX_ = event->x;
                cursorY_ = event->y;
            } else if (event->kind == EventKind::ButtonDown || event->kind == EventKind::ButtonUp) {
                event->x = cursorX_;
                event->y = cursorY_;
            }
            return true;
        }
        if (!scripted_) return false;
        if (framesLeft_ > 0) {
            // An inactive program waits instead of drawing: the wait is a
            // frame. So is a long run of looks without a present (a program
            // whose frames keep failing), so that the script goes on.
            if (wait || ++looksWithoutPresent_ >= kLooksPerFrame) {
                looksWithoutPresent_ = 0;
                ticks_ += step_;
                --framesLeft_;
            }
            return false;
        }
        if (next_ < script_.size()) {
            RunScript();
            continue;
        }
        if (!escapeSent_) {
            escapeSent_ = true;
            events_.push_back(Event{EventKind::Restored});
            events_.push_back(Event{EventKind::FocusGained});
            Event key{EventKind::KeyDown};
            key.vk = VK_ESCAPE;
            events_.push_back(key);
            key.kind = EventKind::KeyUp;
            events_.push_back(key);
            continue;
        }
        if (wait && ++idleAfterEnd_ > kIdleAfterEnd) {
            fprintf(stderr, "w32: %s: the script is over and the program did not end after Escape\n",
                    scriptName_.c_str());
            exit(3);
        }
        return false;
    }
}

void HeadlessHost::RunScript()
{
    while (next_ < script_.size() && events_.empty() && framesLeft_ == 0) {
        const ScriptCommand& c = script_[next_++];
        Event e{EventKind::MouseMove};
        switch (c.op) {
        case ScriptOp::Frames: framesLeft_ = c.a; break;
        case ScriptOp::Step: step_ = static_cast<uint32_t>(c.a); break;
        case ScriptOp::Clock: ticks_ = static_cast<uint32_t>(c.a); break;
        case ScriptOp::Move: {
            int x = frame_.clientX + static_cast<int>(c.a), y = frame_.clientY + static_cast<int>(c.b);
            Clamp(&x, &y);
            e.x = x;
            e.y = y;
            events_.push_back(e);
            break;
        }
        case ScriptOp::Press:
        case ScriptOp::Release:
            e.kind = c.op == ScriptOp::Press ? EventKind::ButtonDown : EventKind::ButtonUp;
            e.button = static_cast<int>(c.a);
            e.x = cursorX_;
            e.y = cursorY_;
            events_.push_back(e);
            break;
        case ScriptOp::Wheel:
            // One message a notch, as a wheel with detents sends them.
            e.kind = EventKind::Wheel;
            e.delta = c.a > 0 ? WHEEL_DELTA : -WHEEL_DELTA;
            for (int64_t i = 0; i < (c.a > 0 ? c.a : -c.a); ++i) events_.push_back(e);
            break;
        case ScriptOp::KeyDown:
        case ScriptOp::KeyUp:
            e.kind = c.op == ScriptOp::KeyDown ? EventKind::KeyDown : EventKind::KeyUp;
            e.vk = static_cast<unsigned>(c.a);
            events_.push_back(e);
            break;
        case ScriptOp::Minimize: events_.push_back(Event{EventKind::Minimized}); break;
        case ScriptOp::Restore: events_.push_back(Event{EventKind::Restored}); break;
        case ScriptOp::Blur: events_.push_back(Event{EventKind::FocusLost}); break;
        case ScriptOp::Focus: events_.push_back(Event{EventKind::FocusGained}); break;
        case ScriptOp::Close: events_.push_back(Event{EventKind::CloseRequested}); break;
        case ScriptOp::Answer: answers_.assign(c.answers.begin(), c.answers.end()); break;
        case ScriptOp::Layer: c.layer->run(c.words); break;
        case ScriptOp::Screenshot:
            if (!SaveScreenshot(c.text.c_str())) ScriptError(c, "cannot write the screenshot '" + c.text + "'");
            break;
        }
    }
}

void HeadlessHost::ScriptError(const ScriptCommand& c, const std::string& what)
{
    fprintf(stderr, "w32: %s:%d: %s\n", scriptName_.c_str(), c.line, what.c_str());
    exit(2);
}

void HeadlessHost::Clamp(int* x, int* y) const
{
    int w, h;
    const_cast<HeadlessHost*>(this)->DesktopSize(&w, &h);
    int l = 0, t = 0, r = w, b = h;
    if (confined_) {
        l = std::max(l, clipL_);
        t = std::max(t, clipT_);
        r = std::min(r, clipR_);
        b = std::min(b, clipB_);
    }
    // The cursor stays on the desktop (and in its confinement): right and
    // bottom are outside.
    *x = std::clamp(*x, l, std::max(l, r - 1));
    *y = std::clamp(*y, t, std::max(t, b - 1));
}

void HeadlessHost::CursorPos(int* x, int* y)
{
    *x = cursorX_;
    *y = cursorY_;
}

void HeadlessHost::SetCursorPos(int x, int y)
{
    Clamp(&x, &y);
    // The system tells the window under the cursor that it moved.
    Event e{EventKind::MouseMove};
    e.x = x;
    e.y = y;
    cursorX_ = x;
    cursorY_ = y;
    events_.push_back(e);
}

void HeadlessHost::ConfineCursor(bool confine, int left, int top, int right, int bottom)
{
    confined_ = confine;
    clipL_ = left;
    clipT_ = top;
    clipR_ = right;
    clipB_ = bottom;
    Clamp(&cursorX_, &cursorY_);
}

int HeadlessHost::MessageBox(const MessageBoxRequest& box)
{
    auto label = [&](int id) {
        for (int i = 0; i < box.count; ++i)
            if (box.buttons[i].id == id) return box.buttons[i].label;
        return "?";
    };
    int gesture = 0;
    if (!answers_.empty()) {
        gesture = answers_.front();
        answers_.pop_front();
    }
    // A scripted button the box lacks gives the default, as Return would.
    int answer = box.defaultId;
    const char* how = "";
    if (gesture == kAnswerEscape || gesture == kAnswerClose) {
        const bool escape = gesture == kAnswerEscape;
        if (!box.dismissId) {
            // Nothing happens; the layer shows the box again, and this time
            // nobody scripted a gesture.
            fprintf(stderr, "w32: message box \"%s\": \"%s\" -> %s does nothing in this box\n",
                    Describe(box.caption).c_str(), Describe(box.text).c_str(), escape ? "Escape" : "the close box");
            return kBoxClosed;
        }
        answer = escape ? box.dismissId : kBoxClosed;
        how = escape ? " (Escape)" : " (the close box)";
    } else {
        for (int i = 0; i < box.count; ++i)
            if (box.buttons[i].id == gesture) answer = gesture;
    }
    fprintf(stderr, "w32: message box \"%s\": \"%s\" -> %s%s\n", Describe(box.caption).c_str(),
            Describe(box.text).c_str(), label(answer == kBoxClosed ? box.dismissId : answer), how);
    return answer;
}

bool HeadlessHost::SaveScreenshot(const char* pngPath)
{
    if (pictureW_ > 0) return WritePng565(pngPath, picture_.data(), pictureW_, pictureW_, pictureH_);
    // Nothing presented yet: the window shows black.
    int w = fullScreen_ ? modeW_ : frame_.clientWidth, h = fullScreen_ ? modeH_ : frame_.clientHeight;
    if (w <= 0 || h <= 0) return false;
    std::vector<uint16_t> black(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    return WritePng565(pngPath, black.data(), w, w, h);
}

void HeadlessHost::Reset()
{
    fullScreen_ = false;
    ticks_ = kStartTicks;
    step_ = 16;
    cursorX_ = desktopW_ / 2;
    cursorY_ = desktopH_ / 2;
    confined_ = false;
    cursorVisible_ = true;
    events_.clear();
    answers_.clear();
    picture_.clear();
    pictureW_ = pictureH_ = 0;
    ++pictureSerial_;
}

} // namespace w32::host
