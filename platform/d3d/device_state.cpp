// device_state.cpp -- defaults and value checks of the device's fixed-function state
#include "d3d/device_state.h"

#include <string.h>

namespace w32::d3d {
namespace {

// Zeroes every element, then sets the four diagonal entries to 1.
D3DMATRIX Identity()
{
    D3DMATRIX m;
    memset(&m, 0, sizeof m);
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

} // namespace

// The memset runs first, so the material, every light slot (not defined, not enabled) and each
// render state not assigned below end up as 0. The viewport starts at the origin and spans the
// whole target, with depth 0..1. Every index written here must stay below kRenderStateCount.
void SetDefaultState(DeviceState* s, int targetWidth, int targetHeight, bool zbufferAttached)
{
    memset(s, 0, sizeof *s);
    s->world = s->view = s->projection = Identity();
    s->viewport.dwX = 0;
    s->viewport.dwY = 0;
    s->viewport.dwWidth = (DWORD)targetWidth;
    s->viewport.dwHeight = (DWORD)targetHeight;
    s->viewport.dvMinZ = 0.0f;
    s->viewport.dvMaxZ = 1.0f;

    DWORD* rs = s->renderState;
    // The depth test is on only if a z-buffer is attached when the defaults are set. Attaching one
    // later leaves this value as it is.
    rs[D3DRENDERSTATE_ZENABLE] = zbufferAttached ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRENDERSTATE_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRENDERSTATE_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRENDERSTATE_ZWRITEENABLE] = TRUE;
    rs[D3DRENDERSTATE_LASTPIXEL] = TRUE;
    rs[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
    rs[D3DRENDERSTATE_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRENDERSTATE_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRENDERSTATE_DITHERENABLE] = FALSE;
    rs[D3DRENDERSTATE_ALPHABLENDENABLE] = FALSE;
    rs[D3DRENDERSTATE_FOGENABLE] = FALSE;
    rs[D3DRENDERSTATE_FOGCOLOR] = 0;
    rs[D3DRENDERSTATE_FOGTABLEMODE] = D3DFOG_NONE;
    // Render states that hold a float keep its bit pattern in the DWORD, and FloatFromBits reads
    // it back.
    rs[D3DRENDERSTATE_FOGSTART] = BitsFromFloat(0.0f);
    rs[D3DRENDERSTATE_FOGEND] = BitsFromFloat(1.0f);
    rs[D3DRENDERSTATE_FOGDENSITY] = BitsFromFloat(1.0f);
    rs[D3DRENDERSTATE_RANGEFOGENABLE] = FALSE;
    rs[D3DRENDERSTATE_CLIPPING] = TRUE;
    rs[D3DRENDERSTATE_LIGHTING] = TRUE;
    rs[D3DRENDERSTATE_AMBIENT] = 0;
    rs[D3DRENDERSTATE_FOGVERTEXMODE] = D3DFOG_NONE;
    rs[D3DRENDERSTATE_COLORVERTEX] = TRUE;
    rs[D3DRENDERSTATE_NORMALIZENORMALS] = FALSE;
    rs[D3DRENDERSTATE_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRENDERSTATE_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRENDERSTATE_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRENDERSTATE_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
}

// Every field not set below stays zero, including ambient, specular, range and attenuation.
D3DLIGHT7 DefaultLight()
{
    D3DLIGHT7 l;
    memset(&l, 0, sizeof l);
    l.dltType = D3DLIGHT_DIRECTIONAL;
    l.dcvDiffuse.r = l.dcvDiffuse.g = l.dcvDiffuse.b = 1.0f;
    l.dvDirection.z = 1.0f;
    return l;
}

// Each range relies on the enumeration's values being contiguous. DWORD is unsigned, so the upper
// bound alone also rejects huge values. Where the lowest value is 1, 0 is refused: for example, a
// FILLMODE of 0 fails because D3DFILL_POINT is 1. Any type not listed returns true for every
// value.
bool RenderStateValueValid(DWORD type, DWORD v)
{
    switch (type) {
    case D3DRENDERSTATE_ZENABLE: return v <= D3DZB_USEW;
    case D3DRENDERSTATE_FILLMODE: return v >= D3DFILL_POINT && v <= D3DFILL_SOLID;
    case D3DRENDERSTATE_SHADEMODE: return v >= D3DSHADE_FLAT && v <= D3DSHADE_PHONG;
    case D3DRENDERSTATE_SRCBLEND:
    case D3DRENDERSTATE_DESTBLEND: return v >= D3DBLEND_ZERO && v <= D3DBLEND_BOTHINVSRCALPHA;
    case D3DRENDERSTATE_CULLMODE: return v >= D3DCULL_NONE && v <= D3DCULL_CCW;
    case D3DRENDERSTATE_ZFUNC:
    case D3DRENDERSTATE_ALPHAFUNC: return v >= D3DCMP_NEVER && v <= D3DCMP_ALWAYS;
    case D3DRENDERSTATE_FOGTABLEMODE:
    case D3DRENDERSTATE_FOGVERTEXMODE: return v <= D3DFOG_LINEAR;
    case D3DRENDERSTATE_DIFFUSEMATERIALSOURCE:
    case D3DRENDERSTATE_SPECULARMATERIALSOURCE:
    case D3DRENDERSTATE_AMBIENTMATERIALSOURCE:
    case D3DRENDERSTATE_EMISSIVEMATERIALSOURCE: return v <= D3DMCS_COLOR2;
    default: return true;
    }
}

// A zero value of a listed on/off state is the default and is drawn correctly, so only a nonzero
// value counts as unsupported. Types not listed are never reported.
bool RenderStateUnsupported(DWORD type, DWORD v)
{
    switch (type) {
    case D3DRENDERSTATE_ZENABLE: return v == D3DZB_USEW;       // drawn as D3DZB_TRUE
    case D3DRENDERSTATE_SHADEMODE: return v == D3DSHADE_PHONG; // drawn as Gouraud
    // Any table fog mode, even one that is valid, is reported.
    case D3DRENDERSTATE_FOGTABLEMODE: return v != D3DFOG_NONE; // computed per vertex instead
    case D3DRENDERSTATE_ALPHATESTENABLE:
    case D3DRENDERSTATE_SPECULARENABLE:
    case D3DRENDERSTATE_STENCILENABLE:
    case D3DRENDERSTATE_EDGEANTIALIAS:
    case D3DRENDERSTATE_COLORKEYENABLE:
    case D3DRENDERSTATE_STIPPLEDALPHA:
    case D3DRENDERSTATE_VERTEXBLEND:
    case D3DRENDERSTATE_CLIPPLANEENABLE: return v != 0;
    case D3DRENDERSTATE_ANTIALIAS: return v != 0;
    case D3DRENDERSTATE_ZBIAS: return v != 0;
    default: return false;
    }
}

} // namespace w32::d3d
