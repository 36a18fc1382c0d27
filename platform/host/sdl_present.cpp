// sdl_present.cpp -- the sdl host's way to the screen: window surface or streaming texture
//
// Sections: rows into window pixels (RowWriter) · the window surface ·
// the streaming texture · choosing the way.
#include "host/sdl_present.h"

#include "host/frame_pacer.h"
#include "host/picture_placement.h"
#include "host/smooth_rows.h"
#include "host/widen_rows.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace w32::host {
namespace {

// The display's refresh rate, 60 where SDL does not know it (Xvfb).
int RefreshRate(SDL_Window* window)
{
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (SDL_GetCurrentDisplayMode(display >= 0 ? display : 0, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

// --- Rows into window pixels --------------------------------------------------

// RGB565 rows into rows of a pixel format: widened when it has 8-bit channels
// in 32 bits (what X11 and the renderers use), copied when it is RGB565,
// converted by SDL otherwise.
class RowWriter {
public:
    explicit RowWriter(const SDL_PixelFormat* format) : format_(format->format), bytes_(format->BytesPerPixel)
    {
        if (format->format == SDL_PIXELFORMAT_RGB565) {
            kind_ = Kind::Copy;
        } else if (format->BytesPerPixel == 4 && format->Rloss == 0 && format->Gloss == 0 && format->Bloss == 0) {
            kind_ = Kind::Widen;
            layout_ = Rgb32Layout{format->Rshift, format->Gshift, format->Bshift, format->Amask};
        }
    }

    int BytesPerPixel() const { return bytes_; }

    // Smooth scaling blends 32-bit pixels (Widen): the format's own when it
    // has them, else XRGB8888, converted by Write32.
    bool Writes32Directly() const { return kind_ == Kind::Widen; }
    void Widen(const uint16_t* src, uint32_t* dst, int count) const { WidenRow(src, dst, count, layout_); }
    void Write32(const uint32_t* src, void* dst, int count) const
    {
        if (kind_ == Kind::Widen)
            memcpy(dst, src, static_cast<size_t>(count) * 4);
        else
            SDL_ConvertPixels(count, 1, SDL_PIXELFORMAT_XRGB8888, src, count * 4, format_, dst, count * bytes_);
    }

    // One row of a nearest-neighbour scaling: dst[i] shows src[columns[i]].
    // 32-bit pixels are widened before the gather, so that each picture pixel
    // is widened once, however often it is shown. scratch is working space.
    void WriteScaled(const uint16_t* src, int sourceCount, const int* columns, void* dst, int count,
                     std::vector<uint32_t>* scratch) const
    {
        scratch->resize(static_cast<size_t>(std::max(sourceCount, count)));
        if (kind_ == Kind::Widen) {
            WidenRow(src, scratch->data(), sourceCount, layout_);
            GatherRow(scratch->data(), columns, static_cast<uint32_t*>(dst), count);
            return;
        }
        auto* gathered = reinterpret_cast<uint16_t*>(scratch->data());
        GatherRow(src, columns, gathered, count);
        Write(gathered, dst, count);
    }

    void Write(const uint16_t* src, void* dst, int count) const
    {
        switch (kind_) {
        case Kind::Widen: WidenRow(src, static_cast<uint32_t*>(dst), count, layout_); return;
        case Kind::Copy: memcpy(dst, src, static_cast<size_t>(count) * 2); return;
        case Kind::Convert:
            SDL_ConvertPixels(count, 1, SDL_PIXELFORMAT_RGB565, src, count * 2, format_, dst, count * bytes_);
            return;
        }
    }

private:
    enum class Kind { Widen, Copy, Convert };
    Kind kind_ = Kind::Convert;
    Uint32 format_;
    int bytes_;
    Rgb32Layout layout_{16, 8, 0, 0}; // XRGB8888 unless the format is widened into
};

// --- The window surface ---------------------------------------------------------

class SurfacePresent : public SdlPresent {
public:
    SurfacePresent(SDL_Window* window, bool vsync, FrameClock& clock) : window_(window)
    {
        if (vsync) pacer_ = std::make_unique<FramePacer>(RefreshRate(window), clock);
        snprintf(pacing_, sizeof pacing_, vsync ? "paced at %d Hz" : "not paced", pacer_ ? pacer_->Hertz() : 0);
    }

    const char* Name() const override { return "surface"; }
    const char* Pacing() const override { return pacing_; }

    void Draw(const PresentedPicture& picture, Filter filter) override
    {
        const bool again = picture.Serial() == drawnSerial_;
        const bool next = picture.Serial() == drawnSerial_ + 1;
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        // A picture that could not be shown leaves the surface behind: the
        // next one is drawn whole.
        const bool shown = surface && picture.Width() > 0 && Show(surface, picture, filter, !next && !again, again);
        drawnSerial_ = shown ? picture.Serial() : 0;
        if (pacer_ && !again) pacer_->Wait();
    }

private:
    // all: every row of the picture into the surface; whole: the whole
    // surface to the screen. False when the surface could not be written.
    bool Show(SDL_Surface* surface, const PresentedPicture& picture, Filter filter, bool all, bool whole)
    {
        if (surface != surface_ || surface->pixels != surfacePixels_ || surface->w != surfaceW_
            || surface->h != surfaceH_ || !writer_) {
            // A new surface (the window changed size): its pixels are undefined.
            surface_ = surface;
            surfacePixels_ = surface->pixels;
            surfaceW_ = surface->w;
            surfaceH_ = surface->h;
            writer_ = std::make_unique<RowWriter>(surface->format);
            placement_ = Placement{};
        }
        const Placement p = PlacePicture(picture.Width(), picture.Height(), surface->w, surface->h, true);
        const bool smooth = filter == Filter::SmoothUnlessWhole && !p.WholeScale();
        if (p.x != placement_.x || p.y != placement_.y || p.width != placement_.width || p.height != placement_.height
            || p.pictureWidth != placement_.pictureWidth || p.pictureHeight != placement_.pictureHeight
            || smooth != smooth_) {
            placement_ = p;
            smooth_ = smooth;
            Map(p);
            all = true;
        }
        if (all) whole = true;
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
        rects_.clear();
        cached_[0] = cached_[1] = -1; // the rows blended across are the previous picture's
        if (all) {
            if (p.width < surface->w || p.height < surface->h) SDL_FillRect(surface, nullptr, 0);
            WriteRows(surface, picture, 0, p.height);
        } else if (!whole) {
            for (const RowBand& band : picture.Changed()) {
                int top, bottom;
                WindowRows(band, &top, &bottom);
                if (bottom <= top) continue;
                WriteRows(surface, picture, top, bottom);
                rects_.push_back(SDL_Rect{p.x, p.y + top, p.width, bottom - top});
            }
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        if (whole)
            SDL_UpdateWindowSurface(window_);
        else if (!rects_.empty())
            SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
        return true;
    }

    // For nearest scaling, which picture column each window column of the
    // placement shows and the first window row of each picture row; for
    // smooth scaling, the taps of each window column and row.
    void Map(const Placement& p)
    {
        if (smooth_) {
            SmoothTaps(p.pictureWidth, p.width, &columnTaps_);
            SmoothTaps(p.pictureHeight, p.height, &rowTaps_);
            return;
        }
        columns_.resize(static_cast<size_t>(p.width));
        for (int d = 0; d < p.width; ++d) columns_[d] = ShownPixel(d, p.pictureWidth, p.width);
        rowStart_.resize(static_cast<size_t>(p.pictureHeight) + 1);
        for (int y = 0; y <= p.pictureHeight; ++y) rowStart_[y] = ShownStart(y, p.pictureHeight, p.height);
    }

    // The window rows of the placement (0 at its top) that show picture rows
    // band.first ... band.end - 1, or blend them in.
    void WindowRows(RowBand band, int* top, int* bottom) const
    {
        if (!smooth_) {
            *top = rowStart_[band.first];
            *bottom = rowStart_[band.end];
            return;
        }
        // The taps' rows never go back: the first window row that reads the
        // band, and the first after it that reads only rows below it.
        const auto reads = std::partition_point(rowTaps_.begin(), rowTaps_.end(),
                                                [&](const SmoothTap& t) { return t.Last() < band.first; });
        const auto below =
            std::partition_point(reads, rowTaps_.end(), [&](const SmoothTap& t) { return t.first < band.end; });
        *top = static_cast<int>(reads - rowTaps_.begin());
        *bottom = static_cast<int>(below - rowTaps_.begin());
    }

    // Window rows top ... bottom - 1 of the placement.
    void WriteRows(SDL_Surface* surface, const PresentedPicture& picture, int top, int bottom)
    {
        const Placement& p = placement_;
        const int bytes = writer_->BytesPerPixel();
        auto rowAt = [&](int y) {
            return static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(p.y + y) * surface->pitch
                   + static_cast<ptrdiff_t>(p.x) * bytes;
        };
        if (smooth_) {
            blended_.resize(static_cast<size_t>(p.width));
            for (int y = top; y < bottom; ++y) {
                const SmoothTap t = rowTaps_[y];
                const uint32_t* upper = Across(picture, t.first, t.first + 1);
                const bool direct = writer_->Writes32Directly();
                uint32_t* out = direct ? reinterpret_cast<uint32_t*>(rowAt(y)) : blended_.data();
                if (t.weight)
                    BlendDown(upper, Across(picture, t.first + 1, t.first), t.weight, out, p.width);
                else
                    memcpy(out, upper, static_cast<size_t>(p.width) * 4);
                if (!direct) writer_->Write32(out, rowAt(y), p.width);
            }
            return;
        }
        const bool sameWidth = p.width == picture.Width();
        const size_t rowBytes = static_cast<size_t>(p.width) * static_cast<size_t>(bytes);
        // From the first picture row shown at or below `top`.
        int y = top > 0 ? ShownPixel(top, p.pictureHeight, p.height) : 0;
        for (; y < p.pictureHeight && rowStart_[y] < bottom; ++y) {
            const int first = std::max(rowStart_[y], top), end = std::min(rowStart_[y + 1], bottom);
            if (end <= first) continue;
            uint8_t* row = rowAt(first);
            if (sameWidth)
                writer_->Write(picture.Row(y), row, p.width);
            else
                writer_->WriteScaled(picture.Row(y), picture.Width(), columns_.data(), row, p.width, &scratch_);
            for (int copy = first + 1; copy < end; ++copy)
                memcpy(row + static_cast<ptrdiff_t>(copy - first) * surface->pitch, row, rowBytes);
        }
    }

    // Picture row y blended across to the placement's width. Two such rows
    // are kept, as consecutive window rows read the same ones; the one made
    // anew replaces the other than `keep`.
    const uint32_t* Across(const PresentedPicture& picture, int y, int keep)
    {
        for (int i = 0; i < 2; ++i)
            if (cached_[i] == y) return across_[i].data();
        const int slot = cached_[0] == keep ? 1 : 0;
        widened_.resize(static_cast<size_t>(picture.Width()));
        writer_->Widen(picture.Row(y), widened_.data(), picture.Width());
        across_[slot].resize(static_cast<size_t>(placement_.width));
        BlendAcross(widened_.data(), columnTaps_.data(), across_[slot].data(), placement_.width);
        cached_[slot] = y;
        return across_[slot].data();
    }

    SDL_Window* window_;
    std::unique_ptr<FramePacer> pacer_;
    char pacing_[32];
    uint64_t drawnSerial_ = 0;
    SDL_Surface* surface_ = nullptr;
    void* surfacePixels_ = nullptr;
    int surfaceW_ = 0, surfaceH_ = 0;
    std::unique_ptr<RowWriter> writer_;
    Placement placement_{};
    bool smooth_ = false;
    std::vector<int> columns_, rowStart_;
    std::vector<SmoothTap> columnTaps_, rowTaps_;
    std::vector<uint32_t> scratch_, widened_, blended_, across_[2];
    int cached_[2] = {-1, -1};
    std::vector<SDL_Rect> rects_;
};

// --- The streaming texture --------------------------------------------------------

class TexturePresent : public SdlPresent {
public:
    TexturePresent(SDL_Renderer* renderer, bool vsync, FrameClock& clock) : renderer_(renderer)
    {
        SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer, &info);
        // The first format the renderer takes as it is into which the picture
        // widens; RGB565 where the renderer lists it first or lists none of
        // them (SDL then converts it).
        format_ = SDL_PIXELFORMAT_RGB565;
        for (Uint32 i = 0; i < info.num_texture_formats && !writer_; ++i) {
            const Uint32 f = info.texture_formats[i];
            if (f == SDL_PIXELFORMAT_RGB565) break;
            if (SDL_ISPIXELFORMAT_FOURCC(f) || SDL_BYTESPERPIXEL(f) != 4) continue;
            SDL_PixelFormat* described = SDL_AllocFormat(f);
            if (!described) continue;
            if (described->Rloss == 0 && described->Gloss == 0 && described->Bloss == 0) {
                format_ = f;
                writer_ = std::make_unique<RowWriter>(described);
            }
            SDL_FreeFormat(described);
        }
        if (vsync && !(info.flags & SDL_RENDERER_PRESENTVSYNC))
            pacer_ = std::make_unique<FramePacer>(RefreshRate(SDL_RenderGetWindow(renderer)), clock);
        snprintf(name_, sizeof name_, "texture (%s, %s)", info.name, SDL_GetPixelFormatName(format_));
        if (pacer_)
            snprintf(pacing_, sizeof pacing_, "paced at %d Hz", pacer_->Hertz());
        else
            snprintf(pacing_, sizeof pacing_, vsync ? "vsync" : "not paced");
    }

    ~TexturePresent() override
    {
        if (texture_) SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
    }

    const char* Name() const override { return name_; }
    const char* Pacing() const override { return pacing_; }

    void Draw(const PresentedPicture& picture, Filter filter) override
    {
        const bool again = picture.Serial() == drawnSerial_;
        const bool next = picture.Serial() == drawnSerial_ + 1;
        const int w = picture.Width(), h = picture.Height();
        bool all = !next && !again;
        if (w > 0 && (!texture_ || textureW_ != w || textureH_ != h)) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STREAMING, w, h);
            textureW_ = w;
            textureH_ = h;
            if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
            all = true;
        }
        bool shown = texture_ && w > 0;
        if (shown && all)
            shown = Upload(picture, RowBand{0, h});
        else if (shown && !again)
            for (const RowBand& band : picture.Changed()) shown = Upload(picture, band) && shown;
        // A picture not wholly uploaded leaves the texture behind: the next
        // one is uploaded whole.
        drawnSerial_ = shown ? picture.Serial() : 0;
        if (texture_ && w > 0) {
            int outW = 0, outH = 0;
            SDL_GetRendererOutputSize(renderer_, &outW, &outH);
            const Placement p = PlacePicture(w, h, outW, outH, true);
            const bool smooth = filter == Filter::SmoothUnlessWhole && !p.WholeScale();
            SDL_SetTextureScaleMode(texture_, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
            const SDL_Rect target{p.x, p.y, p.width, p.height};
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderClear(renderer_);
            SDL_RenderCopy(renderer_, texture_, nullptr, &target);
            SDL_RenderPresent(renderer_);
        }
        if (pacer_ && !again) pacer_->Wait();
    }

private:
    bool Upload(const PresentedPicture& picture, RowBand band)
    {
        const SDL_Rect rect{0, band.first, picture.Width(), band.end - band.first};
        if (!writer_) return SDL_UpdateTexture(texture_, &rect, picture.Row(band.first), picture.Width() * 2) == 0;
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, &rect, &pixels, &pitch) != 0) return false;
        for (int y = band.first; y < band.end; ++y)
            writer_->Write(picture.Row(y),
                           static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y - band.first) * pitch,
                           picture.Width());
        SDL_UnlockTexture(texture_);
        return true;
    }

    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int textureW_ = 0, textureH_ = 0;
    Uint32 format_;
    std::unique_ptr<RowWriter> writer_;
    std::unique_ptr<FramePacer> pacer_;
    char name_[96];
    char pacing_[32];
    uint64_t drawnSerial_ = 0;
};

// --- Choosing the way ---------------------------------------------------------------

// Whether the renderer draws on the CPU: SDL's software renderer, or OpenGL
// whose rasterizer is a CPU one (SDL calls that accelerated too).
bool RunsOnCpu(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
    if ((info.flags & SDL_RENDERER_SOFTWARE) || !(info.flags & SDL_RENDERER_ACCELERATED)) return true;
    if (strncmp(info.name, "opengl", 6) != 0 || !SDL_GL_GetCurrentContext()) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name && IsSoftwareGlRenderer(reinterpret_cast<const char*>(name));
}

} // namespace

bool IsSoftwareGlRenderer(const char* glRenderer)
{
    static const char* const cpuRasterizers[] = {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"};
    if (!glRenderer) return false;
    for (const char* name : cpuRasterizers)
        if (strstr(glRenderer, name)) return true;
    return false;
}

SdlPresent* SdlPresent::Open(SDL_Window* window, PresentWay way, bool vsync, FrameClock& clock)
{
    if (way != PresentWay::Surface) {
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        if (renderer && (way == PresentWay::Texture || !RunsOnCpu(renderer)))
            return new TexturePresent(renderer, vsync, clock);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        else if (way == PresentWay::Texture)
            fprintf(stderr, "w32: W32_PRESENT=texture: no renderer (%s); the window surface instead\n", SDL_GetError());
    }
    // SDL would back the window surface with a texture of an accelerated
    // renderer again; the window system's own surface is the cheap one.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_GetWindowSurface(window)) return new SurfacePresent(window, vsync, clock);
    // A window system without a surface of its own (Wayland): the renderer after all.
    if (way == PresentWay::Surface)
        fprintf(stderr, "w32: W32_PRESENT=surface: no window surface (%s); the texture instead\n", SDL_GetError());
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    return renderer ? new TexturePresent(renderer, vsync, clock) : nullptr;
}

} // namespace w32::host
