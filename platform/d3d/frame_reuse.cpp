// frame_reuse.cpp -- a frame drawn exactly as the last one is given back, not drawn again
#include "d3d/frame_reuse.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <atomic>

#include <w32_layer.h>

#include "common/switch_setting.h"

namespace w32::d3d {
namespace {

// Equal sizes are required. The memcmp is skipped for empty vectors because data() may be null,
// and memcmp on a null pointer is undefined even for zero bytes.
template <typename T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// A plain count read only by tests, so relaxed ordering is enough.
std::atomic<uint64_t> givenBack{0};

// The function-local static reads the environment switch once, on first use. UseFrameReuse later
// stores into the same atomic.
std::atomic<bool>& ReuseSlot()
{
    static std::atomic<bool> on{SwitchSetting("W32_FRAME_REUSE")};
    return on;
}

// The viewport's rectangle clipped to the target, as Clear and the clip rectangle take it.
void ViewportRect(const D3DVIEWPORT7& vp, int width, int height, int* l, int* t, int* r, int* b)
{
    *l = (int)std::min<DWORD>(vp.dwX, (DWORD)width);
    *t = (int)std::min<DWORD>(vp.dwY, (DWORD)height);
    *r = (int)std::min<uint64_t>((uint64_t)vp.dwX + vp.dwWidth, (uint64_t)width);
    *b = (int)std::min<uint64_t>((uint64_t)vp.dwY + vp.dwHeight, (uint64_t)height);
}

} // namespace

// Fields shared by both kinds are compared first, then the kind's own fields. z is compared as
// bytes, so 0 and -0 differ while identical NaNs match.
bool SameCall(const RecordedCall& a, const RecordedCall& b)
{
    if (a.kind != b.kind || memcmp(&a.state, &b.state, sizeof a.state) != 0 || a.path != b.path || a.probe != b.probe
        || a.width != b.width || a.height != b.height || a.depth != b.depth)
        return false;
    if (a.kind == RecordedCall::kClear)
        return a.flags == b.flags && a.color == b.color && memcmp(&a.z, &b.z, sizeof a.z) == 0
               && SameBytes(a.rects, b.rects);
    return a.type == b.type && a.fvf == b.fvf && a.vertexCount == b.vertexCount && a.count == b.count
           && a.indexed == b.indexed && SameBytes(a.vertices, b.vertices) && SameBytes(a.indices, b.indices);
}

// An empty frame returns false. The first call must clear the target's colour with no rectangles,
// and also the depth when a z-buffer exists. Every call must keep that viewport, the target size
// and the presence of a z-buffer.
bool ResultIndependentOfTarget(const std::vector<RecordedCall>& calls)
{
    if (calls.empty()) return false;
    const RecordedCall& first = calls.front();
    if (first.kind != RecordedCall::kClear || !first.rects.empty() || !(first.flags & D3DCLEAR_TARGET)
        || (first.depth && !(first.flags & D3DCLEAR_ZBUFFER)))
        return false;
    for (const RecordedCall& c : calls)
        if (memcmp(&c.state.viewport, &first.state.viewport, sizeof first.state.viewport) != 0 || c.width != first.width
            || c.height != first.height || c.depth != first.depth)
            return false;
    return true;
}

// The rectangle is clipped to the target, and a negative extent becomes 0. For example, dwX 600
// with width 100 on a 640-wide target keeps columns 600..639, so w is 40. Pitches count uint16_t
// elements. depth_ stays empty without a z-buffer.
void KeptResult::Keep(const RenderTarget& t, const D3DVIEWPORT7& viewport)
{
    ViewportRect(viewport, t.width, t.height, &left_, &top_, &right_, &bottom_);
    const int w = std::max(0, right_ - left_), h = std::max(0, bottom_ - top_);
    color_.resize((size_t)w * h);
    depth_.resize(t.depth ? (size_t)w * h : 0);
    for (int y = 0; y < h; ++y) {
        memcpy(&color_[(size_t)y * w], t.color + (size_t)(top_ + y) * t.pitch + left_, w * sizeof(uint16_t));
        if (t.depth)
            memcpy(&depth_[(size_t)y * w], t.depth + (size_t)(top_ + y) * t.depthPitch + left_, w * sizeof(uint16_t));
    }
    valid_ = true;
}

// The target must have the size it was kept from. rows is indexed by target row, not by kept row.
// Depth is copied only when both the target has a z-buffer and the caller asks for it.
void KeptResult::Restore(const RenderTarget& t, bool depth, const RowMarks* rows) const
{
    const int w = std::max(0, right_ - left_), h = std::max(0, bottom_ - top_);
    for (int y = 0; y < h; ++y) {
        if (!rows || (*rows)[(size_t)(top_ + y)])
            memcpy(t.color + (size_t)(top_ + y) * t.pitch + left_, &color_[(size_t)y * w], w * sizeof(uint16_t));
        if (t.depth && depth)
            memcpy(t.depth + (size_t)(top_ + y) * t.depthPitch + left_, &depth_[(size_t)y * w], w * sizeof(uint16_t));
    }
}

bool FrameReuseEnabled()
{
    return ReuseSlot().load(std::memory_order_relaxed);
}

uint64_t FramesGivenBack()
{
    return givenBack.load(std::memory_order_relaxed);
}

void CountFrameGivenBack()
{
    givenBack.fetch_add(1, std::memory_order_relaxed);
}

} // namespace w32::d3d

// This overrides W32_FRAME_REUSE for every later FrameReuseEnabled check.
void w32::UseFrameReuse(bool on)
{
    w32::d3d::ReuseSlot().store(on, std::memory_order_relaxed);
}
