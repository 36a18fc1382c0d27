// terrain_passes.cpp -- the terrain's passes of each drawing mode
#include "landscape/terrain_passes.h"

const DRAWMODEPASSES& PassesOf(int16_t drawMode)
{
    static constexpr DRAWMODEPASSES LINES_ONLY = {0, "", D3DFILL_WIREFRAME, false};
    for (const DRAWMODEPASSES& passes : DRAW_MODES)
        if (passes.mode == drawMode) return passes;
    return LINES_ONLY;
}

void DrawTerrainPasses(IDirect3DDevice7* device, int16_t drawMode, const TERRAINLOOK& look, const TERRAINMESH& mesh)
{
    const DRAWMODEPASSES& passes = PassesOf(drawMode);
    device->SetRenderState(D3DRENDERSTATE_DITHERENABLE, look.dither ? TRUE : FALSE);
    device->SetMaterial(look.groundMaterial);
    // No global ambient: all colour comes from the one light's diffuse term.
    device->SetRenderState(D3DRENDERSTATE_AMBIENT, 0);
    device->SetRenderState(D3DRENDERSTATE_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
    device->SetRenderState(D3DRENDERSTATE_FILLMODE, passes.ground);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, mesh.vertexFormat, mesh.vertices, mesh.vertexCount, mesh.indices,
                                 mesh.indexCount, 0);
    if (!passes.wireOverlay) return;

    // A faint darkening along the mesh edges: each wire pixel keeps 0.9 of
    // what was there (source INVSRCALPHA, destination SRCALPHA, alpha 0.9).
    device->SetMaterial(look.wireMaterial);
    device->SetRenderState(D3DRENDERSTATE_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    device->SetRenderState(D3DRENDERSTATE_FILLMODE, D3DFILL_WIREFRAME);
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_SRCALPHA);
    // Lines of ground hidden behind hills show too.
    if (look.wireBack) device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_ALWAYS);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, mesh.vertexFormat, mesh.vertices, mesh.vertexCount, mesh.indices,
                                 mesh.indexCount, 0);
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
}

void BeginBrushOutline(IDirect3DDevice7* device, D3DMATERIAL7* brushMaterial)
{
    device->SetMaterial(brushMaterial);
    device->SetRenderState(D3DRENDERSTATE_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_ALWAYS);
}
