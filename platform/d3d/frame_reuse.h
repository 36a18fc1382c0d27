// frame_reuse.h -- a frame drawn exactly as the last one is given back, not drawn again
//
// Between two EndScenes a device over a surface records what it is asked to
// draw: each Clear and Draw with a copy of its whole input (every setting, the
// vertex and index bytes, the raster family, the target's size). While the
// calls match the last frame's record call for call, byte for byte, nothing is
// drawn: the work is pending on the surfaces (surface_memory.h). At the first
// call that differs, and whenever anything else reads or writes the surfaces,
// the pending calls are drawn from the record and the rest of the frame is
// drawn as it comes.
//
// At EndScene a frame that matched the whole record has the same result as
// the last one when the result cannot depend on what the target held before:
// the frame begins with a Clear of colour and depth (or there is no depth
// buffer) over the whole viewport, and every call keeps that viewport, so
// every pixel the calls can write is written first by the Clear. The second
// such frame is drawn and its result (colour and depth inside the viewport)
// kept; from the third on, the kept result is copied into the target instead.
// Outside the viewport the device writes nothing either way.
#pragma once

#include <d3d.h>

#include <cstdint>
#include <vector>

#include "d3d/device_state.h"
#include "d3d/span_path.h"
#include "d3d/render_target.h"
#include "ddraw/surface_memory.h"

namespace w32::d3d {

// One call that writes the target, with everything its result depends on
// besides the target's contents.
struct RecordedCall {
    enum Kind { kClear, kDraw } kind = kClear;
    DeviceState state;
    SpanPath path = nullptr;
    int probe = -1;            // ProbeAttribute, a test hook
    int width = 0, height = 0; // the target's
    bool depth = false;        // a z-buffer attached
    // Clear
    DWORD flags = 0;
    D3DCOLOR color = 0;
    float z = 0;
    std::vector<D3DRECT> rects;
    // Draw
    D3DPRIMITIVETYPE type = D3DPT_POINTLIST;
    DWORD fvf = 0;
    DWORD vertexCount = 0, count = 0;
    bool indexed = false;
    std::vector<uint8_t> vertices;
    std::vector<WORD> indices;
};

// Byte for byte, padding included (a difference only costs a redraw).
bool SameCall(const RecordedCall& a, const RecordedCall& b);

// Whether the calls' result inside the first call's viewport is independent of
// the target's earlier contents, and nothing outside it is written.
bool ResultIndependentOfTarget(const std::vector<RecordedCall>& calls);

// Colour and depth of the viewport's rectangle, as the last frame left them.
class KeptResult {
public:
    void Keep(const RenderTarget& t, const D3DVIEWPORT7& viewport);
    void Forget() { valid_ = false; }
    bool valid() const { return valid_; }
    // The kept rectangle, which Restore writes whole.
    RECT Rect() const { return RECT{left_, top_, right_, bottom_}; }
    // Writes the kept rectangle back into `t` (of the size it was kept from);
    // the depth too unless the z-buffer still holds it. The colour only in the
    // target's rows flagged in `rows` when given: the others still hold it.
    void Restore(const RenderTarget& t, bool depth, const RowMarks* rows = nullptr) const;

private:
    bool valid_ = false;
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    std::vector<uint16_t> color_, depth_;
};

// W32_FRAME_REUSE (0 or 1, default 1), or what UseFrameReuse set since.
bool FrameReuseEnabled();

// Frames given back so far in this process (for tests that must see it happen).
uint64_t FramesGivenBack();
void CountFrameGivenBack();

} // namespace w32::d3d
