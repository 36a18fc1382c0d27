// sdl_present.cpp -- the sdl host's way to the screen: window surface or streaming texture
//
// Sections: rows into window pixels (RowWriter) · the window surface ·
// the streaming texture · choosing the way.
#include "host/sdl_present.h"

#include "host/frame_pacer.h"
#include "host/picture_placement.h"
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
    Rgb32Layout layout_{0, 0, 0, 0};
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

    void Draw(const PresentedPicture& picture, bool keepAspect) override
    {
        const bool again = picture.Serial() == drawnSerial_;
        const bool next = picture.Serial() == drawnSerial_ + 1;
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        // A picture that could not be shown leaves the surface behind: the
        // next one is drawn whole.
        const bool shown = surface && picture.Width() > 0 && Show(surface, picture, keepAspect, !next && !again, again);
        drawnSerial_ = shown ? picture.Serial() : 0;
        if (pacer_ && !again) pacer_->Wait();
    }

private:
    // all: every row of the picture into the surface; whole: the whole
    // surface to the screen. False when the surface could not be written.
    bool Show(SDL_Surface* surface, const PresentedPicture& picture, bool keepAspect, bool all, bool whole)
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
        const Placement p = PlacePicture(picture.Width(), picture.Height(), surface->w, surface->h, keepAspect);
        if (p.x != placement_.x || p.y != placement_.y || p.width != placement_.width || p.height != placement_.height
            || p.pictureWidth != placement_.pictureWidth || p.pictureHeight != placement_.pictureHeight) {
            placement_ = p;
            Map(p);
            all = true;
        }
        if (all) whole = true;
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
        rects_.clear();
        if (all) {
            if (p.width < surface->w || p.height < surface->h) SDL_FillRect(surface, nullptr, 0);
            WriteRows(surface, picture, 0, picture.Height());
        } else if (!whole) {
            for (const RowBand& band : picture.Changed()) {
                const int top = rowStart_[band.first], bottom = rowStart_[band.end];
                if (bottom <= top) continue;
                WriteRows(surface, picture, band.first, band.end);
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

    // Which picture column each window column of the placement shows, and
    // the first window row of each picture row.
    void Map(const Placement& p)
    {
        columns_.resize(static_cast<size_t>(p.width));
        for (int d = 0; d < p.width; ++d) columns_[d] = ShownPixel(d, p.pictureWidth, p.width);
        rowStart_.resize(static_cast<size_t>(p.pictureHeight) + 1);
        for (int y = 0; y <= p.pictureHeight; ++y) rowStart_[y] = ShownStart(y, p.pictureHeight, p.height);
    }

    void WriteRows(SDL_Surface* surface, const PresentedPicture& picture, int first, int end)
    {
        const Placement& p = placement_;
        const bool sameWidth = p.width == picture.Width();
        const size_t rowBytes = static_cast<size_t>(p.width) * static_cast<size_t>(writer_->BytesPerPixel());
        for (int y = first; y < end; ++y) {
            const int top = rowStart_[y], bottom = rowStart_[y + 1];
            if (bottom <= top) continue;
            auto* row = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(p.y + top) * surface->pitch
                        + static_cast<ptrdiff_t>(p.x) * writer_->BytesPerPixel();
            if (sameWidth)
                writer_->Write(picture.Row(y), row, p.width);
            else
                writer_->WriteScaled(picture.Row(y), picture.Width(), columns_.data(), row, p.width, &scratch_);
            for (int copy = top + 1; copy < bottom; ++copy)
                memcpy(row + static_cast<ptrdiff_t>(copy - top) * surface->pitch, row, rowBytes);
        }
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
    std::vector<int> columns_, rowStart_;
    std::vector<uint32_t> scratch_;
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

    void Draw(const PresentedPicture& picture, bool keepAspect) override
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
            const Placement p = PlacePicture(w, h, outW, outH, keepAspect);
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
