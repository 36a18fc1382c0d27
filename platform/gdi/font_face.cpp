// font_face.cpp -- the layer's UI font: a TrueType face rendered by FreeType
//
// Size rule. A positive CreateFontA height asks for a cell height (ascent +
// descent, as GDI's tmHeight), a negative one for an em height, 0 for the
// default. The classic raster UI font had no cell smaller than 13 pixels, so
// smaller requests (height 8 among them) get the 13-pixel cell: the largest
// pixel size whose cell, from the face's Windows ascent and descent rounded up,
// fits in 13. Larger requests get the largest pixel size whose cell fits.
//
// Rendering: hinted, monochrome (FT_LOAD_TARGET_MONO). At 10 to 11 pixels per
// em the hinted outlines snap to whole pixels and read like a bitmap font;
// grey anti-aliasing at that size only blurs the stems.
#include "gdi/font_face.h"

#include "common/say_once.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <utility>

#ifndef W32_FONT_DIR
#define W32_FONT_DIR "/usr/share/fonts/truetype"
#endif

namespace w32::gdi {
namespace {

constexpr int kSmallestCell = 13; // pixels, the raster UI font's only size

FT_Library Library()
{
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) {
            std::fprintf(stderr, "w32: FreeType could not be initialised; text will not be drawn\n");
            return (FT_Library) nullptr;
        }
        return lib;
    }();
    return library;
}

bool FileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The font file for a weight, or "" when there is none (said once on stderr).
// A W32_FONT that is not a usable font is refused at process start
// (FontSettingProblem); a process that skipped that check gets the installed
// font instead, with one warning.
std::string FindFontFile(bool bold)
{
    if (const char* forced = std::getenv("W32_FONT"); forced && *forced) {
        const std::string problem = FontSettingProblem();
        if (problem.empty()) return forced;
        SayOnce(problem + "; looking in " W32_FONT_DIR);
    }
    static const char* const kRegular[] = {"/liberation/LiberationSans-Regular.ttf",
                                           "/liberation2/LiberationSans-Regular.ttf", "/dejavu/DejaVuSans.ttf"};
    static const char* const kBold[] = {"/liberation/LiberationSans-Bold.ttf", "/liberation2/LiberationSans-Bold.ttf",
                                        "/dejavu/DejaVuSans-Bold.ttf"};
    for (const char* name : bold ? kBold : kRegular) {
        const std::string path = std::string(W32_FONT_DIR) + name;
        if (FileExists(path)) return path;
    }
    if (bold) return FindFontFile(false);
    SayOnce("no UI font found: looked for LiberationSans-Regular.ttf and DejaVuSans.ttf under " W32_FONT_DIR
            " (install fonts-liberation or fonts-dejavu-core, or set W32_FONT to a .ttf file); "
            "text will be measured but not drawn");
    return "";
}

// Ascent and descent in font units, as Windows reads them (OS/2 table).
void WindowsMetrics(FT_Face face, double* ascent, double* descent)
{
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        *ascent = os2->usWinAscent;
        *descent = os2->usWinDescent;
        return;
    }
    *ascent = face->ascender;
    *descent = -face->descender;
}

void CellAt(FT_Face face, int pixelSize, int* ascent, int* cell)
{
    double a, d;
    WindowsMetrics(face, &a, &d);
    const double scale = (double)pixelSize / face->units_per_EM;
    *ascent = (int)std::ceil(a * scale - 1e-6);
    *cell = *ascent + (int)std::ceil(d * scale - 1e-6);
}

// Code page 1252's 0x80..0x9F; the other bytes are their own code points.
unsigned CodePoint1252(unsigned char c)
{
    static const unsigned short k80[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    return (c >= 0x80 && c < 0xA0) ? k80[c - 0x80] : c;
}

} // namespace

std::string FontSettingProblem()
{
    const char* forced = std::getenv("W32_FONT");
    if (!forced || !*forced) return "";
    const std::string what = std::string("W32_FONT=") + forced;
    if (!FileExists(forced)) return what + " is not a readable file";
    FT_Face face = nullptr;
    if (!Library() || FT_New_Face(Library(), forced, 0, &face) != 0) return what + " is not a font FreeType can read";
    const bool scalable = FT_IS_SCALABLE(face);
    FT_Done_Face(face);
    if (!scalable) return what + " is a bitmap font; it must be a TrueType or OpenType file";
    return "";
}

bool FontFace::Load(const char* path, int pixelSize)
{
    FT_Face face = nullptr;
    if (!Library() || FT_New_Face(Library(), path, 0, &face) != 0) {
        std::fprintf(stderr, "w32: could not open the font %s; text will not be drawn\n", path);
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, (FT_UInt)pixelSize);
    face_ = face;
    pixelSize_ = pixelSize;
    CellAt(face, pixelSize, &ascent_, &cellHeight_);
    return true;
}

FontFace* FontFace::ForRequest(int height, int weight)
{
    // Programs create a font around every paint: answer repeated requests from here.
    static std::map<std::pair<bool, int>, FontFace*> answers;
    const bool bold = weight >= 600;
    if (auto it = answers.find({bold, height}); it != answers.end()) return it->second;

    static std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> faces;
    const std::string path = FindFontFile(bold);

    // Which pixel size answers the request (see the size rule above).
    int pixelSize = 11;
    if (!path.empty() && Library()) {
        FT_Face probe = nullptr;
        if (FT_New_Face(Library(), path.c_str(), 0, &probe) == 0) {
            const int cellWanted = height > kSmallestCell ? height : kSmallestCell;
            int best = 1, ascent, cell;
            for (int size = 1; size <= 400; ++size) {
                CellAt(probe, size, &ascent, &cell);
                if (cell > cellWanted) break;
                best = size;
            }
            pixelSize = best;
            if (height < 0 && -height > best) pixelSize = -height;
            FT_Done_Face(probe);
        }
    }

    auto& slot = faces[{path, pixelSize}];
    if (!slot) {
        slot.reset(new FontFace());
        if (path.empty() || !slot->Load(path.c_str(), pixelSize)) {
            // No face: a cell of the classic size and a plain advance, so layout still works.
            slot->ascent_ = 10;
            slot->cellHeight_ = kSmallestCell;
            slot->pixelSize_ = pixelSize;
        }
    }
    answers[{bold, height}] = slot.get();
    return slot.get();
}

const Glyph& FontFace::GlyphFor(unsigned char c)
{
    Glyph& g = glyphs_[c];
    if (ready_[c]) return g;
    ready_[c] = true;
    FT_Face face = static_cast<FT_Face>(face_);
    if (!face) {
        g.advance = (pixelSize_ + 1) / 2;
        return g;
    }
    if (FT_Load_Char(face, CodePoint1252(c), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return g;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = (int)bm.width;
    g.rows = (int)bm.rows;
    g.advance = (int)((slot->advance.x + 32) >> 6);
    g.coverage.assign((size_t)g.width * g.rows, 0);
    for (int y = 0; y < g.rows; ++y) {
        const unsigned char* row = bm.buffer + (ptrdiff_t)y * bm.pitch;
        for (int x = 0; x < g.width; ++x) {
            uint8_t v;
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            else
                v = row[x];
            g.coverage[(size_t)y * g.width + x] = v;
        }
    }
    return g;
}

} // namespace w32::gdi
