// d3d.h -- the layer's Direct3D 7 interface (Linux build)
//
// The types, states and interfaces of Direct3D 7 that the editor uses: one
// IDirect3D7 per DirectDraw object and a software IDirect3DDevice7 with the
// fixed-function pipeline (row-vector matrices, D3DCOLOR = 0xAARRGGBB).
#pragma once

#include <ddraw.h>

// ---------------------------------------------------------------- basic types
typedef float D3DVALUE, *LPD3DVALUE;
// Packed as 0xAARRGGBB: alpha in the top byte, blue in the lowest.
typedef DWORD D3DCOLOR, *LPD3DCOLOR;

// Takes channels as floats from 0 to 1, scales each by 255 and truncates. For example, 0.5 gives
// 127, so D3DRGBA(1, 0.5, 0, 1) is 0xFF7F0000.
#define D3DRGBA(r, g, b, a) \
    ((((DWORD)((a)*255)) << 24) | (((DWORD)((r)*255)) << 16) | (((DWORD)((g)*255)) << 8) | (DWORD)((b)*255))
// Takes integer channels that must already lie in 0 to 255, because nothing masks them before the
// shifts.
#define RGBA_MAKE(r, g, b, a) ((D3DCOLOR)(((a) << 24) | ((r) << 16) | ((g) << 8) | (b)))
// Leaves alpha at 0. For example, RGB_MAKE(255, 128, 0) is 0x00FF8000.
#define RGB_MAKE(r, g, b) ((D3DCOLOR)(((r) << 16) | ((g) << 8) | (b)))

// Each union gives the short name and the dv-prefixed name to the same float, so code written with
// either spelling compiles.
typedef struct _D3DVECTOR {
    union {
        D3DVALUE x;
        D3DVALUE dvX;
    };
    union {
        D3DVALUE y;
        D3DVALUE dvY;
    };
    union {
        D3DVALUE z;
        D3DVALUE dvZ;
    };
} D3DVECTOR, *LPD3DVECTOR;

typedef struct _D3DCOLORVALUE {
    union {
        D3DVALUE r;
        D3DVALUE dvR;
    };
    union {
        D3DVALUE g;
        D3DVALUE dvG;
    };
    union {
        D3DVALUE b;
        D3DVALUE dvB;
    };
    union {
        D3DVALUE a;
        D3DVALUE dvA;
    };
} D3DCOLORVALUE, *LPD3DCOLORVALUE;

// The _rc names alias m[r][c]. With row vectors (v * M) a translation sits in _41, _42 and _43.
typedef struct _D3DMATRIX {
    union {
        struct {
            D3DVALUE _11, _12, _13, _14;
            D3DVALUE _21, _22, _23, _24;
            D3DVALUE _31, _32, _33, _34;
            D3DVALUE _41, _42, _43, _44;
        };
        D3DVALUE m[4][4];
    };
} D3DMATRIX, *LPD3DMATRIX;

// Corners in render-target pixels; x1/lX1 and the other pairs are the same LONG.
typedef struct _D3DRECT {
    union {
        LONG x1;
        LONG lX1;
    };
    union {
        LONG y1;
        LONG lY1;
    };
    union {
        LONG x2;
        LONG lX2;
    };
    union {
        LONG y2;
        LONG lY2;
    };
} D3DRECT, *LPD3DRECT;

// The rectangle of the render target drawn into, in pixels, and the depth range that z maps onto.
typedef struct _D3DVIEWPORT7 {
    DWORD dwX;
    DWORD dwY;
    DWORD dwWidth;
    DWORD dwHeight;
    D3DVALUE dvMinZ;
    D3DVALUE dvMaxZ;
} D3DVIEWPORT7, *LPD3DVIEWPORT7;

typedef enum _D3DLIGHTTYPE {
    D3DLIGHT_POINT = 1,
    D3DLIGHT_SPOT = 2,
    D3DLIGHT_DIRECTIONAL = 3,
    // Forces the enum to 32 bits so that it has the size of a DWORD; the other enums here carry
    // the same member.
    D3DLIGHT_FORCE_DWORD = 0x7fffffff
} D3DLIGHTTYPE;

// Point and spot lights use dvPosition; directional and spot lights use dvDirection. The three
// attenuation terms are constant, linear and quadratic in distance, and dvTheta and dvPhi are the
// spot's inner and outer cone angles in radians.
typedef struct _D3DLIGHT7 {
    D3DLIGHTTYPE dltType;
    D3DCOLORVALUE dcvDiffuse;
    D3DCOLORVALUE dcvSpecular;
    D3DCOLORVALUE dcvAmbient;
    D3DVECTOR dvPosition;
    D3DVECTOR dvDirection;
    D3DVALUE dvRange;
    D3DVALUE dvFalloff;
    D3DVALUE dvAttenuation0;
    D3DVALUE dvAttenuation1;
    D3DVALUE dvAttenuation2;
    D3DVALUE dvTheta;
    D3DVALUE dvPhi;
} D3DLIGHT7, *LPD3DLIGHT7;

#define D3DLIGHT_RANGE_MAX ((float)1.8446743e19f)

// power is the exponent of the specular highlight; higher values give a tighter spot.
typedef struct _D3DMATERIAL7 {
    union {
        D3DCOLORVALUE diffuse;
        D3DCOLORVALUE dcvDiffuse;
    };
    union {
        D3DCOLORVALUE ambient;
        D3DCOLORVALUE dcvAmbient;
    };
    union {
        D3DCOLORVALUE specular;
        D3DCOLORVALUE dcvSpecular;
    };
    union {
        D3DCOLORVALUE emissive;
        D3DCOLORVALUE dcvEmissive;
    };
    union {
        D3DVALUE power;
        D3DVALUE dvPower;
    };
} D3DMATERIAL7, *LPD3DMATERIAL7;

// Untransformed, unlit vertex (D3DFVF_VERTEX, 32 bytes).
typedef struct _D3DVERTEX {
    // Position, normal, then one tu/tv texture pair: eight floats of 4 bytes each, 32 bytes in
    // this order, which D3DFVF_VERTEX describes.
    union {
        D3DVALUE x;
        D3DVALUE dvX;
    };
    union {
        D3DVALUE y;
        D3DVALUE dvY;
    };
    union {
        D3DVALUE z;
        D3DVALUE dvZ;
    };
    union {
        D3DVALUE nx;
        D3DVALUE dvNX;
    };
    union {
        D3DVALUE ny;
        D3DVALUE dvNY;
    };
    union {
        D3DVALUE nz;
        D3DVALUE dvNZ;
    };
    union {
        D3DVALUE tu;
        D3DVALUE dvTU;
    };
    union {
        D3DVALUE tv;
        D3DVALUE dvTV;
    };
} D3DVERTEX, *LPD3DVERTEX;

// ---------------------------------------------------------------- enumerations
typedef enum _D3DTRANSFORMSTATETYPE {
    // Selects which of the three matrices SetTransform and GetTransform address. A vertex passes
    // through world, then view, then projection.
    D3DTRANSFORMSTATE_WORLD = 1,
    D3DTRANSFORMSTATE_VIEW = 2,
    D3DTRANSFORMSTATE_PROJECTION = 3,
    D3DTRANSFORMSTATE_FORCE_DWORD = 0x7fffffff
} D3DTRANSFORMSTATETYPE;

// Each value is the state's Direct3D 7 number, so callers that pass raw numbers reach the same
// state.
typedef enum _D3DRENDERSTATETYPE {
    D3DRENDERSTATE_ANTIALIAS = 2,
    D3DRENDERSTATE_TEXTUREPERSPECTIVE = 4,
    D3DRENDERSTATE_ZENABLE = 7,
    D3DRENDERSTATE_FILLMODE = 8,
    D3DRENDERSTATE_SHADEMODE = 9,
    D3DRENDERSTATE_LINEPATTERN = 10,
    D3DRENDERSTATE_ZWRITEENABLE = 14,
    D3DRENDERSTATE_ALPHATESTENABLE = 15,
    D3DRENDERSTATE_LASTPIXEL = 16,
    D3DRENDERSTATE_SRCBLEND = 19,
    D3DRENDERSTATE_DESTBLEND = 20,
    D3DRENDERSTATE_CULLMODE = 22,
    D3DRENDERSTATE_ZFUNC = 23,
    D3DRENDERSTATE_ALPHAREF = 24,
    D3DRENDERSTATE_ALPHAFUNC = 25,
    D3DRENDERSTATE_DITHERENABLE = 26,
    D3DRENDERSTATE_ALPHABLENDENABLE = 27,
    D3DRENDERSTATE_FOGENABLE = 28,
    D3DRENDERSTATE_SPECULARENABLE = 29,
    D3DRENDERSTATE_ZVISIBLE = 30,
    D3DRENDERSTATE_STIPPLEDALPHA = 33,
    D3DRENDERSTATE_FOGCOLOR = 34,
    D3DRENDERSTATE_FOGTABLEMODE = 35,
    D3DRENDERSTATE_FOGSTART = 36,
    D3DRENDERSTATE_FOGEND = 37,
    D3DRENDERSTATE_FOGDENSITY = 38,
    D3DRENDERSTATE_EDGEANTIALIAS = 40,
    D3DRENDERSTATE_COLORKEYENABLE = 41,
    D3DRENDERSTATE_ZBIAS = 47,
    D3DRENDERSTATE_RANGEFOGENABLE = 48,
    D3DRENDERSTATE_STENCILENABLE = 52,
    D3DRENDERSTATE_TEXTUREFACTOR = 60,
    D3DRENDERSTATE_CLIPPING = 136,
    D3DRENDERSTATE_LIGHTING = 137,
    D3DRENDERSTATE_EXTENTS = 138,
    D3DRENDERSTATE_AMBIENT = 139,
    D3DRENDERSTATE_FOGVERTEXMODE = 140,
    D3DRENDERSTATE_COLORVERTEX = 141,
    D3DRENDERSTATE_LOCALVIEWER = 142,
    D3DRENDERSTATE_NORMALIZENORMALS = 143,
    D3DRENDERSTATE_COLORKEYBLENDENABLE = 144,
    D3DRENDERSTATE_DIFFUSEMATERIALSOURCE = 145,
    D3DRENDERSTATE_SPECULARMATERIALSOURCE = 146,
    D3DRENDERSTATE_AMBIENTMATERIALSOURCE = 147,
    D3DRENDERSTATE_EMISSIVEMATERIALSOURCE = 148,
    D3DRENDERSTATE_VERTEXBLEND = 151,
    D3DRENDERSTATE_CLIPPLANEENABLE = 152,
    D3DRENDERSTATE_FORCE_DWORD = 0x7fffffff
} D3DRENDERSTATETYPE;

// For N vertices, a list draws N / 3 triangles, a strip draws N - 2 and a fan draws N - 2. For
// example, 6 vertices give 2, 4 and 4 triangles.
typedef enum _D3DPRIMITIVETYPE {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
    D3DPT_FORCE_DWORD = 0x7fffffff
} D3DPRIMITIVETYPE;

// The test used by D3DRENDERSTATE_ZFUNC and D3DRENDERSTATE_ALPHAFUNC: a pixel passes when the
// comparison of its value with the stored or reference value holds.
typedef enum _D3DCMPFUNC {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
    D3DCMP_FORCE_DWORD = 0x7fffffff
} D3DCMPFUNC;

// Factors for D3DRENDERSTATE_SRCBLEND and D3DRENDERSTATE_DESTBLEND; the result is source times one
// factor plus destination times the other.
typedef enum _D3DBLEND {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
    D3DBLEND_SRCALPHASAT = 11,
    D3DBLEND_BOTHSRCALPHA = 12,
    D3DBLEND_BOTHINVSRCALPHA = 13,
    D3DBLEND_FORCE_DWORD = 0x7fffffff
} D3DBLEND;

typedef enum _D3DFILLMODE {
    D3DFILL_POINT = 1,
    D3DFILL_WIREFRAME = 2,
    D3DFILL_SOLID = 3,
    D3DFILL_FORCE_DWORD = 0x7fffffff
} D3DFILLMODE;

typedef enum _D3DSHADEMODE {
    D3DSHADE_FLAT = 1,
    D3DSHADE_GOURAUD = 2,
    D3DSHADE_PHONG = 3,
    D3DSHADE_FORCE_DWORD = 0x7fffffff
} D3DSHADEMODE;

typedef enum _D3DCULL { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3, D3DCULL_FORCE_DWORD = 0x7fffffff } D3DCULL;

// Used by the fog table and vertex modes. LINEAR fades between D3DRENDERSTATE_FOGSTART and
// D3DRENDERSTATE_FOGEND; EXP and EXP2 use D3DRENDERSTATE_FOGDENSITY.
typedef enum _D3DFOGMODE {
    D3DFOG_NONE = 0,
    D3DFOG_EXP = 1,
    D3DFOG_EXP2 = 2,
    D3DFOG_LINEAR = 3,
    D3DFOG_FORCE_DWORD = 0x7fffffff
} D3DFOGMODE;

// For the four *MATERIALSOURCE states: take the colour from the material, or from the vertex's
// diffuse (COLOR1) or specular (COLOR2) colour.
typedef enum _D3DMATERIALCOLORSOURCE {
    D3DMCS_MATERIAL = 0,
    D3DMCS_COLOR1 = 1,
    D3DMCS_COLOR2 = 2,
    D3DMCS_FORCE_DWORD = 0x7fffffff
} D3DMATERIALCOLORSOURCE;

// Values for D3DRENDERSTATE_ZENABLE.
typedef enum _D3DZBUFFERTYPE {
    D3DZB_FALSE = 0,
    D3DZB_TRUE = 1,
    D3DZB_USEW = 2,
    D3DZB_FORCE_DWORD = 0x7fffffff
} D3DZBUFFERTYPE;

#define D3DFVF_XYZ 0x002
// The vertex is already transformed: x and y are screen pixels and the fourth float is the
// reciprocal of w, so the transforms are skipped.
#define D3DFVF_XYZRHW 0x004
#define D3DFVF_NORMAL 0x010
#define D3DFVF_DIFFUSE 0x040
#define D3DFVF_SPECULAR 0x080
// Zero, so OR-ing it into a format adds nothing and means no texture coordinates.
#define D3DFVF_TEX0 0x000
#define D3DFVF_TEX1 0x100
// 0x112 declares 12 bytes of position, 12 of normal and 8 of one coordinate pair, the 32 bytes of
// D3DVERTEX.
#define D3DFVF_VERTEX (D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1)

// Bits OR-ed into Clear's dwFlags; each one picks which of dwColor, dvZ and dwStencil is written.
#define D3DCLEAR_TARGET 0x00000001
#define D3DCLEAR_ZBUFFER 0x00000002
#define D3DCLEAR_STENCIL 0x00000004

#define D3DENUMRET_CANCEL DDENUMRET_CANCEL
#define D3DENUMRET_OK DDENUMRET_OK

// ---------------------------------------------------------------- results
#define D3D_OK DD_OK
// For example, MAKE_DDHRESULT(705) is 0x88760000 | 0x2C1 = 0x887602C1.
#define D3DERR_INVALID_DEVICE MAKE_DDHRESULT(705)
#define D3DERR_INITFAILED MAKE_DDHRESULT(706)
#define D3DERR_INVALIDPRIMITIVETYPE MAKE_DDHRESULT(712)
#define D3DERR_INVALIDVERTEXTYPE MAKE_DDHRESULT(713)
#define D3DERR_VERTEXBUFFEROPTIMIZED MAKE_DDHRESULT(718)
#define D3DERR_ZBUFFER_NOTPRESENT MAKE_DDHRESULT(733)
#define D3DERR_LIGHT_SET_FAILED MAKE_DDHRESULT(750)
#define D3DERR_LIGHTHASVIEWPORT MAKE_DDHRESULT(751)
#define D3DERR_SCENE_IN_SCENE MAKE_DDHRESULT(770)
#define D3DERR_SCENE_NOT_IN_SCENE MAKE_DDHRESULT(771)
#define D3DERR_SCENE_BEGIN_FAILED MAKE_DDHRESULT(772)
#define D3DERR_SCENE_END_FAILED MAKE_DDHRESULT(773)
#define D3DERR_VIEWPORTDATANOTSET MAKE_DDHRESULT(783)
#define D3DERR_INVALIDCURRENTVIEWPORT MAKE_DDHRESULT(784)

// ---------------------------------------------------------------- interfaces
struct IDirect3D7;
struct IDirect3DDevice7;
typedef IDirect3D7* LPDIRECT3D7;
typedef IDirect3DDevice7* LPDIRECT3DDEVICE7;

// Called once per format; returning D3DENUMRET_OK asks for the next and D3DENUMRET_CANCEL stops.
typedef HRESULT(CALLBACK* LPD3DENUMPIXELFORMATSCALLBACK)(LPDDPIXELFORMAT lpDDPixFmt, LPVOID lpContext);

extern "C" const IID IID_IDirect3D7;
extern "C" const IID IID_IDirect3DRampDevice;
extern "C" const IID IID_IDirect3DRGBDevice;
extern "C" const IID IID_IDirect3DHALDevice;
extern "C" const IID IID_IDirect3DMMXDevice;
extern "C" const IID IID_IDirect3DRefDevice;
extern "C" const IID IID_IDirect3DNullDevice;
extern "C" const IID IID_IDirect3DTnLHalDevice;

// The order of the virtual methods fixes the vtable slots, so callers compiled against this
// declaration depend on it.
struct IDirect3D7 : IUnknown {
    virtual HRESULT CreateDevice(REFCLSID rclsid, LPDIRECTDRAWSURFACE7 lpDDS, LPDIRECT3DDEVICE7* lplpD3DDevice) = 0;
    virtual HRESULT EnumZBufferFormats(REFCLSID riidDevice, LPD3DENUMPIXELFORMATSCALLBACK lpEnumCallback,
                                       LPVOID lpContext) = 0;
};

struct IDirect3DDevice7 : IUnknown {
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // dwCount rectangles are read from lpRects, and the D3DCLEAR_* bits in dwFlags pick the
    // colour, depth and stencil values that apply.
    virtual HRESULT Clear(DWORD dwCount, LPD3DRECT lpRects, DWORD dwFlags, D3DCOLOR dwColor, D3DVALUE dvZ,
                          DWORD dwStencil) = 0;
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE dtstTransformStateType, LPD3DMATRIX lpD3DMatrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE dtstTransformStateType, LPD3DMATRIX lpD3DMatrix) = 0;
    virtual HRESULT SetViewport(LPD3DVIEWPORT7 lpViewport) = 0;
    virtual HRESULT GetViewport(LPD3DVIEWPORT7 lpViewport) = 0;
    virtual HRESULT SetMaterial(LPD3DMATERIAL7 lpMaterial) = 0;
    virtual HRESULT GetMaterial(LPD3DMATERIAL7 lpMaterial) = 0;
    virtual HRESULT SetLight(DWORD dwLightIndex, LPD3DLIGHT7 lpLight) = 0;
    virtual HRESULT GetLight(DWORD dwLightIndex, LPD3DLIGHT7 lpLight) = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE dwRenderStateType, DWORD dwRenderState) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE dwRenderStateType, LPDWORD lpdwRenderState) = 0;
    // dwVertexTypeDesc is an OR of D3DFVF_* bits that gives the layout and stride of the
    // dwVertexCount vertices at lpvVertices.
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE d3dptPrimitiveType, DWORD dwVertexTypeDesc, LPVOID lpvVertices,
                                  DWORD dwVertexCount, DWORD dwFlags) = 0;
    // lpwIndices holds dwIndexCount 16-bit indices into lpvVertices. A triangle list with 6
    // indices draws 2 triangles, sharing vertices where indices repeat.
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE d3dptPrimitiveType, DWORD dwVertexTypeDesc,
                                         LPVOID lpvVertices, DWORD dwVertexCount, LPWORD lpwIndices, DWORD dwIndexCount,
                                         DWORD dwFlags) = 0;
    // dwLightIndex is the index that SetLight gave the light.
    virtual HRESULT LightEnable(DWORD dwLightIndex, BOOL bEnable) = 0;
    virtual HRESULT GetLightEnable(DWORD dwLightIndex, BOOL* pbEnable) = 0;
    virtual HRESULT GetRenderTarget(LPDIRECTDRAWSURFACE7* lplpRenderTarget) = 0;
};
