// font_face.h -- the layer's UI font: a TrueType face rendered by FreeType
//
// Fonts are found at run time in the standard Debian places (fonts-liberation,
// fonts-dejavu) or at W32_FONT. One FontFace exists per (file, pixel size) and
// lives for the whole process, so the glyph cache outlasts the HFONTs that
// programs create and delete around every paint.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace w32::gdi {

// Why the W32_FONT setting cannot be used ("" when it is unset or usable): it
// must name a regular file that FreeType opens as a scalable face.
std::string FontSettingProblem();

struct Glyph {
    int left = 0;  // pixels from the pen position to the bitmap's first column
    int top = 0;   // pixels from the baseline up to the bitmap's first row
    int width = 0; // bitmap size, pixels
    int rows = 0;
    int advance = 0;               // pen advance, whole pixels
    std::vector<uint8_t> coverage; // width × rows, 0 = background, 255 = full ink
};

class FontFace {
public:
    // The face for a CreateFontA height (GDI's sign convention) and weight.
    // Never null: without any font file it measures but draws nothing.
    static FontFace* ForRequest(int height, int weight);

    int ascent() const { return ascent_; }         // pixels above the baseline, the cell's top included
    int cellHeight() const { return cellHeight_; } // ascent + descent (tmHeight)
    // Glyph of a byte of code page 1252; rendered on first use, then cached.
    const Glyph& GlyphFor(unsigned char c);

private:
    FontFace() = default;
    bool Load(const char* path, int pixelSize);

    void* face_ = nullptr; // FT_Face
    int pixelSize_ = 0;
    int ascent_ = 0;
    int cellHeight_ = 0;
    bool ready_[256] = {};
    Glyph glyphs_[256];
};

} // namespace w32::gdi
