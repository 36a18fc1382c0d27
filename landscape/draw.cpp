// draw.cpp -- LANDSCAPE::DRAW: one frame of the terrain in the drawing mode, then the pick and the brush
#include "landscape/landscape.h"

#include "draw/display.h"

int32_t LANDSCAPE::DRAW()
{
    if (!ISVISIBLE(this)) {
        return 0;
    }
    NAVIGATE();
    D3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, SKY_COLOR, 1.0f, 0);
    const HRESULT begun = D3DDevice->BeginScene();
    if (begun < 0) {
        return begun;
    }

    D3DDevice->SetRenderState(D3DRENDERSTATE_DITHERENABLE, dither != 0 ? TRUE : FALSE);
    D3DDevice->SetMaterial(&groundMaterial);
    // No global ambient: all colour comes from the one light's diffuse term.
    D3DDevice->SetRenderState(D3DRENDERSTATE_AMBIENT, 0);
    D3DDevice->SetRenderState(D3DRENDERSTATE_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    D3DDevice->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
    const bool solid = drawMode == DRAWMODE_MAP || drawMode == DRAWMODE_MAPWIRE;
    D3DDevice->SetRenderState(D3DRENDERSTATE_FILLMODE, solid ? D3DFILL_SOLID : D3DFILL_WIREFRAME);
    D3DDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, LANDVERTEX_FVF, vertices, PATCH_VERTICES, indices,
                                    PATCH_INDICES, 0);

    if (drawMode == DRAWMODE_MAPWIRE) {
        // A faint darkening along the mesh edges: each wire pixel keeps 0.9 of
        // what was there (source INVSRCALPHA, destination SRCALPHA, alpha 0.9).
        D3DDevice->SetMaterial(&wireMaterial);
        D3DDevice->SetRenderState(D3DRENDERSTATE_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
        D3DDevice->SetRenderState(D3DRENDERSTATE_FILLMODE, D3DFILL_WIREFRAME);
        D3DDevice->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
        D3DDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_INVSRCALPHA);
        D3DDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_SRCALPHA);
        if (wireBack != 0) {
            // Lines of ground hidden behind hills show too.
            D3DDevice->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_ALWAYS);
        }
        D3DDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, LANDVERTEX_FVF, vertices, PATCH_VERTICES, indices,
                                        PATCH_INDICES, 0);
        D3DDevice->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
    }

    PICK pick{};
    if (PICKVERTEX(&pick) == 0) {
        // The outline shows through hills in front of it.
        D3DDevice->SetMaterial(&brushMaterial);
        D3DDevice->SetRenderState(D3DRENDERSTATE_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
        D3DDevice->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_ALWAYS);
        BRUSH(pick);
    }
    return D3DDevice->EndScene();
}
