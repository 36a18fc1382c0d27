// changed_rows_test.cpp -- the rows the primary surface names as changed are all
// the host needs: what it shows equals what a compare of the whole picture finds
//
// A host that keeps two copies of every present: one taking the surface's
// hint (compares and copies only the named rows), one comparing the whole
// picture. After each present the two must hold the same pixels and find the
// same changed rows. Seeded random sequences of every way to write the
// primary or what is copied onto it: blits (plain, stretched, clipped, within
// the primary), colour fills, Lock and Unlock, GDI through a DC of either
// surface, memory handed out as to a device, lost and restored surfaces,
// the window moved, resized and reaching past the desktop, full screen and
// back at two modes, and pictures from elsewhere in between.
//
// QM_CHANGED_ROWS_SEEDS sets how many sequences (default 4), QM_CHANGED_ROWS_SEED
// the first seed (default 1), QM_CHANGED_ROWS_STEPS the steps of each (default 300).
#include "ddraw_fixture.h"

#include "host/host_headless.h"
#include "host/presented_picture.h"
#include "tests/support/seeded_random.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using w32::host::PresentedPicture;
using w32::host::RowBand;

using qmtest::Random;
using qmtest::Setting;

// Shows every present twice: by the hint and by the whole compare.
class CheckingHost final : public w32::host::HeadlessHost {
public:
    CheckingHost() : HeadlessHost(1024, 768, false, {}, "(changed rows)") {}

    void Present(const uint16_t* pixels, int pitch, int width, int height) override
    {
        Check(pixels, pitch, width, height, nullptr, 0, 0);
        HeadlessHost::PresentRows(pixels, pitch, width, height, nullptr, 0, 0);
    }

    uint64_t PresentRows(const uint16_t* pixels, int pitch, int width, int height, const RowBand* bands, int count,
                         uint64_t since) override
    {
        Check(pixels, pitch, width, height, bands, count, since);
        HeadlessHost::PresentRows(pixels, pitch, width, height, nullptr, 0, 0);
        return hinted_.Serial();
    }

    std::string failure; // the first present where the two differ
    int presents = 0;    // of either kind
    int trusted = 0;     // presents whose hint the host could use
    int hintedRows = 0;  // rows the trusted hints named
    int trustedRows = 0; // rows of the pictures they came with
    std::vector<RowBand> lastBands;
    bool lastTrusted = false;

private:
    void Check(const uint16_t* pixels, int pitch, int width, int height, const RowBand* bands, int count,
               uint64_t since)
    {
        lastTrusted = since != 0 && since == hinted_.Serial() && width == hinted_.Width() && height == hinted_.Height();
        lastBands.assign(bands, bands + count);
        if (lastTrusted) {
            ++trusted;
            trustedRows += height;
            for (int i = 0; i < count; ++i) hintedRows += bands[i].end - bands[i].first;
        }
        hinted_.TakeRows(pixels, pitch, width, height, bands, count, since);
        whole_.Take(pixels, pitch, width, height);
        ++presents;
        if (!failure.empty()) return;
        for (int y = 0; y < height; ++y)
            if (memcmp(hinted_.Row(y), whole_.Row(y), sizeof(uint16_t) * (size_t)width) != 0) {
                failure = "present " + std::to_string(presents) + ": row " + std::to_string(y) + " of "
                          + std::to_string(width) + " x " + std::to_string(height) + " differs";
                return;
            }
        const auto& a = hinted_.Changed();
        const auto& b = whole_.Changed();
        bool same = a.size() == b.size();
        for (size_t i = 0; same && i < a.size(); ++i) same = a[i].first == b[i].first && a[i].end == b[i].end;
        if (!same) failure = "present " + std::to_string(presents) + ": the changed rows differ";
    }

    PresentedPicture hinted_, whole_;
};

class ChangedRowsTest : public DDrawTest {
public:
    // For the random writes below.
    using DDrawTest::ClientRectOnScreen;
    using DDrawTest::ClipToWindow;
    using DDrawTest::MakePrimary;
    using DDrawTest::MakeSurface;
    using DDrawTest::MakeWindow;

protected:
    void SetUp() override
    {
        host_ = new CheckingHost;
        w32::host::Install(host_); // UseHeadlessHost keeps it: it is a test's headless host
        w32::UseChangedRows(true);
        DDrawTest::SetUp();
    }
    void TearDown() override
    {
        DDrawTest::TearDown();
        w32::host::Install(new w32::host::HeadlessHost(1024, 768, false, {}, "(tests)"));
    }

    CheckingHost* host_ = nullptr;
};

// The editor's frame: the back buffer copied onto the window's part of the
// primary. A repeated picture names no row; a changed status line only its rows.
TEST_F(ChangedRowsTest, ARepeatedPictureNamesNoRowAndAChangedLineOnlyItsRows)
{
    HWND window = MakeWindow(100, 50, 320, 240);
    ASSERT_EQ(DD_OK, dd->SetCooperativeLevel(window, DDSCL_NORMAL));
    IDirectDrawSurface7* primary = MakePrimary();
    IDirectDrawSurface7* back = MakeSurface(0x6040, 320, 240);
    ClipToWindow(primary, window);
    RECT client = ClientRectOnScreen(window);

    Fill(back, 0x1234);
    ASSERT_EQ(DD_OK, primary->Blt(&client, back, nullptr, 0, nullptr));
    ASSERT_EQ(DD_OK, primary->Blt(&client, back, nullptr, 0, nullptr));
    EXPECT_TRUE(host_->lastTrusted);
    EXPECT_TRUE(host_->lastBands.empty()) << host_->lastBands.size() << " bands for an unchanged picture";

    RECT line{0, 225, 120, 238};
    Fill(back, 0xFFE0, &line);
    ASSERT_EQ(DD_OK, primary->Blt(&client, back, nullptr, 0, nullptr));
    EXPECT_TRUE(host_->lastTrusted);
    ASSERT_EQ(1u, host_->lastBands.size());
    EXPECT_EQ(225, host_->lastBands[0].first);
    EXPECT_EQ(238, host_->lastBands[0].end);

    // GDI on the primary names the rows it drew on; Lock the locked rows.
    HDC dc = nullptr;
    ASSERT_EQ(DD_OK, primary->GetDC(&dc));
    ASSERT_EQ(DD_OK, primary->ReleaseDC(dc));
    EXPECT_TRUE(host_->lastBands.empty()) << "a DC that drew nothing";
    ASSERT_EQ(DD_OK, primary->GetDC(&dc));
    HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    RECT box{client.left + 3, client.top + 30, client.left + 50, client.top + 40};
    FillRect(dc, &box, brush);
    DeleteObject(brush);
    ASSERT_EQ(DD_OK, primary->ReleaseDC(dc));
    ASSERT_EQ(1u, host_->lastBands.size());
    EXPECT_EQ(30, host_->lastBands[0].first);
    EXPECT_EQ(40, host_->lastBands[0].end);
    RECT locked{client.left, client.top + 10, client.left + 5, client.top + 12};
    DDSURFACEDESC2 desc = Desc(0, 0);
    ASSERT_EQ(DD_OK, primary->Lock(&locked, &desc, DDLOCK_WAIT, nullptr));
    ASSERT_EQ(DD_OK, primary->Unlock(nullptr));
    ASSERT_EQ(1u, host_->lastBands.size());
    EXPECT_EQ(10, host_->lastBands[0].first);
    EXPECT_EQ(12, host_->lastBands[0].end);

    // A moved window shows another part of the primary: no hint holds.
    SetWindowPos(window, nullptr, 130, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    client = ClientRectOnScreen(window);
    ASSERT_EQ(DD_OK, primary->Blt(&client, back, nullptr, 0, nullptr));
    EXPECT_FALSE(host_->lastTrusted);
    ASSERT_EQ(DD_OK, primary->Blt(&client, back, nullptr, 0, nullptr));
    EXPECT_TRUE(host_->lastTrusted);
    EXPECT_TRUE(host_->lastBands.empty());

    // With the setting off the host always compares the whole picture.
    w32::UseChangedRows(false);
    ASSERT_EQ(DD_OK, primary->Blt(&client, back, nullptr, 0, nullptr));
    EXPECT_FALSE(host_->lastTrusted);
    w32::UseChangedRows(true);

    EXPECT_EQ("", host_->failure);
    EXPECT_EQ(0u, back->Release());
    EXPECT_EQ(0u, primary->Release());
}

// Random writes of every kind; the host's two pictures agree after every present.
class RandomWrites {
public:
    RandomWrites(ChangedRowsTest* fixture, IDirectDraw7* dd, uint64_t seed) : t_(fixture), dd_(dd), r_(seed) {}
    ~RandomWrites() { Drop(); }

    // A window and surfaces, then `steps` random writes.
    void Run(int steps);

private:
    void Drop()
    {
        if (back_) back_->Release();
        if (primary_) primary_->Release();
        back_ = primary_ = nullptr;
    }
    void Windowed(int left, int top, int width, int height);
    void FullScreen(int width, int height);
    void Step();

    RECT Shown() const;              // where the back buffer goes on the primary
    RECT Inside(const RECT& r) const // `r` cut to the primary
    {
        const LONG w = full_ ? w_ : 1024, h = full_ ? h_ : 768;
        return RECT{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, w),
                    std::min<LONG>(r.bottom, h)};
    }
    RECT Within(const RECT& area); // a random rectangle inside `area`, at least 1 x 1
    HRESULT Frame();               // the back buffer onto the primary, as the editor does
    void CheckCopied();
    void Restore();
    void WriteRect(IDirectDrawSurface7* s, const RECT& rect, bool same);
    void DrawGdi(IDirectDrawSurface7* s, int width, int height);
    static DDSURFACEDESC2 DescOf()
    {
        DDSURFACEDESC2 desc;
        memset(&desc, 0, sizeof desc);
        desc.dwSize = sizeof desc;
        return desc;
    }
    bool Lost(HRESULT hr)
    {
        if (hr == DDERR_SURFACELOST) Restore();
        return hr == DDERR_SURFACELOST;
    }

    ChangedRowsTest* t_;
    IDirectDraw7* dd_;
    Random r_;
    HWND window_ = nullptr;
    IDirectDrawSurface7* primary_ = nullptr;
    IDirectDrawSurface7* back_ = nullptr;
    bool full_ = false;
    int w_ = 0, h_ = 0; // the back buffer's size
};

RECT RandomWrites::Shown() const
{
    if (full_) return RECT{0, 0, w_, h_};
    return t_->ClientRectOnScreen(window_);
}

RECT RandomWrites::Within(const RECT& area)
{
    const LONG left = r_.Between(area.left, area.right - 1), top = r_.Between(area.top, area.bottom - 1);
    return RECT{left, top, r_.Between(left + 1, area.right), r_.Between(top + 1, area.bottom)};
}

void RandomWrites::Windowed(int left, int top, int width, int height)
{
    Drop();
    if (full_) {
        EXPECT_EQ(DD_OK, dd_->RestoreDisplayMode());
        full_ = false;
    }
    if (!window_) window_ = t_->MakeWindow(left, top, width, height);
    ASSERT_EQ(DD_OK, dd_->SetCooperativeLevel(window_, DDSCL_NORMAL));
    const int outerWidth = width + 2 * GetSystemMetrics(SM_CXDLGFRAME);
    const int outerHeight = height + 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
    SetWindowPos(window_, nullptr, left, top, outerWidth, outerHeight, SWP_NOZORDER);
    primary_ = t_->MakePrimary();
    back_ = t_->MakeSurface(0x6040, width, height);
    t_->ClipToWindow(primary_, window_);
    w_ = width;
    h_ = height;
}

void RandomWrites::FullScreen(int width, int height)
{
    Drop();
    ASSERT_EQ(DD_OK, dd_->SetCooperativeLevel(window_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT));
    ASSERT_EQ(DD_OK, dd_->SetDisplayMode(width, height, 16, 0, 0));
    full_ = true;
    primary_ = t_->MakePrimary();
    back_ = t_->MakeSurface(0x6040, width, height);
    w_ = width;
    h_ = height;
}

HRESULT RandomWrites::Frame()
{
    RECT shown = Shown();
    const HRESULT hr = full_ ? primary_->BltFast(0, 0, back_, nullptr, DDBLTFAST_NOCOLORKEY)
                             : primary_->Blt(&shown, back_, nullptr, 0, nullptr);
    if (hr == DD_OK && r_.Below(3) == 0) CheckCopied();
    return hr;
}

// The primary's shown part holds the back buffer: no row the copy left out
// was stale. Read through read-only locks, which count no row as written.
void RandomWrites::CheckCopied()
{
    DDSURFACEDESC2 p = DescOf(), b = DescOf();
    ASSERT_EQ(DD_OK, primary_->Lock(nullptr, &p, DDLOCK_WAIT | DDLOCK_READONLY, nullptr));
    ASSERT_EQ(DD_OK, back_->Lock(nullptr, &b, DDLOCK_WAIT | DDLOCK_READONLY, nullptr));
    const RECT shown = Shown(), inside = Inside(shown);
    bool same = true;
    for (LONG y = inside.top; same && y < inside.bottom; ++y) {
        const auto* shownRow = (const uint16_t*)((const uint8_t*)p.lpSurface + (ptrdiff_t)y * p.lPitch);
        const auto* backRow = (const uint16_t*)((const uint8_t*)b.lpSurface + (ptrdiff_t)(y - shown.top) * b.lPitch);
        same = memcmp(shownRow + inside.left, backRow + (inside.left - shown.left),
                      sizeof(uint16_t) * (size_t)(inside.right - inside.left))
               == 0;
        EXPECT_TRUE(same) << "primary row " << y << " is not the back buffer's";
    }
    back_->Unlock(nullptr);
    primary_->Unlock(nullptr); // shows the primary again: nothing changed
}

void RandomWrites::Restore()
{
    EXPECT_EQ(DD_OK, primary_->Restore());
    EXPECT_EQ(DD_OK, back_->Restore());
}

// Random pixels (or the ones there already) into `rect` through Lock and Unlock.
void RandomWrites::WriteRect(IDirectDrawSurface7* s, const RECT& rect, bool same)
{
    RECT r = rect;
    DDSURFACEDESC2 desc = DescOf();
    const HRESULT locked = s->Lock(&r, &desc, DDLOCK_WAIT, nullptr);
    if (Lost(locked)) return;
    ASSERT_EQ(DD_OK, locked);
    auto* base = static_cast<uint8_t*>(desc.lpSurface);
    for (LONG y = 0; y < r.bottom - r.top; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(base + (ptrdiff_t)y * desc.lPitch);
        for (LONG x = 0; x < r.right - r.left; ++x)
            if (!same && r_.Below(3) == 0) row[x] = (uint16_t)r_.Below(65536);
    }
    EXPECT_EQ(DD_OK, s->Unlock(nullptr));
}

void RandomWrites::DrawGdi(IDirectDrawSurface7* s, int width, int height)
{
    HDC dc = nullptr;
    if (Lost(s->GetDC(&dc))) return;
    const int x = r_.Below(width), y = r_.Below(height);
    switch (r_.Below(4)) {
    case 0: {
        SetTextColor(dc, RGB(r_.Below(256), r_.Below(256), r_.Below(256)));
        const std::string text = "fps " + std::to_string(r_.Below(1000));
        TextOutA(dc, x, y, text.c_str(), (int)text.size());
        break;
    }
    case 1:
        MoveToEx(dc, x, y, nullptr);
        LineTo(dc, r_.Below(width), r_.Below(height));
        break;
    case 2: {
        HBRUSH brush = CreateSolidBrush(RGB(r_.Below(256), r_.Below(256), r_.Below(256)));
        RECT box = Within(RECT{0, 0, width, height});
        FillRect(dc, &box, brush);
        DeleteObject(brush);
        break;
    }
    default: SetPixel(dc, x, y, RGB(r_.Below(256), 0, 0)); break;
    }
    EXPECT_EQ(DD_OK, s->ReleaseDC(dc));
}

void RandomWrites::Step()
{
    DDBLTFX fx;
    memset(&fx, 0, sizeof fx);
    fx.dwSize = sizeof fx;
    const RECT shown = Shown();
    const RECT whole{0, 0, w_, h_};
    switch (r_.Below(21)) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4: // the editor's frame, often with nothing changed
        Lost(Frame());
        break;
    case 5: // a few rows of the back buffer change, or are written with what they hold
        WriteRect(back_, Within(RECT{0, r_.Below(h_), w_, h_}), r_.Below(3) == 0);
        Lost(Frame());
        break;
    case 6: // text, lines, boxes on the back buffer, as the toolkit draws
        DrawGdi(back_, w_, h_);
        Lost(Frame());
        break;
    case 7: // the back buffer cleared, as every frame begins
        fx.dwFillColor = (DWORD)r_.Below(3);
        Lost(back_->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx));
        break;
    case 8: // GDI straight onto the primary
        DrawGdi(primary_, full_ ? w_ : 1024, full_ ? h_ : 768);
        break;
    case 9: // Lock and Unlock of the primary inside the shown part
        if (const RECT inside = Inside(shown); inside.left < inside.right && inside.top < inside.bottom)
            WriteRect(primary_, Within(inside), r_.Below(4) == 0);
        break;
    case 10: // a colour fill of the primary (clipped to the window when windowed)
        if (RECT box = Within(shown); true) {
            fx.dwFillColor = (DWORD)r_.Below(65536);
            Lost(primary_->Blt(&box, nullptr, nullptr, DDBLT_COLORFILL, &fx));
        }
        break;
    case 11: // a stretched blit of part of the back buffer (may reach past the window)
        if (RECT from = Within(whole), to = Within(shown); true) {
            to.right = std::min<LONG>(to.right + r_.Below(60), full_ ? w_ : to.right + 60);
            Lost(primary_->Blt(&to, back_, &from, DDBLT_WAIT, nullptr));
        }
        break;
    case 12: // the primary copied onto itself, overlapping
        if (const RECT inside = Inside(shown); inside.left < inside.right && inside.top < inside.bottom) {
            RECT from = Within(inside);
            const LONG dy = r_.Between(-3, 3);
            RECT to{from.left, from.top + dy, from.right, from.bottom + dy};
            if (to.top >= inside.top && to.bottom <= inside.bottom)
                Lost(primary_->Blt(&to, primary_, &from, 0, nullptr));
        }
        break;
    case 13: { // memory handed out as to a device drawing into the primary; shown by the next present
        w32::SurfaceMemory m;
        const RECT inside = Inside(shown);
        if (inside.left < inside.right && inside.top < inside.bottom && w32::ddraw::GetSurfaceMemory(primary_, &m)) {
            const RECT box = Within(inside);
            for (LONG y = box.top; y < box.bottom; ++y) m.pixels[(ptrdiff_t)y * m.pitch + box.left] ^= 0x0841;
        }
        break;
    }
    case 14: // every surface lost; the frame restores them
        w32::ddraw::LoseAllSurfacesNow();
        Lost(Frame());
        break;
    case 15: // the window moved, sometimes past the desktop's edge
        if (!full_) {
            const bool past = r_.Below(4) == 0;
            SetWindowPos(window_, nullptr, past ? r_.Between(1024 - w_ + 10, 1000) : r_.Between(0, 1024 - w_ - 20),
                         r_.Between(0, 768 - h_ - 40), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            if (r_.Below(2)) {
                Lost(Frame());
            } else { // what the primary holds there shows, not a new picture
                RECT dot = Shown();
                dot.right = dot.left + 1;
                dot.bottom = dot.top + 1;
                fx.dwFillColor = (DWORD)r_.Below(65536);
                Lost(primary_->Blt(&dot, nullptr, nullptr, DDBLT_COLORFILL, &fx));
            }
        }
        break;
    case 16: // the window resized: a new back buffer
        if (!full_) {
            const RECT at = Shown();
            Windowed(at.left - GetSystemMetrics(SM_CXDLGFRAME), 40, r_.Between(64, 400), r_.Between(48, 300));
            Lost(Frame());
        }
        break;
    case 17: // full screen at a mode, or back to the window
        if (full_ || r_.Below(2)) {
            Windowed(r_.Between(0, 300), r_.Between(0, 200), r_.Between(64, 400), r_.Between(48, 300));
        } else {
            const bool small = r_.Below(2) == 0;
            FullScreen(small ? 640 : 800, small ? 480 : 600);
        }
        Lost(Frame());
        break;
    case 18: { // another picture reaches the host in between, as from another surface
        const int w = shown.right - shown.left, h = shown.bottom - shown.top;
        std::vector<uint16_t> other((size_t)w * h, (uint16_t)r_.Below(65536));
        w32::host::Current().Present(other.data(), w, w, h);
        break;
    }
    default: // a new picture in the back buffer
        WriteRect(back_, whole, false);
        Lost(Frame());
        break;
    }
}

void RandomWrites::Run(int steps)
{
    Windowed(100, 50, 320, 240);
    for (int i = 0; i < steps && !testing::Test::HasFatalFailure(); ++i) Step();
    if (full_) {
        EXPECT_EQ(DD_OK, dd_->RestoreDisplayMode());
    }
    Drop();
    dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
}

TEST_F(ChangedRowsTest, TheHostShowsTheSameAsAWholeCompareAfterRandomWrites)
{
    const int seeds = Setting("QM_CHANGED_ROWS_SEEDS", 4);
    const int first = Setting("QM_CHANGED_ROWS_SEED", 1);
    const int steps = Setting("QM_CHANGED_ROWS_STEPS", 300);
    for (int seed = first; seed < first + seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        {
            RandomWrites writes(this, dd, (uint64_t)seed);
            writes.Run(steps);
        }
        ASSERT_EQ("", host_->failure);
    }
    // The hints were used, and named fewer rows than a whole compare would read.
    EXPECT_GT(host_->trusted, host_->presents / 2) << host_->presents << " presents";
    EXPECT_GT(host_->presents, seeds * steps / 2);
    EXPECT_LT(host_->hintedRows * 2, host_->trustedRows);
}

} // namespace
