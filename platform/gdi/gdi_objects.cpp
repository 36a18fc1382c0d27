// gdi_objects.cpp -- brushes, pens, fonts: creation, stock objects, selection
//
// Implemented: CreateSolidBrush, CreatePen (PS_SOLID of any width, PS_NULL),
// CreateFontA (any face maps to the layer's sans UI font; FW_BOLD and heavier
// to its bold cut), GetStockObject (the brushes, pens, SYSTEM_FONT: bold with
// a 16-pixel cell, DEFAULT_GUI_FONT: the regular UI font), SelectObject,
// DeleteObject.
// Not implemented: dashed and dotted pens, hatched and pattern brushes,
// bitmaps and regions (NULL / FALSE, said once on stderr).
#include "gdi/gdi_objects.h"

#include <algorithm>
#include <unordered_set>

#include "common/rgb565.h"
#include "common/say_once.h"
#include "gdi/font_face.h"

namespace w32::gdi {
namespace {

// Every brush, pen and font that Register has recorded and DeleteObject has not yet freed. The set
// is built on first call. A handle counts as valid only while its address is in here.
std::unordered_set<Object*>& LiveObjects()
{
    static std::unordered_set<Object*> live;
    return live;
}

// DCs added by RegisterDc and not yet removed by UnregisterDc; DcFromHandle accepts only these.
std::unordered_set<DeviceContext*>& LiveDcs()
{
    static std::unordered_set<DeviceContext*> live;
    return live;
}

// Records a freshly allocated object as live, so that its address works as a handle, and returns
// it unchanged so it can wrap the new expression.
template <typename T>
T* Register(T* object)
{
    LiveObjects().insert(object);
    return object;
}

// Stock objects are marked so that DeleteObject reports success without freeing them. The COLORREF
// is converted to the 565 pixel once, here.
Brush* MakeStockBrush(bool hollow, COLORREF color)
{
    Brush* b = Register(new Brush());
    b->stock = true;
    b->hollow = hollow;
    b->pixel = ColorrefTo565(color);
    return b;
}

Pen* MakeStockPen(bool null, COLORREF color)
{
    Pen* p = Register(new Pen());
    p->stock = true;
    p->null = null;
    p->pixel = ColorrefTo565(color);
    return p;
}

Font* MakeStockFont(int height, int weight)
{
    Font* f = Register(new Font());
    f->stock = true;
    f->face = FontFace::ForRequest(height, weight);
    return f;
}

} // namespace

// The handle is only compared, never dereferenced, until it is found in the live set, so an
// unknown or already deleted handle yields nullptr.
Object* ObjectFromHandle(HGDIOBJ handle)
{
    Object* o = static_cast<Object*>(handle);
    return LiveObjects().count(o) ? o : nullptr;
}

DeviceContext* DcFromHandle(HDC dc)
{
    DeviceContext* d = reinterpret_cast<DeviceContext*>(dc);
    return LiveDcs().count(d) ? d : nullptr;
}

void RegisterDc(DeviceContext* dc)
{
    LiveDcs().insert(dc);
}
void UnregisterDc(DeviceContext* dc)
{
    LiveDcs().erase(dc);
}

// Built on first call, in stock-index order from WHITE_BRUSH (0) to NULL_BRUSH (5), so the index
// is used directly; for example BLACK_BRUSH (4) yields 0x000000. Any other index yields nullptr,
// which lets GetStockObject go on to the pens.
Brush* StockBrush(int index)
{
    static Brush* const brushes[] = {
        MakeStockBrush(false, 0xFFFFFF), MakeStockBrush(false, 0xC0C0C0), MakeStockBrush(false, 0x808080),
        MakeStockBrush(false, 0x404040), MakeStockBrush(false, 0x000000), MakeStockBrush(true, 0),
    };
    return (index >= WHITE_BRUSH && index <= NULL_BRUSH) ? brushes[index] : nullptr;
}

Pen* StockPen(int index)
{
    // The pen indices start at WHITE_PEN (6), so BLACK_PEN (7) maps to pens[1].
    static Pen* const pens[] = {MakeStockPen(false, 0xFFFFFF), MakeStockPen(false, 0x000000), MakeStockPen(true, 0)};
    return (index >= WHITE_PEN && index <= NULL_PEN) ? pens[index - WHITE_PEN] : nullptr;
}

Font* UiFont()
{
    // One Font, created on first call and shared by every caller.
    static Font* const font = MakeStockFont(0, FW_NORMAL);
    return font;
}

Font* SystemFont()
{
    // Windows' system font: bold, with a 16-pixel cell.
    static Font* const font = MakeStockFont(16, FW_BOLD);
    return font;
}

// Gives back one selection count per selected object, so DeleteObject can later free them. The
// slots are cleared so that a second call decrements nothing.
void ReleaseSelections(DeviceContext* dc)
{
    if (dc->brush) --dc->brush->selections;
    if (dc->pen) --dc->pen->selections;
    if (dc->font) --dc->font->selections;
    dc->brush = nullptr;
    dc->pen = nullptr;
    dc->font = nullptr;
}

namespace {

// For SelectObject: the previous occupant loses a selection and the new object gains one.
// Reselecting the same object is a net zero. Returns nullptr when the slot was empty.
template <typename T>
Object* Swap(T*& slot, Object* object)
{
    T* previous = slot;
    if (previous) --previous->selections;
    slot = static_cast<T*>(object);
    ++object->selections;
    return previous;
}

} // namespace

} // namespace w32::gdi

using namespace w32::gdi;

extern "C" {

// The handle is the address as an Object*, so ObjectFromHandle's cast back gives the same pointer.
HBRUSH WINAPI CreateSolidBrush(COLORREF color)
{
    Brush* b = Register(new Brush());
    b->pixel = w32::ColorrefTo565(color);
    return reinterpret_cast<HBRUSH>(static_cast<Object*>(b));
}

HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color)
{
    if (iStyle != PS_SOLID && iStyle != PS_NULL) {
        w32::SayOnce("CreatePen with styles other than PS_SOLID and PS_NULL is not supported");
        return nullptr;
    }
    // A negative width is also raised to one pixel.
    Pen* p = Register(new Pen());
    p->null = iStyle == PS_NULL;
    p->width = std::max(1, cWidth); // width 0 means one pixel, whatever the mapping
    p->pixel = w32::ColorrefTo565(color);
    return reinterpret_cast<HPEN>(static_cast<Object*>(p));
}

HFONT WINAPI CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                         DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                         DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName)
{
    (void)cWidth, (void)iCharSet, (void)iOutPrecision, (void)iClipPrecision, (void)iQuality, (void)iPitchAndFamily,
        (void)pszFaceName;
    // These requests only print a one-time note; the font is still created, upright and plain.
    if (cEscapement || cOrientation || bItalic || bUnderline || bStrikeOut)
        w32::SayOnce("rotated, italic, underlined and struck-out fonts (drawn upright and plain) is not supported");
    // Only the height and weight reach the face. The FontFace pointer is shared, and deleting this
    // Font does not free it.
    Font* f = Register(new Font());
    f->face = FontFace::ForRequest(cHeight, cWeight);
    return reinterpret_cast<HFONT>(static_cast<Object*>(f));
}

HGDIOBJ WINAPI GetStockObject(int i)
{
    // Brush indices are tried first, then pen indices, then the two fonts.
    if (Brush* b = StockBrush(i)) return static_cast<Object*>(b);
    if (Pen* p = StockPen(i)) return static_cast<Object*>(p);
    if (i == SYSTEM_FONT) return static_cast<Object*>(SystemFont());
    if (i == DEFAULT_GUI_FONT) return static_cast<Object*>(UiFont());
    w32::SayOnce("GetStockObject of palettes and fixed fonts is not supported");
    return nullptr;
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h)
{
    DeviceContext* dc = DcFromHandle(hdc);
    Object* o = ObjectFromHandle(h);
    // Both handles must be live; otherwise nothing changes.
    if (!dc || !o) return nullptr;
    switch (o->kind) {
    case Kind::Brush: return Swap(dc->brush, o);
    case Kind::Pen: return Swap(dc->pen, o);
    case Kind::Font: return Swap(dc->font, o);
    }
    return nullptr;
}

// Stock objects succeed without being freed, and selected objects are refused. Anything else
// leaves the live set and is then deleted through its derived type, because Object has no virtual
// destructor.
BOOL WINAPI DeleteObject(HGDIOBJ ho)
{
    Object* o = ObjectFromHandle(ho);
    if (!o) return FALSE;
    if (o->stock) return TRUE;
    // An object selected into a DC stays alive: deleting it would leave the DC dangling.
    if (o->selections > 0) return FALSE;
    LiveObjects().erase(o);
    switch (o->kind) {
    case Kind::Brush: delete static_cast<Brush*>(o); break;
    case Kind::Pen: delete static_cast<Pen*>(o); break;
    case Kind::Font: delete static_cast<Font*>(o); break;
    }
    return TRUE;
}

} // extern "C"
