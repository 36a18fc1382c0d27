// setup_device.cpp -- SETUPDEVICE: viewport, projection, vertex fog, the light and the materials of a new device
#include "landscape/landscape.h"

#include <math.h>
#include <string.h>

#include "draw/display.h"

namespace {

constexpr float FOG_START = 45.0f; // camera-space depth where the terrain begins to fade
constexpr float FOG_END = 55.0f;   // and from where it is all sky colour

// Float render states travel as the bit pattern of the float in the DWORD.
DWORD FloatBits(float value)
{
    DWORD bits = 0;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

D3DCOLORVALUE Color(float r, float g, float b, float a)
{
    D3DCOLORVALUE c{};
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
    return c;
}

} // namespace

// Runs once per device: a new device has none of these states. DRAW sets the
// per-pass states itself every frame.
int32_t LANDSCAPE::SETUPDEVICE()
{
    D3DVIEWPORT7 viewport{};
    viewport.dwX = 0;
    viewport.dwY = 0;
    viewport.dwWidth = static_cast<DWORD>(width);
    viewport.dwHeight = static_cast<DWORD>(height);
    viewport.dvMinZ = 0.0f;
    viewport.dvMaxZ = 1.0f;
    D3DDevice->SetViewport(&viewport);

    // Square pixels: y is scaled by the display's aspect on top of x's 2.
    projection._22 = 2.0f * static_cast<float>(width) / static_cast<float>(height);
    D3DDevice->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);

    // Linear fog per vertex on camera-space depth, in the clear colour, so the
    // far edge of the patch melts into the background.
    D3DDevice->SetRenderState(D3DRENDERSTATE_FOGENABLE, TRUE);
    D3DDevice->SetRenderState(D3DRENDERSTATE_FOGCOLOR, SKY_COLOR);
    D3DDevice->SetRenderState(D3DRENDERSTATE_FOGVERTEXMODE, D3DFOG_LINEAR);
    SETFOG();

    // One white point light above the centre the camera turns about.
    memset(&light, 0, sizeof(light));
    light.dltType = D3DLIGHT_POINT;
    light.dcvDiffuse = Color(1.0f, 1.0f, 1.0f, 0.0f);
    light.dvPosition.x = 0.0f;
    light.dvPosition.y = 5.0f;
    light.dvPosition.z = 0.0f;
    light.dvRange = D3DLIGHT_RANGE_MAX;
    light.dvAttenuation0 = 1.0f;
    D3DDevice->SetLight(0, &light);
    D3DDevice->LightEnable(0, TRUE);
    D3DDevice->SetRenderState(D3DRENDERSTATE_LIGHTING, TRUE);

    memset(&groundMaterial, 0, sizeof(groundMaterial));
    groundMaterial.diffuse = Color(1.0f, 1.0f, 1.0f, 0.0f);
    groundMaterial.ambient = Color(1.0f, 1.0f, 1.0f, 0.0f);
    // Alpha 0.9 with the blend factors of DRAW keeps 90 % of what lies below.
    memset(&wireMaterial, 0, sizeof(wireMaterial));
    wireMaterial.diffuse = Color(0.1f, 0.1f, 0.1f, 0.9f);
    wireMaterial.ambient = Color(1.0f, 1.0f, 1.0f, 0.0f);
    memset(&brushMaterial, 0, sizeof(brushMaterial));
    brushMaterial.diffuse = Color(1.0f, 0.0f, 0.0f, 0.0f);

    return REBUILD();
}

// The fog starts 9 and ends 19 units beyond the point the line of sight meets
// the water, as it does from the original eye (at 36 units): from a higher
// eye the ground keeps its fogged far edge instead of vanishing into the fog,
// and up to EYE_HEIGHT_MAX the patch's edges stay in it.
void LANDSCAPE::SETFOG()
{
    float start = FOG_START;
    float end = FOG_END;
    if (eyeHeight != EYE_HEIGHT) {
        const float sight = eyeHeight / sinf(EyePitch(eyeHeight));
        const float originalSight = EYE_HEIGHT / sinf(EyePitch(EYE_HEIGHT));
        start += sight - originalSight;
        end += sight - originalSight;
    }
    D3DDevice->SetRenderState(D3DRENDERSTATE_FOGSTART, FloatBits(start));
    D3DDevice->SetRenderState(D3DRENDERSTATE_FOGEND, FloatBits(end));
    fogEye = eyeHeight;
}
