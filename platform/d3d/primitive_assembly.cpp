// primitive_assembly.cpp -- triangles, lines and points: reject, cull, clip, fill
//
// Triangles entirely outside one screen plane are dropped. Those inside the
// guard band go straight to set-up with their cached screen vertices; the
// others are clipped in clip space and drawn as a fan. Culling uses the signed
// screen area (clockwise on screen = positive): D3DCULL_CCW drops negative
// areas, D3DCULL_CW positive ones; areas of zero are never drawn. Strips flip
// the winding of every second triangle. Wireframe draws each triangle's edges
// (an edge shared by two triangles is drawn twice), but not the edges the
// clipper made.
#include "d3d/primitive_assembly.h"

#include "d3d/clipper.h"

namespace w32::d3d {
namespace {

struct Assembler {
    const RasterContext& ctx;
    const ResolvedState& rs;
    const DrawScratch& scratch;

    bool Culled(int64_t area) const
    {
        if (area == 0) return true;
        if (rs.primitive.cullMode == D3DCULL_CCW) return area < 0;
        if (rs.primitive.cullMode == D3DCULL_CW) return area > 0;
        return false;
    }

    // One triangle of final screen vertices; `edges` says which of the edges
    // 0-1, 1-2, 2-0 wireframe draws.
    void Fill(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, const bool edges[3]) const
    {
        TrianglePlanes planes;
        if (!ctx.routines.setup(a, b, c, &planes)) return;
        switch (rs.primitive.fillMode) {
        case D3DFILL_SOLID: ctx.routines.triangle(ctx, a, b, c, planes); break;
        case D3DFILL_WIREFRAME:
            if (edges[0]) DrawEdge(ctx, a, b, planes);
            if (edges[1]) DrawEdge(ctx, b, c, planes);
            if (edges[2]) DrawEdge(ctx, c, a, planes);
            break;
        default: // points: the vertices the application gave
            if (edges[0]) ctx.routines.line(ctx, a, a, nullptr);
            if (edges[1]) ctx.routines.line(ctx, b, b, nullptr);
            if (edges[2]) ctx.routines.line(ctx, c, c, nullptr);
            break;
        }
    }

    void Triangle(int i0, int i1, int i2) const
    {
        const ClipVertex* cv = scratch.clip.data();
        const ClipVertex *v0 = &cv[i0], *v1 = &cv[i1], *v2 = &cv[i2];
        if ((v0->outside & v1->outside & v2->outside) || ((v0->clip | v1->clip | v2->clip) & kClipInvalid)) return;
        bool flat = rs.vertex.flatShading;
        if (!((v0->clip | v1->clip | v2->clip)) && !flat) {
            const ScreenVertex* sv = scratch.screen.data();
            const ScreenVertex &a = sv[i0], &b = sv[i1], &c = sv[i2];
            if (Culled(SignedArea(a, b, c))) return;
            static const bool all[3] = {true, true, true};
            Fill(a, b, c, all);
            return;
        }
        ClipPolygon p;
        p.count = 3;
        p.v[0] = *v0;
        p.v[1] = *v1;
        p.v[2] = *v2;
        p.original[0] = p.original[1] = p.original[2] = true;
        if (flat) // the first vertex's colour, alpha and fog over the whole face
            for (int k = 0; k < kAttributeCount; ++k) p.v[1].attr[k] = p.v[2].attr[k] = p.v[0].attr[k];
        uint8_t planes = v0->clip | v1->clip | v2->clip;
        if (planes) ClipPolygonToPlanes(&p, planes);
        if (p.count < 3) return;
        ScreenVertex s[kMaxPolygonVertices];
        for (int i = 0; i < p.count; ++i) s[i] = ToScreen(p.v[i], *ctx.viewport);
        int64_t area = 0; // the polygon's, by the shoelace formula around vertex 0
        for (int i = 1; i + 1 < p.count; ++i) area += SignedArea(s[0], s[i], s[i + 1]);
        if (Culled(area)) return;
        int n = p.count;
        for (int i = 1; i + 1 < n; ++i) {
            bool edges[3] = {i == 1 && p.original[0], p.original[i], i + 1 == n - 1 && p.original[n - 1]};
            Fill(s[0], s[i], s[i + 1], edges);
        }
    }

    void Line(int i0, int i1) const
    {
        const ClipVertex* cv = scratch.clip.data();
        if ((cv[i0].outside & cv[i1].outside) || ((cv[i0].clip | cv[i1].clip) & kClipInvalid)) return;
        if (!(cv[i0].clip | cv[i1].clip)) {
            ctx.routines.line(ctx, scratch.screen[i0], scratch.screen[i1], nullptr);
            return;
        }
        ClipVertex a = cv[i0], b = cv[i1];
        if (!ClipLineToPlanes(&a, &b, cv[i0].clip | cv[i1].clip)) return;
        ScreenVertex sa = ToScreen(a, *ctx.viewport), sb = ToScreen(b, *ctx.viewport);
        ctx.routines.line(ctx, sa, sb, nullptr);
    }

    void Point(int i) const
    {
        if (scratch.clip[i].clip) return;
        ctx.routines.line(ctx, scratch.screen[i], scratch.screen[i], nullptr);
    }
};

} // namespace

int PrimitiveCount(D3DPRIMITIVETYPE type, DWORD n)
{
    switch (type) {
    case D3DPT_POINTLIST: return n >= 1 ? (int)n : -1;
    case D3DPT_LINELIST: return n >= 2 && n % 2 == 0 ? (int)(n / 2) : -1;
    case D3DPT_LINESTRIP: return n >= 2 ? (int)(n - 1) : -1;
    case D3DPT_TRIANGLELIST: return n >= 3 && n % 3 == 0 ? (int)(n / 3) : -1;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return n >= 3 ? (int)(n - 2) : -1;
    default: return -1;
    }
}

void AssemblePrimitives(const RasterContext& ctx, const ResolvedState& rs, D3DPRIMITIVETYPE type,
                        const DrawScratch& scratch, const WORD* indices, int count)
{
    Assembler as{ctx, rs, scratch};
    auto at = [indices](int i) { return indices ? (int)indices[i] : i; };
    switch (type) {
    case D3DPT_POINTLIST:
        for (int i = 0; i < count; ++i) as.Point(at(i));
        break;
    case D3DPT_LINELIST:
        for (int i = 0; i < count; ++i) as.Line(at(2 * i), at(2 * i + 1));
        break;
    case D3DPT_LINESTRIP:
        for (int i = 0; i < count; ++i) as.Line(at(i), at(i + 1));
        break;
    case D3DPT_TRIANGLELIST:
        for (int i = 0; i < count; ++i) as.Triangle(at(3 * i), at(3 * i + 1), at(3 * i + 2));
        break;
    case D3DPT_TRIANGLESTRIP:
        for (int i = 0; i < count; ++i) {
            if (i & 1)
                as.Triangle(at(i + 1), at(i), at(i + 2));
            else
                as.Triangle(at(i), at(i + 1), at(i + 2));
        }
        break;
    case D3DPT_TRIANGLEFAN:
        for (int i = 0; i < count; ++i) as.Triangle(at(0), at(i + 1), at(i + 2));
        break;
    default: break;
    }
}

} // namespace w32::d3d
