// random_scene.cpp -- making, drawing and describing the seeded random scenes of the device tests
#include "random_scene.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "d3d/memory_device.h"
#include "seeded_rng.h"

namespace {

// Render states take a DWORD, so float states such as FOGSTART, FOGEND and FOGDENSITY travel as
// the float's raw bits, copied unchanged by memcpy.
DWORD FloatBits(float f)
{
    DWORD d;
    memcpy(&d, &f, sizeof d);
    return d;
}

struct Point {
    float px, py;
};

// The viewport as float pixels, for placing points.
struct Area {
    // The viewport's origin and size in pixels, taken from the draw's D3DVIEWPORT7, so shapes sit
    // relative to each draw's own viewport.
    float left, top, width, height;
    Point Inside(Rng& r) const { return {left + r.F(0, width), top + r.F(0, height)}; }
    // The margin is a fraction of the size on each side: margin 0.3 on left 0, width 100 gives x
    // between -30 and 130.
    Point Around(Rng& r, float margin) const
    {
        return {left + r.F(-margin, 1 + margin) * width, top + r.F(-margin, 1 + margin) * height};
    }
};

// Three points of one kind of shape, and its name.
const char* MakeShape(Rng& r, const Area& a, Point p[3])
{
    // Ten named kinds plus a default; any value past 9 falls to "inside".
    switch (r.I(0, 10)) {
    case 0:
        for (int i = 0; i < 3; ++i) p[i] = a.Around(r, 0.3f);
        return "random";
    case 1: // within the guard band: drawn without clipping, cut at the viewport
        for (int i = 0; i < 3; ++i) p[i] = a.Around(r, 3.0f);
        return "large";
    case 2: // far past the guard band: clipped
        // Absolute coordinates of magnitude 100 to 1e6 with a random sign each, not offset by the
        // area.
        for (int i = 0; i < 3; ++i)
            p[i] = {(r.Chance(0.5) ? -1.0f : 1.0f) * r.LogF(1e2, 1e6),
                    (r.Chance(0.5) ? -1.0f : 1.0f) * r.LogF(1e2, 1e6)};
        // Half the time one vertex is moved inside, so the clipped triangle still crosses the
        // viewport.
        if (r.Chance(0.5)) p[r.I(0, 2)] = a.Inside(r);
        return "huge";
    case 3: {
        // All three vertices lie within 1.5 pixels of a centre near the viewport.
        Point c = a.Around(r, 0.05f);
        for (int i = 0; i < 3; ++i) p[i] = {c.px + r.F(-1.5, 1.5), c.py + r.F(-1.5, 1.5)};
        return "tiny";
    }
    case 4: { // two vertices less than a pixel apart, the third far away
        p[0] = a.Around(r, 0.2f);
        // The second vertex is under 0.8 pixels from the first, in any direction.
        float angle = r.F(0, 6.2831853), len = r.F(0, 0.8);
        p[1] = {p[0].px + len * cosf(angle), p[0].py + len * sinf(angle)};
        p[2] = a.Around(r, 0.5f);
        return "needle";
    }
    case 5: { // the middle vertex a hair off the line through the others
        p[0] = a.Around(r, 0.3f);
        p[2] = a.Around(r, 0.3f);
        // The middle vertex sits at fraction t along p0 to p2 and is pushed off by `off` along the
        // unit normal (-dy, dx)/len; p0 (0, 0), p2 (10, 0), t 0.5, off 0.05 give (5, 0.05). The
        // 1e-6 floor keeps the division finite when p0 and p2 coincide.
        float t = r.F(0, 1), dx = p[2].px - p[0].px, dy = p[2].py - p[0].py;
        float len = std::max(sqrtf(dx * dx + dy * dy), 1e-6f), off = r.F(-0.1, 0.1);
        p[1] = {p[0].px + t * dx - dy / len * off, p[0].py + t * dy + dx / len * off};
        return "edge-on";
    }
    case 6: // no area at all
        p[0] = a.Around(r, 0.2f);
        p[2] = a.Around(r, 0.2f);
        // p1 is either p0 or the midpoint, so the triangle has zero area; 30 % of the time all
        // three points coincide.
        p[1] = r.Chance(0.5) ? p[0] : Point{(p[0].px + p[2].px) / 2, (p[0].py + p[2].py) / 2};
        if (r.Chance(0.3)) p[1] = p[2] = p[0];
        return "degenerate";
    case 7: // rows across the whole viewport and beyond
        // The first vertex starts up to 60 pixels left of the viewport and the second ends up to
        // 60 pixels right of it.
        p[0] = {a.left - r.F(0, 60), a.top + r.F(-0.2, 1.2) * a.height};
        p[1] = {a.left + a.width + r.F(0, 60), a.top + r.F(-0.2, 1.2) * a.height};
        p[2] = a.Around(r, 0.3f);
        return "wide";
    case 8: { // on whole, half or sixteenth pixels: centres exactly on edges
        const float grid = r.Pick({1.0f, 0.5f, 0.0625f});
        for (int i = 0; i < 3; ++i) {
            Point q = a.Around(r, 0.2f);
            // On the sixteenth grid 12.34 becomes 12.34 / 0.0625 = 197.44, rounded to 197, giving
            // 12.3125.
            p[i] = {roundf(q.px / grid) * grid, roundf(q.py / grid) * grid};
        }
        return "snapped";
    }
    case 9: { // a sliver under two pixels thick across the viewport, flat or upright
        const float thick = r.F(0.01, 2.0);
        if (r.Chance(0.5)) {
            float y = a.top + r.F(0, a.height);
            p[0] = {a.left - r.F(0, 20), y};
            p[1] = {a.left + a.width + r.F(0, 20), y + r.F(-thick, thick)};
            p[2] = {a.left + r.F(0, a.width), y + thick};
        } else {
            float x = a.left + r.F(0, a.width);
            p[0] = {x, a.top - r.F(0, 20)};
            p[1] = {x + r.F(-thick, thick), a.top + a.height + r.F(0, 20)};
            p[2] = {x + thick, a.top + r.F(0, a.height)};
        }
        return "sliver";
    }
    default: // wholly inside the viewport
        for (int i = 0; i < 3; ++i) p[i] = a.Inside(r);
        return "inside";
    }
}

// Depth 0..1 for three vertices, and the name of the choice. Below 0 a vertex
// lies in front of the near plane, above 1 past the far one; `behind` marks
// vertices placed behind the eye (w < 0).
const char* MakeDepths(Rng& r, bool perspective, float depth[3], bool behind[3])
{
    // Only the near-plane case marks vertices behind the eye, so all three flags start cleared.
    behind[0] = behind[1] = behind[2] = false;
    switch (r.I(0, 6)) {
    case 0: {
        float d = r.F(0, 1);
        depth[0] = depth[1] = depth[2] = d;
        return "flat";
    }
    case 1: { // across the whole range between neighbouring vertices
        // hi is lo plus 1 or 2, modulo 3, so it always differs from lo: lo 2 with a step of 2
        // gives hi 1.
        int lo = r.I(0, 2), hi = (lo + r.I(1, 2)) % 3;
        for (int i = 0; i < 3; ++i) depth[i] = r.F(0, 1);
        depth[lo] = 0.0f;
        depth[hi] = 1.0f;
        return "steep";
    }
    case 2:
        // Picks from the exact ends of the range and values a hair inside them.
        for (int i = 0; i < 3; ++i) depth[i] = r.Pick({0.0f, 1.0f, 1e-6f, 0.999999f, 0.5f});
        return "extreme";
    case 3: { // one or two vertices in front of the near plane
        for (int i = 0; i < 3; ++i) depth[i] = r.F(0, 1);
        int n = r.I(1, 2), first = r.I(0, 2);
        for (int i = 0; i < n; ++i) {
            // Negative depths of magnitude 1e-4 to 2; only perspective scenes can place a vertex
            // behind the eye, since orthographic w stays 1.
            depth[(first + i) % 3] = -r.LogF(1e-4, 2.0);
            if (perspective && r.Chance(0.4)) behind[(first + i) % 3] = true;
        }
        return "near plane";
    }
    case 4:
        for (int i = 0; i < 3; ++i) depth[i] = r.F(0, 1);
        // One vertex goes between 1 and 1.5, past the far plane.
        depth[r.I(0, 2)] = r.F(1.0, 1.5);
        return "far plane";
    case 5: { // nearly the same depth: slopes of a fraction of a step
        float d = r.F(0, 1);
        // Depths differ by at most 4e-5 around d.
        for (int i = 0; i < 3; ++i) depth[i] = d + r.F(-2e-5, 2e-5);
        return "shallow";
    }
    default:
        for (int i = 0; i < 3; ++i) depth[i] = r.F(0, 1);
        return "uniform";
    }
}

DWORD MakeColor(Rng& r)
{
    // Alpha is clear, opaque, half or a random byte, so blending meets both ends and the middle;
    // the low 24 bits are random RGB.
    DWORD alpha = r.Pick({0x00u, 0xFFu, 0x80u, r.Bits() & 0xFF});
    return (alpha << 24) | (r.Bits() & 0xFFFFFF);
}

D3DCOLORVALUE MakeColorValue(Rng& r)
{
    // Colour channels run up to 1.2 so lit sums can pass 1; alpha stays 0..1.
    return {{r.F(0, 1.2)}, {r.F(0, 1.2)}, {r.F(0, 1.2)}, {r.F(0, 1)}};
}

// The FVF code and the bytes each vertex of that format takes.
struct Layout {
    DWORD fvf;
    int stride;
};

Layout MakeLayout(Rng& r)
{
    // Some formats carry no diffuse colour or no normal, so the device must fill in defaults for
    // them.
    static const DWORD formats[] = {
        D3DFVF_XYZ | D3DFVF_DIFFUSE,
        D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE,
        D3DFVF_XYZ | D3DFVF_NORMAL,
        D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR,
        D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1,
        D3DFVF_XYZ,
    };
    DWORD fvf = r.Pick(formats);
    // 12 bytes of position, 12 of normal, 4 each of diffuse and specular, 8 for one uv pair: the
    // full format is 12 + 12 + 4 + 4 + 8 = 40.
    int stride = 12 + (fvf & D3DFVF_NORMAL ? 12 : 0) + (fvf & D3DFVF_DIFFUSE ? 4 : 0) + (fvf & D3DFVF_SPECULAR ? 4 : 0)
                 + (fvf & D3DFVF_TEX1 ? 8 : 0);
    return {fvf, stride};
}

// Builds one draw's vertices: positions from pixels and depth through the
// scene's projection, the rest at random.
struct VertexMaker {
    bool perspective;
    float zn, q; // perspective: near plane and Q = far / (far − near)
    // Add appends to this draw's intents and vertices, so the maker must not outlive the draw it
    // refers to.
    RandomDraw& draw;
    Area area;

    void Add(Rng& r, Point p, float depth, bool behind, DWORD color)
    {
        // Maps the pixel to normalized device coordinates, with the area's left edge at -1 and its
        // top at v = +1: area 0, 0, 100 × 50 and pixel (75, 12.5) give u = v = 0.5.
        const float u = 2.0f * (p.px - area.left) / area.width - 1.0f;
        const float v = 1.0f - 2.0f * (p.py - area.top) / area.height;
        float w = 1.0f, pos[3];
        // With the projection built in MakeRandomScene the model z becomes w: zn 1, Q 2 and depth
        // 0.5 give w = 1 / (1 − 0.25) = 1.333, and 2·(1 − 1/1.333) = 0.5.
        if (perspective) {
            // Z/W = Q·(1 − zn/w) = depth gives w = zn / (1 − depth/Q).
            float d = std::min(depth, q * 0.9999f);
            // Depth at or above Q would make the denominator zero or negative; clamped, a depth
            // past 1 with Q = 1 gives w = 10000·zn. Negative depth gives w below zn, in front of
            // the near plane. Behind vertices take a negative w, and x, y scaled by it still
            // divide back to the intended u, v.
            w = behind ? -r.F(0.01, 2.0) : zn / (1.0f - d / q);
            pos[0] = u * w;
            pos[1] = v * w;
            pos[2] = w;
        } else {
            // The orthographic projection is the identity, so u, v and depth go through as they
            // are.
            pos[0] = u;
            pos[1] = v;
            pos[2] = depth;
        }
        // One intent per vertex, appended in step with the vertex bytes, so intent k describes
        // vertex k.
        draw.intents.push_back({p.px, p.py, depth, w});
        const size_t at = draw.vertices.size();
        // The vertex buffer is raw bytes grown by one stride per vertex; fields follow the FVF
        // order of position, normal, diffuse, specular and texture.
        draw.vertices.resize(at + draw.stride);
        uint8_t* out = draw.vertices.data() + at;
        memcpy(out, pos, 12);
        out += 12;
        if (draw.fvf & D3DFVF_NORMAL) {
            float n[3] = {r.F(-1, 1), r.F(-1, 1), r.F(-1, 1)};
            // A tenth of the normals are zero length, so lighting and NORMALIZENORMALS meet them.
            if (r.Chance(0.1)) n[0] = n[1] = n[2] = 0.0f;
            memcpy(out, n, 12);
            out += 12;
        }
        // Formats without a diffuse colour drop the colour argument, though the caller has already
        // drawn it from r.
        if (draw.fvf & D3DFVF_DIFFUSE) {
            memcpy(out, &color, 4);
            out += 4;
        }
        if (draw.fvf & D3DFVF_SPECULAR) {
            DWORD s = r.Bits();
            memcpy(out, &s, 4);
            out += 4;
        }
        if (draw.fvf & D3DFVF_TEX1) {
            float t[2] = {r.F(0, 1), r.F(0, 1)};
            memcpy(out, t, 8);
        }
    }
};

// States are recorded, not set; Prepare applies them in this list's order.
void AddStates(Rng& r, bool perspective, float zn, RandomDraw& d)
{
    auto set = [&](D3DRENDERSTATETYPE s, DWORD v) { d.states.push_back({s, v}); };
    set(D3DRENDERSTATE_ZENABLE, r.Chance(0.9) ? TRUE : FALSE);
    set(D3DRENDERSTATE_ZFUNC, (DWORD)r.I(D3DCMP_NEVER, D3DCMP_ALWAYS));
    set(D3DRENDERSTATE_ZWRITEENABLE, r.Chance(0.7));
    set(D3DRENDERSTATE_ALPHABLENDENABLE, r.Chance(0.4));
    if (r.Chance(0.3)) { // the pairs the wireframe overlay uses, which have routines of their own
        bool inverse = r.Chance(0.5);
        set(D3DRENDERSTATE_SRCBLEND, inverse ? D3DBLEND_INVSRCALPHA : D3DBLEND_SRCALPHA);
        set(D3DRENDERSTATE_DESTBLEND, inverse ? D3DBLEND_SRCALPHA : D3DBLEND_INVSRCALPHA);
    } else {
        set(D3DRENDERSTATE_SRCBLEND, (DWORD)r.I(D3DBLEND_ZERO, D3DBLEND_BOTHINVSRCALPHA));
        set(D3DRENDERSTATE_DESTBLEND, (DWORD)r.I(D3DBLEND_ZERO, D3DBLEND_BOTHINVSRCALPHA));
    }
    set(D3DRENDERSTATE_FOGENABLE, r.Chance(0.5));
    set(D3DRENDERSTATE_FOGVERTEXMODE, r.Chance(0.6) ? (DWORD)D3DFOG_LINEAR : (DWORD)r.I(D3DFOG_NONE, D3DFOG_EXP2));
    set(D3DRENDERSTATE_FOGCOLOR, r.Bits());
    // Camera distances run from zn up in perspective, 0..1 otherwise.
    const float scale = perspective ? zn * r.LogF(1.0, 30.0) : 1.0f;
    // Fog start runs from -0.2 to 1 of the scale; end is start plus -0.2 to 1 of it, so end may
    // come before start, and 5 % of the time equals it.
    const float start = r.F(-0.2, 1.0) * scale;
    set(D3DRENDERSTATE_FOGSTART, FloatBits(start));
    set(D3DRENDERSTATE_FOGEND, FloatBits(r.Chance(0.05) ? start : start + r.F(-0.2, 1.0) * scale));
    set(D3DRENDERSTATE_FOGDENSITY, FloatBits(r.F(0, 4) / scale));
    set(D3DRENDERSTATE_RANGEFOGENABLE, r.Chance(0.2));
    set(D3DRENDERSTATE_DITHERENABLE, r.Chance(0.5));
    set(D3DRENDERSTATE_CULLMODE, (DWORD)r.I(D3DCULL_NONE, D3DCULL_CCW));
    // Fill mode: point below 0.1, wireframe below 0.45, solid otherwise, about 10, 35 and 55 %.
    const double fill = r.Unit();
    set(D3DRENDERSTATE_FILLMODE, fill < 0.1 ? D3DFILL_POINT : (fill < 0.45 ? D3DFILL_WIREFRAME : D3DFILL_SOLID));
    set(D3DRENDERSTATE_SHADEMODE, r.Chance(0.15) ? D3DSHADE_FLAT : D3DSHADE_GOURAUD);
    set(D3DRENDERSTATE_LIGHTING, r.Chance(0.4));
    set(D3DRENDERSTATE_AMBIENT, r.Bits());
    set(D3DRENDERSTATE_COLORVERTEX, r.Chance(0.8));
    set(D3DRENDERSTATE_NORMALIZENORMALS, r.Chance(0.3));
    set(D3DRENDERSTATE_DIFFUSEMATERIALSOURCE, (DWORD)r.I(D3DMCS_MATERIAL, D3DMCS_COLOR2));
    set(D3DRENDERSTATE_SPECULARMATERIALSOURCE, (DWORD)r.I(D3DMCS_MATERIAL, D3DMCS_COLOR2));
    set(D3DRENDERSTATE_AMBIENTMATERIALSOURCE, (DWORD)r.I(D3DMCS_MATERIAL, D3DMCS_COLOR2));
    set(D3DRENDERSTATE_EMISSIVEMATERIALSOURCE, (DWORD)r.I(D3DMCS_MATERIAL, D3DMCS_COLOR2));
}

void AddViewportAndClear(Rng& r, const RandomScene& s, RandomDraw& d)
{
    D3DVIEWPORT7& vp = d.viewport;
    // By default the viewport covers the whole target with depth 0..1.
    vp = {0, 0, (DWORD)s.width, (DWORD)s.height, 0.0f, 1.0f};
    if (r.Chance(0.4)) {
        // The sub-viewport's width is at most what lies right of dwX, and its height at most what
        // lies below dwY.
        vp.dwX = (DWORD)r.I(0, s.width - 1);
        vp.dwY = (DWORD)r.I(0, s.height - 1);
        vp.dwWidth = (DWORD)r.I(1, s.width - (int)vp.dwX);
        vp.dwHeight = (DWORD)r.I(1, s.height - (int)vp.dwY);
    }
    if (r.Chance(0.35)) {
        float a = r.F(0, 1), b = r.F(0, 1);
        bool sorted = r.Chance(0.85); // MinZ above MaxZ turns depth around
        vp.dvMinZ = sorted ? std::min(a, b) : std::max(a, b);
        vp.dvMaxZ = sorted ? std::max(a, b) : std::min(a, b);
    }
    if (r.Chance(0.25)) {
        d.clear = true;
        // Z-buffer clears are chosen only when the scene has a depth buffer.
        d.clearFlags =
            s.depth
                ? r.Pick({(DWORD)D3DCLEAR_TARGET, (DWORD)D3DCLEAR_ZBUFFER, (DWORD)(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER)})
                : (DWORD)D3DCLEAR_TARGET;
        d.clearColor = r.Bits();
        d.clearZ = r.Pick({0.0f, 1.0f, r.F(0, 1)});
        // Up to three rectangles, starting as far as 5 pixels off the top-left and reaching past
        // the target; none means Prepare clears the whole viewport with a null list.
        for (int i = r.I(0, 3); i > 0; --i) {
            LONG x1 = r.I(-5, s.width), y1 = r.I(-5, s.height);
            d.clearRects.push_back({{x1}, {y1}, {x1 + r.I(0, s.width)}, {y1 + r.I(0, s.height)}});
        }
    }
}

void AddPrimitives(Rng& r, bool perspective, float zn, float q, RandomDraw& d)
{
    // Triangle lists take 4 of 10 entries and line lists 2, so they are picked most often.
    static const D3DPRIMITIVETYPE types[] = {
        D3DPT_TRIANGLELIST, D3DPT_TRIANGLELIST, D3DPT_TRIANGLELIST, D3DPT_TRIANGLELIST, D3DPT_TRIANGLESTRIP,
        D3DPT_TRIANGLEFAN,  D3DPT_LINELIST,     D3DPT_LINELIST,     D3DPT_LINESTRIP,    D3DPT_POINTLIST};
    d.type = r.Pick(types);
    const Layout layout = MakeLayout(r);
    d.fvf = layout.fvf;
    d.stride = layout.stride;
    const Area area{(float)d.viewport.dwX, (float)d.viewport.dwY, (float)d.viewport.dwWidth,
                    (float)d.viewport.dwHeight};
    VertexMaker maker{perspective, zn, q, d, area};
    // For lists this is the shape count; for strips and fans it is the number of primitives built.
    const int primitives = r.I(1, 8);
    const bool oneColor = r.Chance(0.3);
    const DWORD color = MakeColor(r);
    // MakeShape and MakeDepths always fill three points, and only the first `used` become
    // vertices; each call adds exactly one shape name.
    auto shapeInto = [&](int used) { // one shape's first `used` vertices
        Point p[3];
        float depth[3];
        bool behind[3];
        const char* shape = MakeShape(r, area, p);
        const char* depths = MakeDepths(r, perspective, depth, behind);
        for (int i = 0; i < used; ++i) maker.Add(r, p[i], depth[i], behind[i], oneColor ? color : MakeColor(r));
        d.shapes.push_back(std::string(shape) + ", " + depths + " depth");
    };
    switch (d.type) {
    case D3DPT_TRIANGLELIST:
        for (int i = 0; i < primitives; ++i) shapeInto(3);
        break;
    case D3DPT_LINELIST:
        for (int i = 0; i < primitives; ++i) shapeInto(2);
        break;
    case D3DPT_POINTLIST:
        for (int i = 0; i < primitives; ++i) shapeInto(1);
        break;
    default: { // strips and fans: a shape to start, then each vertex near the last ones
        // The first shape gives the first primitive; each walked vertex adds one more, so shapes
        // holds one entry per primitive, as DescribePrimitive expects.
        shapeInto(d.type == D3DPT_LINESTRIP ? 2 : 3);
        const int more = primitives - 1;
        // Steps reach from half a pixel up to twice the larger viewport side.
        const float reach = r.LogF(0.5, 2.0 * std::max(area.width, area.height));
        for (int i = 0; i < more; ++i) {
            const VertexIntent& last = d.intents.back();
            Point p{last.px + r.F(-reach, reach), last.py + r.F(-reach, reach)};
            // A tenth of walked vertices fall in front of the near plane; none is placed behind
            // the eye.
            float depth = r.Chance(0.1) ? -r.F(0, 0.5) : r.F(0, 1);
            maker.Add(r, p, depth, false, oneColor ? color : MakeColor(r));
            d.shapes.push_back("walk");
        }
        break;
    }
    }
    // Indexed draws share some vertices between primitives, as meshes do.
    if (r.Chance(0.4)) {
        // One index per vertex, so the primitive count stays the same; a quarter point back to an
        // earlier vertex, and index i is never above i.
        for (int i = 0; i < d.VertexCount(); ++i)
            d.indices.push_back((WORD)(i > 0 && r.Chance(0.25) ? r.I(0, i - 1) : i));
    }
}

std::string Hex(DWORD v)
{
    // "0x" plus at most eight hex digits and the terminator fit in 16 bytes.
    char b[16];
    snprintf(b, sizeof b, "0x%X", (unsigned)v);
    return b;
}

const char* StateName(D3DRENDERSTATETYPE s)
{
    // Names the states AddStates records; any other gives "?".
    switch (s) {
    case D3DRENDERSTATE_ZENABLE: return "ZENABLE";
    case D3DRENDERSTATE_ZFUNC: return "ZFUNC";
    case D3DRENDERSTATE_ZWRITEENABLE: return "ZWRITEENABLE";
    case D3DRENDERSTATE_ALPHABLENDENABLE: return "ALPHABLENDENABLE";
    case D3DRENDERSTATE_SRCBLEND: return "SRCBLEND";
    case D3DRENDERSTATE_DESTBLEND: return "DESTBLEND";
    case D3DRENDERSTATE_FOGENABLE: return "FOGENABLE";
    case D3DRENDERSTATE_FOGVERTEXMODE: return "FOGVERTEXMODE";
    case D3DRENDERSTATE_FOGCOLOR: return "FOGCOLOR";
    case D3DRENDERSTATE_FOGSTART: return "FOGSTART";
    case D3DRENDERSTATE_FOGEND: return "FOGEND";
    case D3DRENDERSTATE_FOGDENSITY: return "FOGDENSITY";
    case D3DRENDERSTATE_RANGEFOGENABLE: return "RANGEFOGENABLE";
    case D3DRENDERSTATE_DITHERENABLE: return "DITHERENABLE";
    case D3DRENDERSTATE_CULLMODE: return "CULLMODE";
    case D3DRENDERSTATE_FILLMODE: return "FILLMODE";
    case D3DRENDERSTATE_SHADEMODE: return "SHADEMODE";
    case D3DRENDERSTATE_LIGHTING: return "LIGHTING";
    case D3DRENDERSTATE_AMBIENT: return "AMBIENT";
    case D3DRENDERSTATE_COLORVERTEX: return "COLORVERTEX";
    case D3DRENDERSTATE_NORMALIZENORMALS: return "NORMALIZENORMALS";
    case D3DRENDERSTATE_DIFFUSEMATERIALSOURCE: return "DIFFUSEMATERIALSOURCE";
    case D3DRENDERSTATE_SPECULARMATERIALSOURCE: return "SPECULARMATERIALSOURCE";
    case D3DRENDERSTATE_AMBIENTMATERIALSOURCE: return "AMBIENTMATERIALSOURCE";
    case D3DRENDERSTATE_EMISSIVEMATERIALSOURCE: return "EMISSIVEMATERIALSOURCE";
    default: return "?";
    }
}

const char* TypeName(D3DPRIMITIVETYPE t)
{
    switch (t) {
    case D3DPT_POINTLIST: return "point list";
    case D3DPT_LINELIST: return "line list";
    case D3DPT_LINESTRIP: return "line strip";
    case D3DPT_TRIANGLELIST: return "triangle list";
    case D3DPT_TRIANGLESTRIP: return "triangle strip";
    case D3DPT_TRIANGLEFAN: return "triangle fan";
    default: return "?";
    }
}

} // namespace

int RandomDraw::PrimitiveCount() const
{
    // Counts from the indices when there are any: a fan of 5 gives 5 − 2 = 3 triangles, a line
    // list of 5 gives 2 lines.
    const int n = indices.empty() ? VertexCount() : (int)indices.size();
    switch (type) {
    case D3DPT_POINTLIST: return n;
    case D3DPT_LINELIST: return n / 2;
    case D3DPT_LINESTRIP: return n - 1;
    case D3DPT_TRIANGLELIST: return n / 3;
    default: return n - 2;
    }
}

// The list type in which one primitive of this draw can be drawn alone, as DrawOne does.
D3DPRIMITIVETYPE RandomDraw::ListType() const
{
    switch (type) {
    case D3DPT_LINESTRIP: return D3DPT_LINELIST;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return D3DPT_TRIANGLELIST;
    default: return type;
    }
}

std::vector<WORD> RandomDraw::PrimitiveIndices(int i) const
{
    // Maps a position in the stream to a vertex through the indices, or to itself when unindexed.
    auto at = [&](int k) { return indices.empty() ? (WORD)k : indices[k]; };
    switch (type) {
    case D3DPT_POINTLIST: return {at(i)};
    case D3DPT_LINELIST: return {at(2 * i), at(2 * i + 1)};
    case D3DPT_LINESTRIP: return {at(i), at(i + 1)};
    case D3DPT_TRIANGLELIST: return {at(3 * i), at(3 * i + 1), at(3 * i + 2)};
    case D3DPT_TRIANGLESTRIP: // every second triangle turned round, as the device does
        // Odd triangles swap their first two vertices: i = 1 gives (2, 1, 3).
        return i & 1 ? std::vector<WORD>{at(i + 1), at(i), at(i + 2)} : std::vector<WORD>{at(i), at(i + 1), at(i + 2)};
    // Fans share vertex 0: i = 2 gives (0, 3, 4).
    default: return {at(0), at(i + 1), at(i + 2)};
    }
}

RandomScene MakeRandomScene(uint64_t seed, int maxPixels)
{
    // Every choice comes from r in a fixed order, so one seed always yields the same scene;
    // reordering the calls changes every scene.
    Rng r(seed);
    RandomScene s;
    s.seed = seed;
    const double size = r.Unit();
    // Widths fall 45 % in 1..64, 40 % in 16..300, 15 % in 250..700.
    s.width = size < 0.45 ? r.I(1, 64) : (size < 0.85 ? r.I(16, 300) : r.I(250, 700)); // rows past 256 pixels too
    // Height stays within 1..240 and within maxPixels / width: maxPixels 20000 and width 300 allow
    // up to 66 rows.
    s.height = r.I(1, std::max(1, std::min(240, maxPixels / s.width)));
    // Pitches are in pixels, with up to 40 pixels of padding past each row half the time.
    s.pitch = s.width + (r.Chance(0.5) ? 0 : r.I(1, 40));
    s.depthPitch = s.width + (r.Chance(0.5) ? 0 : r.I(1, 40));
    s.depth = r.Chance(0.85);
    s.colorOffset = r.Chance(0.3) ? r.I(1, 31) : 0;
    s.depthOffset = r.Chance(0.3) ? r.I(1, 31) : 0;
    s.colorFill = (uint16_t)r.Bits();
    s.depthFill = r.Pick({(uint16_t)0, (uint16_t)65535, (uint16_t)r.Bits()});

    const bool perspective = r.Chance(0.7);
    float zn = 1.0f, q = 1.0f;
    memset(&s.projection, 0, sizeof s.projection);
    s.projection._11 = s.projection._22 = 1.0f;
    if (perspective) { // Z = Q·(z − zn), W = z; Q = 1 has no far plane
        zn = r.LogF(0.05, 2.0);
        // Q = far / (far − near) = 1 / (1 − near/far): a far to near ratio of 2 gives Q = 2.
        q = r.Chance(0.3) ? 1.0f : 1.0f / (1.0f - 1.0f / r.LogF(1.5, 1e4));
        s.projection._33 = q;
        s.projection._34 = 1.0f;
        // _43 = -Q·zn with _33 = Q gives Z = Q·(z − zn).
        s.projection._43 = -q * zn;
    } else { // W = 1: depth is the model's z
        s.projection._33 = s.projection._44 = 1.0f;
    }

    // A single light, shared by every draw of the scene.
    D3DLIGHT7& l = s.light;
    memset(&l, 0, sizeof l);
    l.dltType = r.Pick({D3DLIGHT_POINT, D3DLIGHT_SPOT, D3DLIGHT_DIRECTIONAL});
    l.dcvDiffuse = MakeColorValue(r);
    l.dcvAmbient = MakeColorValue(r);
    l.dvPosition = {{r.F(-3, 3)}, {r.F(-3, 3)}, {r.F(0, 6)}};
    float dir[3] = {r.F(-1, 1), r.F(-1, 1), r.F(-1, 1)};
    // The floor keeps a near-zero direction from dividing by almost nothing.
    float len = std::max(sqrtf(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]), 1e-3f);
    l.dvDirection = {{dir[0] / len}, {dir[1] / len}, {dir[2] / len}};
    l.dvRange = r.Chance(0.3) ? D3DLIGHT_RANGE_MAX : r.LogF(0.5, 50);
    l.dvAttenuation0 = r.F(0, 1);
    l.dvAttenuation1 = r.F(0, 1);
    l.dvAttenuation2 = r.F(0, 0.5);
    l.dvFalloff = r.F(0, 2);
    l.dvPhi = r.F(0.1, 3.0);
    // Theta never exceeds phi.
    l.dvTheta = r.F(0, l.dvPhi);
    s.lightEnabled = r.Chance(0.8);

    for (int i = r.I(1, 5); i > 0; --i) {
        RandomDraw d;
        AddViewportAndClear(r, s, d);
        AddStates(r, perspective, zn, d);
        d.material.diffuse = MakeColorValue(r);
        d.material.ambient = MakeColorValue(r);
        d.material.specular = MakeColorValue(r);
        // Half the materials emit nothing.
        d.material.emissive = r.Chance(0.5) ? D3DCOLORVALUE{} : MakeColorValue(r);
        d.material.power = r.F(0, 20);
        AddPrimitives(r, perspective, zn, q, d);
        s.draws.push_back(std::move(d));
    }
    return s;
}

std::string RandomScene::Describe() const
{
    std::ostringstream o;
    o << "target " << width << "x" << height << ", pitch " << pitch << ", " << (depth ? "depth pitch " : "no z-buffer")
      << (depth ? std::to_string(depthPitch) : std::string()) << ", colour " << colorOffset
      << " pixels past a 64-byte boundary, depth " << depthOffset << "; buffers filled with " << Hex(colorFill) << " / "
      << Hex(depthFill) << "\n  projection: ";
    // Only the perspective projection has _34 set to 1, and -_43 / _33 gives back zn.
    if (projection._34 == 1.0f)
        o << "perspective, near " << -projection._43 / projection._33 << ", Q " << projection._33;
    else
        o << "w = 1, depth = z";
    o << "; light " << (lightEnabled ? "on" : "off") << ", type " << light.dltType << "\n";
    for (size_t i = 0; i < draws.size(); ++i) o << DescribeDraw((int)i);
    return o.str();
}

std::string RandomScene::DescribeDraw(int i) const
{
    const RandomDraw& d = draws[i];
    std::ostringstream o;
    o << "  draw " << i << ": " << TypeName(d.type) << (d.indices.empty() ? "" : " (indexed)") << " of "
      << d.PrimitiveCount() << ", FVF " << Hex(d.fvf) << ", viewport " << d.viewport.dwX << "," << d.viewport.dwY << " "
      << d.viewport.dwWidth << "x" << d.viewport.dwHeight << " z " << d.viewport.dvMinZ << ".." << d.viewport.dvMaxZ;
    if (d.clear)
        o << ", clear " << Hex(d.clearFlags) << " to " << Hex(d.clearColor) << " z " << d.clearZ << " in "
          << d.clearRects.size() << " rects";
    o << "\n    ";
    for (const auto& [state, value] : d.states) o << StateName(state) << "=" << Hex(value) << " ";
    o << "\n";
    return o.str();
}

std::string RandomScene::DescribePrimitive(int draw, int primitive) const
{
    const RandomDraw& d = draws[draw];
    std::ostringstream o;
    o << "primitive " << primitive << " of draw " << draw << " (" << TypeName(d.ListType()) << ", made as "
      << d.shapes[std::min<size_t>((size_t)primitive, d.shapes.size() - 1)] << "), vertices (pixel x, y, depth, w):";
    for (WORD k : d.PrimitiveIndices(primitive)) {
        const VertexIntent& v = d.intents[k];
        o << " (" << v.px << ", " << v.py << ", " << v.depth << ", " << v.w << ")";
    }
    return o.str();
}

SceneRenderer::SceneRenderer(const RandomScene& s, w32::d3d::SpanPath path) : scene_(s), path_(path)
{
    // Room for the offset from a 64-byte boundary and a tail past the last row.
    auto place = [](std::vector<uint16_t>& store, int offset, size_t pixels, uint16_t fill, size_t* size) {
        // 96 spare pixels leave room for up to 31 pixels of alignment, 31 of offset and a 16-pixel
        // tail past the last row.
        store.assign(pixels + 64 + 32, fill);
        uintptr_t at = (uintptr_t)store.data();
        // Bytes to the next 64-byte boundary, halved into pixels: an address 48 past one gives 16
        // bytes, 8 pixels.
        size_t skip = ((64 - at % 64) % 64) / 2;
        *size = pixels + 16;
        return store.data() + skip + offset;
    };
    buffers_.color =
        place(buffers_.colorStore, s.colorOffset, (size_t)s.pitch * s.height, s.colorFill, &buffers_.colorSize);
    if (s.depth)
        buffers_.depth = place(buffers_.depthStore, s.depthOffset, (size_t)s.depthPitch * s.height, s.depthFill,
                               &buffers_.depthSize);
    // A target without a depth buffer gets a depth pitch of 0.
    w32::d3d::RenderTarget t{buffers_.color, s.pitch, buffers_.depth, s.depth ? s.depthPitch : 0, s.width, s.height};
    // EXPECT rather than ASSERT: a failure is recorded and the constructor goes on.
    EXPECT_EQ(w32::d3d::CreateMemoryDevice(t, &device_), D3D_OK);
    D3DMATRIX projection = s.projection;
    EXPECT_EQ(device_->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection), D3D_OK);
    D3DLIGHT7 light = s.light;
    EXPECT_EQ(device_->SetLight(0, &light), D3D_OK);
    EXPECT_EQ(device_->LightEnable(0, s.lightEnabled), D3D_OK);
    // Every draw happens inside this one scene; the destructor ends it and releases the device.
    EXPECT_EQ(device_->BeginScene(), D3D_OK);
}

SceneRenderer::~SceneRenderer()
{
    device_->EndScene();
    device_->Release();
}

// Must run for draw i before DrawWhole or DrawOne, and the clear happens here, before anything of
// the draw is drawn.
void SceneRenderer::Prepare(int i)
{
    const RandomDraw& d = scene_.draws[i];
    for (const auto& [state, value] : d.states) EXPECT_EQ(device_->SetRenderState(state, value), D3D_OK);
    D3DVIEWPORT7 vp = d.viewport;
    EXPECT_EQ(device_->SetViewport(&vp), D3D_OK);
    D3DMATERIAL7 m = d.material;
    EXPECT_EQ(device_->SetMaterial(&m), D3D_OK);
    if (d.clear) {
        std::vector<D3DRECT> rects = d.clearRects;
        EXPECT_EQ(device_->Clear((DWORD)rects.size(), rects.empty() ? nullptr : rects.data(), d.clearFlags,
                                 d.clearColor, d.clearZ, 0),
                  D3D_OK);
    }
}

void SceneRenderer::DrawWhole(int i)
{
    const RandomDraw& d = scene_.draws[i];
    w32::d3d::UseSpanPath(path_); // read when the device resolves its state for a draw
    void* v = (void*)d.vertices.data();
    HRESULT hr = d.indices.empty() ? device_->DrawPrimitive(d.type, d.fvf, v, (DWORD)d.VertexCount(), 0)
                                   : device_->DrawIndexedPrimitive(d.type, d.fvf, v, (DWORD)d.VertexCount(),
                                                                   (WORD*)d.indices.data(), (DWORD)d.indices.size(), 0);
    EXPECT_EQ(hr, D3D_OK) << "draw " << i;
}

void SceneRenderer::DrawOne(int i, int primitive)
{
    const RandomDraw& d = scene_.draws[i];
    w32::d3d::UseSpanPath(path_);
    std::vector<WORD> idx = d.PrimitiveIndices(primitive);
    // Draws one primitive as a list of one to three indices over the whole vertex buffer, so its
    // pixels can be compared on their own.
    EXPECT_EQ(device_->DrawIndexedPrimitive(d.ListType(), d.fvf, (void*)d.vertices.data(), (DWORD)d.VertexCount(),
                                            idx.data(), (DWORD)idx.size(), 0),
              D3D_OK);
}

// Prepares and draws each draw in order, so later draws see the depth and colour left by earlier
// ones.
void SceneRenderer::DrawAll()
{
    for (int i = 0; i < (int)scene_.draws.size(); ++i) {
        Prepare(i);
        DrawWhole(i);
    }
}

std::string PixelDifference::Describe() const
{
    std::ostringstream o;
    o << "pixel (" << x << ", " << y << ") " << (inDepth ? "depth " : "colour ") << Hex(a)
      << " where the reference has " << Hex(b);
    return o.str();
}

PixelDifference FirstDifference(const RandomScene& s, const SceneBuffers& a, const SceneBuffers& b)
{
    PixelDifference d;
    // The scan stops at the first mismatch; x from i % pitch can land in the row padding, and y
    // can reach the tail past the last row.
    auto scan = [&](const uint16_t* pa, const uint16_t* pb, size_t n, int pitch, bool depth) {
        for (size_t i = 0; i < n && !d.any; ++i)
            if (pa[i] != pb[i]) d = {true, (int)(i % pitch), (int)(i / pitch), depth, pa[i], pb[i]};
    };
    // Colour is compared before depth, with a's sizes used for both sets of buffers, which match
    // when both were placed from the same scene.
    scan(a.color, b.color, a.colorSize, s.pitch, false);
    if (s.depth) scan(a.depth, b.depth, a.depthSize, s.depthPitch, true);
    return d;
}
