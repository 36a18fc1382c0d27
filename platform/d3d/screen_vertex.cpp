// screen_vertex.cpp -- viewport mapping and triangle plane set-up
//
// Plane gradients from three vertices (positions taken from the snapped
// fixed-point values, so that the planes match the coverage):
//   d  = (x1 − x0)(y2 − y0) − (x2 − x0)(y1 − y0)
//   ax = ((A1 − A0)(y2 − y0) − (A2 − A0)(y1 − y0)) / d
//   ay = ((A2 − A0)(x1 − x0) − (A1 − A0)(x2 − x0)) / d
#include "d3d/screen_vertex.h"

#include <math.h>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace w32::d3d {
namespace {

// lrintf without the library call it compiles to: the same conversion in
// the current rounding mode.
inline long long RoundToLong(float v)
{
#if defined(__SSE__) && defined(__x86_64__)
    return _mm_cvtss_si64(_mm_set_ss(v));
#else
    return lrintf(v);
#endif
}

} // namespace

ScreenVertex ToScreen(const ClipVertex& v, const ViewportState& vp)
{
    ScreenVertex s;
    float iw = 1.0f / v.w;
    float sx = vp.x + (1.0f + v.x * iw) * vp.width * 0.5f;
    float sy = vp.y + (1.0f - v.y * iw) * vp.height * 0.5f;
    float zs = vp.minZ + v.z * iw * (vp.maxZ - vp.minZ);
    s.x = (int32_t)RoundToLong(sx * kSubPixels);
    s.y = (int32_t)RoundToLong(sy * kSubPixels);
    s.z = std::clamp(zs, 0.0f, 1.0f) * 65535.0f;
    for (int i = 0; i < kAttributeCount; ++i) s.attr[i] = v.attr[i];
    return s;
}

namespace {

// Nearest integer (ties to even) without a library call.
inline int64_t Round64(double v)
{
#if defined(__SSE2__) && defined(__x86_64__)
    return _mm_cvtsd_si64(_mm_set_sd(v));
#else
    return llrint(v);
#endif
}

} // namespace

namespace {

// The triangle's frame: the first vertex and the edges from it in pixels,
// and the inverse of the determinant d.
struct SetupFrame {
    double x0, y0, dx1, dy1, dx2, dy2, inv;
};

bool Frame(const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2, SetupFrame* f)
{
    f->x0 = v0.x / (double)kSubPixels;
    f->y0 = v0.y / (double)kSubPixels;
    f->dx1 = (v1.x - v0.x) / (double)kSubPixels;
    f->dy1 = (v1.y - v0.y) / (double)kSubPixels;
    f->dx2 = (v2.x - v0.x) / (double)kSubPixels;
    f->dy2 = (v2.y - v0.y) / (double)kSubPixels;
    double d = f->dx1 * f->dy2 - f->dx2 * f->dy1;
    if (d == 0) return false;
    f->inv = 1.0 / d;
    return true;
}

// Attribute i's plane, in doubles, rounded to float at the end.
void AttributePlane(const SetupFrame& f, const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2, int i,
                    TrianglePlanes* p)
{
    double a0 = v0.attr[i], d1 = v1.attr[i] - a0, d2 = v2.attr[i] - a0;
    p->a0[i] = (float)a0;
    p->ax[i] = (float)((d1 * f.dy2 - d2 * f.dy1) * f.inv);
    p->ay[i] = (float)((d2 * f.dx1 - d1 * f.dx2) * f.inv);
    p->minA[i] = std::min({v0.attr[i], v1.attr[i], v2.attr[i]});
    p->maxA[i] = std::max({v0.attr[i], v1.attr[i], v2.attr[i]});
}

// The origin and the exact integer depth plane.
void DepthPlane(const SetupFrame& f, const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2,
                TrianglePlanes* p)
{
    p->ox = (float)f.x0;
    p->oy = (float)f.y0;
    const double q = (double)(1 << kDepthFractionBits);
    double z1 = v1.z - v0.z, z2 = v2.z - v0.z;
    double zx = (z1 * f.dy2 - z2 * f.dy1) * f.inv, zy = (z2 * f.dx1 - z1 * f.dx2) * f.inv;
    p->refX = (int32_t)floor(f.x0);
    p->refY = (int32_t)floor(f.y0);
    p->zx = Round64(zx * q);
    p->zy = Round64(zy * q);
    p->z0 = Round64((v0.z + zx * (p->refX - f.x0) + zy * (p->refY - f.y0)) * q);
    p->minZ = Round64(std::min({v0.z, v1.z, v2.z}) * q);
    p->maxZ = Round64(std::max({v0.z, v1.z, v2.z}) * q);
}

} // namespace

bool SetupPlanesScalar(const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2, TrianglePlanes* p)
{
    SetupFrame f;
    if (!Frame(v0, v1, v2, &f)) return false;
    for (int i = 0; i < kAttributeCount; ++i) AttributePlane(f, v0, v1, v2, i, p);
    DepthPlane(f, v0, v1, v2, p);
    return true;
}

bool SetupPlanes(const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2, TrianglePlanes* p)
{
#if defined(__SSE2__)
    SetupFrame f;
    if (!Frame(v0, v1, v2, &f)) return false;
    // Colour and alpha two at a time in double lanes: AttributePlane's
    // operations in its order, so the same planes.
    static_assert(kFog == 4, "the first four attributes go in lanes");
    const __m128d dy1v = _mm_set1_pd(f.dy1), dy2v = _mm_set1_pd(f.dy2), dx1v = _mm_set1_pd(f.dx1),
                  dx2v = _mm_set1_pd(f.dx2), invv = _mm_set1_pd(f.inv);
    const __m128 f0 = _mm_loadu_ps(v0.attr), f1 = _mm_loadu_ps(v1.attr), f2 = _mm_loadu_ps(v2.attr);
    __m128 ax = _mm_setzero_ps(), ay = _mm_setzero_ps();
    for (int half = 0; half < 2; ++half) {
        auto pick = [half](__m128 v) { return _mm_cvtps_pd(half ? _mm_movehl_ps(v, v) : v); };
        __m128d a0 = pick(f0), d1 = _mm_sub_pd(pick(f1), a0), d2 = _mm_sub_pd(pick(f2), a0);
        __m128 x = _mm_cvtpd_ps(_mm_mul_pd(_mm_sub_pd(_mm_mul_pd(d1, dy2v), _mm_mul_pd(d2, dy1v)), invv));
        __m128 y = _mm_cvtpd_ps(_mm_mul_pd(_mm_sub_pd(_mm_mul_pd(d2, dx1v), _mm_mul_pd(d1, dx2v)), invv));
        ax = half ? _mm_movelh_ps(ax, x) : x;
        ay = half ? _mm_movelh_ps(ay, y) : y;
    }
    _mm_storeu_ps(p->a0, f0);
    _mm_storeu_ps(p->ax, ax);
    _mm_storeu_ps(p->ay, ay);
    // std::min({a, b, c}) keeps the first of equals: (b < a ? b : a), then (c < m ? c : m).
    _mm_storeu_ps(p->minA, _mm_min_ps(f2, _mm_min_ps(f1, f0)));
    _mm_storeu_ps(p->maxA, _mm_max_ps(f2, _mm_max_ps(f1, f0)));
    AttributePlane(f, v0, v1, v2, kFog, p);
    DepthPlane(f, v0, v1, v2, p);
    return true;
#else
    return SetupPlanesScalar(v0, v1, v2, p);
#endif
}

} // namespace w32::d3d
