// draw.cpp -- LANDSCAPE::DRAW: one frame of the terrain in the drawing mode, then the pick and the brush
#include "landscape/landscape.h"

#include "draw/display.h"
#include "landscape/terrain_passes.h"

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

    const TERRAINLOOK look = {&groundMaterial, &wireMaterial, dither != 0, wireBack != 0};
    const TERRAINMESH mesh = {LANDVERTEX_FVF, vertices, PATCH_VERTICES, indices, PATCH_INDICES};
    DrawTerrainPasses(D3DDevice, drawMode, look, mesh);

    PICK pick{};
    if (PICKVERTEX(&pick) == 0) {
        BeginBrushOutline(D3DDevice, &brushMaterial);
        BRUSH(pick);
    }
    return D3DDevice->EndScene();
}
