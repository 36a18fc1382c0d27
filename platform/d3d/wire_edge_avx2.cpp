// wire_edge_avx2.cpp -- wireframe edges eight pixels at a time, for processors with AVX2
//
// The pixels, depths and colours of the reference line routine: along the
// major axis eight pixels per step, their minor coordinates from the same
// integer walk (the carries of eight steps counted at once), depth from the
// triangle's integer plane, attributes from its float planes at each pixel
// centre with the very float operations of the reference, then the fixed-point
// fog, blend and dither of pixel_shade.h on 16-bit lanes. The target's pixels
// are read and written one by one (a line's pixels are scattered over rows),
// but everything in between is shared by the eight.
#include "wire_edge.h"

#include <stdlib.h>

#include <algorithm>

#include "line_order.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define W32_HAVE_AVX2_EDGES 1
#endif

namespace w32::d3d {

#if W32_HAVE_AVX2_EDGES
namespace {

#pragma GCC push_options
#pragma GCC target("avx2")

// x · factor on eight 16-bit lanes, the integer steps of BlendTerm.
inline __m128i Term(int factor, __m128i x, __m128i s, __m128i d, __m128i as)
{
    const __m128i one = _mm_set1_epi16(kQ15One);
    switch (factor) {
    case D3DBLEND_ONE:
    case D3DBLEND_DESTALPHA: return x;
    case D3DBLEND_SRCCOLOR: return _mm_mulhrs_epi16(x, _mm_add_epi16(s, _mm_srli_epi16(s, 8)));
    case D3DBLEND_INVSRCCOLOR: return _mm_mulhrs_epi16(x, _mm_sub_epi16(one, _mm_add_epi16(s, _mm_srli_epi16(s, 8))));
    case D3DBLEND_SRCALPHA: return _mm_mulhrs_epi16(x, as);
    case D3DBLEND_INVSRCALPHA: return _mm_mulhrs_epi16(x, _mm_sub_epi16(one, as));
    case D3DBLEND_DESTCOLOR: return _mm_mulhrs_epi16(x, _mm_add_epi16(d, _mm_srli_epi16(d, 8)));
    case D3DBLEND_INVDESTCOLOR: return _mm_mulhrs_epi16(x, _mm_sub_epi16(one, _mm_add_epi16(d, _mm_srli_epi16(d, 8))));
    default: return _mm_setzero_si128();
    }
}

// incoming <func> stored on unsigned 16-bit lanes.
template <int Func>
inline __m128i DepthMask(__m128i in, __m128i stored)
{
    const __m128i all = _mm_set1_epi16(-1);
    switch (Func) {
    case D3DCMP_NEVER: return _mm_setzero_si128();
    case D3DCMP_LESS: return _mm_xor_si128(_mm_cmpeq_epi16(_mm_max_epu16(in, stored), in), all);
    case D3DCMP_EQUAL: return _mm_cmpeq_epi16(in, stored);
    case D3DCMP_LESSEQUAL: return _mm_cmpeq_epi16(_mm_max_epu16(in, stored), stored);
    case D3DCMP_GREATER: return _mm_xor_si128(_mm_cmpeq_epi16(_mm_max_epu16(in, stored), stored), all);
    case D3DCMP_NOTEQUAL: return _mm_xor_si128(_mm_cmpeq_epi16(in, stored), all);
    case D3DCMP_GREATEREQUAL: return _mm_cmpeq_epi16(_mm_max_epu16(in, stored), in);
    default: return all;
    }
}

// Eight 32-bit lanes to eight 16-bit lanes, saturating (signed or unsigned).
inline __m128i Pack16(__m256i v) { return _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)); }
inline __m128i PackU16(__m256i v)
{
    return _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
}

// One attribute's plane at the eight pixel centres, in fixed point and clamped:
// clamp(round((a0 + ax·fx + ay·fy)·scale), lo, hi), the reference's operations.
inline __m128i Attribute(const TrianglePlanes& p, int k, __m256 fx, __m256 fy, __m128i lo, __m128i hi)
{
    __m256 v = _mm256_add_ps(_mm256_add_ps(_mm256_set1_ps(p.a0[k]), _mm256_mul_ps(_mm256_set1_ps(p.ax[k]), fx)),
                             _mm256_mul_ps(_mm256_set1_ps(p.ay[k]), fy));
    v = _mm256_mul_ps(v, _mm256_set1_ps(AttributeScale(k)));
    return _mm_min_epi16(_mm_max_epi16(Pack16(_mm256_cvtps_epi32(v)), lo), hi);
}

// Lane i of eight 16-bit lanes.
inline uint16_t Lane(__m128i v, int i)
{
    alignas(16) uint16_t lanes[8];
    _mm_store_si128((__m128i*)lanes, v);
    return lanes[i];
}

// Lanes 0 .. count − 1 of `v` to base[at[i]].
inline void StoreLanes(uint16_t* base, const int32_t* at, __m128i v, int count)
{
    switch (count) { // falls through: lanes count − 1 down to 0
    case 8: base[at[7]] = (uint16_t)_mm_extract_epi16(v, 7); [[fallthrough]];
    case 7: base[at[6]] = (uint16_t)_mm_extract_epi16(v, 6); [[fallthrough]];
    case 6: base[at[5]] = (uint16_t)_mm_extract_epi16(v, 5); [[fallthrough]];
    case 5: base[at[4]] = (uint16_t)_mm_extract_epi16(v, 4); [[fallthrough]];
    case 4: base[at[3]] = (uint16_t)_mm_extract_epi16(v, 3); [[fallthrough]];
    case 3: base[at[2]] = (uint16_t)_mm_extract_epi16(v, 2); [[fallthrough]];
    case 2: base[at[1]] = (uint16_t)_mm_extract_epi16(v, 1); [[fallthrough]];
    case 1: base[at[0]] = (uint16_t)_mm_extract_epi16(v, 0);
    }
}

// Gathers the 16-bit pixels base[at[i]] of the lanes in `mask` (32-bit lanes)
// through the aligned 32-bit words that hold them, so that no read leaves the
// word of a pixel in the buffer; lanes outside the mask give 0.
inline __m128i Gather16(const uint16_t* base, __m256i at, __m256i mask)
{
    const __m256i word = _mm256_andnot_si256(_mm256_set1_epi32(3), _mm256_add_epi32(at, at));
    const __m256i v = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), (const int*)base, word, mask, 1);
    const __m256i shift = _mm256_slli_epi32(_mm256_and_si256(at, _mm256_set1_epi32(1)), 4);
    return PackU16(_mm256_and_si256(_mm256_srlv_epi32(v, shift), _mm256_set1_epi32(0xFFFF)));
}

// The blend factors the program's overlay uses, as constants; -1: read from the state.
constexpr int kAnyFactor = -1;

template <int Func, bool Blend, bool Fog, int Src, int Dst>
bool EdgeWith(const RasterContext& ctx, const ScreenVertex& a0, const ScreenVertex& b0, const TrianglePlanes& p)
{
    const ViewportState& vp = *ctx.viewport;
    const OrderedLine l = OrderLine(a0, b0);
    if (l.dm == 0) return false; // a single point
    const int64_t D = (int64_t)kSubPixels * l.dm;
    if (D >= (int64_t(1) << 26)) return false; // eight steps of the walk must fit 32 bits

    // Shifts are floor divisions by the sub-pixel count.
    const int first = (int)((l.ma + kSubPixels / 2) >> kSubPixelBits);
    const int last = (int)((l.mb + kSubPixels / 2) >> kSubPixelBits);
    const int lo0 = l.xMajor ? vp.clipLeft : vp.clipTop, hi0 = (l.xMajor ? vp.clipRight : vp.clipBottom) - 1;
    int m = std::max(first, lo0);
    const int m1 = std::min(last, hi0);
    if (m > m1) return true;
    const int64_t n = l.na * l.dm + ((int64_t)m * kSubPixels - l.ma) * l.dn + (kSubPixels / 2) * l.dm;
    int64_t minor = FloorDiv(n, D);
    int64_t rem = n - minor * D;
    // |dn| <= dm, so the minor step is -1, 0 or 1 with its remainder in [0, D).
    const int64_t s = (int64_t)kSubPixels * l.dn;
    const int64_t stepMinor = s == D ? 1 : (s >= 0 ? 0 : -1);
    const int64_t stepRem = s - stepMinor * D;
    const int nlo = l.xMajor ? vp.clipTop : vp.clipLeft, nhi = (l.xMajor ? vp.clipBottom : vp.clipRight) - 1;
    // Up to the first pixel inside the minor range (it is monotonic along the
    // line, so after that the line ends where it leaves the range).
    while (m <= m1 && (minor < nlo || minor > nhi)) {
        rem += stepRem;
        const int carry = rem >= D;
        rem -= carry ? D : 0;
        minor += stepMinor + carry;
        ++m;
    }
    if (m > m1) return true;

    // Depth along the line in 32-bit lanes: z at the first pixel plus whole
    // steps, bounded by its values at both ends.
    const int64_t zMajor = l.xMajor ? p.zx : p.zy, zMinor = l.xMajor ? p.zy : p.zx;
    const int64_t zStep0 = zMajor + zMinor * stepMinor;
    int64_t z = p.DepthAt(l.xMajor ? m : (int)minor, l.xMajor ? (int)minor : m);
    const int64_t count0 = m1 - m + 1;
    const int64_t kLimit = int64_t(1) << 30;
    if (std::llabs(z) + (count0 + 8) * (std::llabs(zStep0) + std::llabs(zMinor)) >= kLimit) return false;
    if (std::llabs(p.minZ) >= kLimit || std::llabs(p.maxZ) >= kLimit) return false;

    constexpr int kUsed = Fog ? kAttributeCount : (Blend ? kAlpha + 1 : kBlue + 1);
    // The clamp to the triangle's values and the one to the pixel's range in
    // one: clamp(clamp(v, lo, hi), 0, one) = clamp(v, clamp(lo, 0, one), clamp(hi, 0, one)).
    __m128i loA[kAttributeCount], hiA[kAttributeCount];
    for (int k = 0; k < kUsed; ++k) {
        const float scale = AttributeScale(k);
        const int one = k >= kAlpha ? kQ15One : kColorOne;
        loA[k] = _mm_set1_epi16((short)std::clamp(RoundToInt(p.minA[k] * scale), 0, one));
        hiA[k] = _mm_set1_epi16((short)std::clamp(RoundToInt(p.maxA[k] * scale), 0, one));
    }

    const RenderTarget& t = ctx.target;
    const PixelState& ps = *ctx.pixel;
    if ((int64_t)std::max(t.pitch, t.depthPitch) * (vp.clipBottom + 1) >= kLimit) return false; // 32-bit offsets
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i laneRem = _mm256_mullo_epi32(lane, _mm256_set1_epi32((int)stepRem));
    const __m256i laneMinor = _mm256_mullo_epi32(lane, _mm256_set1_epi32((int)stepMinor));
    const __m256i laneZ = _mm256_mullo_epi32(lane, _mm256_set1_epi32((int)zStep0));
    __m256i multipleOfD[7]; // j·D − 1: a lane has made j carries when its remainder is above it
    for (int j = 0; j < 7; ++j) multipleOfD[j] = _mm256_set1_epi32((int)((j + 1) * D - 1));
    const __m256i zMinorV = _mm256_set1_epi32((int)zMinor);
    const __m256i minZ = _mm256_set1_epi32((int)p.minZ), maxZ = _mm256_set1_epi32((int)p.maxZ);
    const __m256i zRound = _mm256_set1_epi32(1 << (kDepthFractionBits - 1));
    const __m256i nloV = _mm256_set1_epi32(nlo), nhiV = _mm256_set1_epi32(nhi);
    const __m256i pitch = _mm256_set1_epi32(t.pitch), depthPitch = _mm256_set1_epi32(t.depthPitch);
    const __m256 ox = _mm256_set1_ps(p.ox), oy = _mm256_set1_ps(p.oy);
    const __m256i thresholdLo = _mm256_loadu_si256((const __m256i*)&ps.threshold[0][0]);
    const __m256i thresholdHi = _mm256_loadu_si256((const __m256i*)&ps.threshold[2][0]);
    const __m128i fogR = _mm_set1_epi16((short)ps.fogFixed[0]), fogG = _mm_set1_epi16((short)ps.fogFixed[1]),
                  fogB = _mm_set1_epi16((short)ps.fogFixed[2]);
    const __m128i q15One = _mm_set1_epi16(kQ15One), colorOne = _mm_set1_epi16(kColorOne);
    const __m128i level5 = _mm_set1_epi16(kLevel5), level6 = _mm_set1_epi16(kLevel6);
    const bool depthWrite = ps.depthWrite;
    const int src = Src == kAnyFactor ? ps.srcBlend : Src, dst = Dst == kAnyFactor ? ps.dstBlend : Dst;
    const bool aligned = (((uintptr_t)t.color | (uintptr_t)t.depth) & 3) == 0;

    alignas(32) int32_t colorAt[8], depthAt[8];
    int64_t count = count0;
    for (;;) {
        // The walk's carries for lanes 0..7: lane i's remainder before wrapping
        // is rem + i·stepRem < 8·D, and each multiple of D it passes is one carry.
        const __m256i r = _mm256_add_epi32(_mm256_set1_epi32((int)rem), laneRem);
        __m256i carries = _mm256_setzero_si256();
        for (int j = 0; j < 7; ++j) carries = _mm256_sub_epi32(carries, _mm256_cmpgt_epi32(r, multipleOfD[j]));
        const __m256i minorV = _mm256_add_epi32(_mm256_set1_epi32((int)minor), _mm256_add_epi32(laneMinor, carries));
        const __m256i majorV = _mm256_add_epi32(_mm256_set1_epi32(m), lane);
        const __m256i valid = _mm256_andnot_si256(
            _mm256_or_si256(_mm256_cmpgt_epi32(nloV, minorV), _mm256_cmpgt_epi32(minorV, nhiV)),
            _mm256_cmpgt_epi32(_mm256_set1_epi32((int)std::min<int64_t>(count, 8)), lane));
        const int validCount = __builtin_popcount((unsigned)_mm256_movemask_ps(_mm256_castsi256_ps(valid)));
        const __m256i x = l.xMajor ? majorV : minorV, y = l.xMajor ? minorV : majorV;

        if (count > 8) { // the next eight pixels' colour and depth on their way into the cache
            const int64_t c7 = _mm256_extract_epi32(carries, 7);
            int64_t remN = rem + 8 * stepRem - c7 * D;
            const int carryN = remN >= D;
            remN -= carryN ? D : 0;
            const __m256i rN = _mm256_add_epi32(_mm256_set1_epi32((int)remN), laneRem);
            __m256i cN = _mm256_setzero_si256();
            for (int j = 0; j < 7; ++j) cN = _mm256_sub_epi32(cN, _mm256_cmpgt_epi32(rN, multipleOfD[j]));
            const __m256i minorN = _mm256_add_epi32(
                _mm256_set1_epi32((int)(minor + 8 * stepMinor + c7 + carryN)), _mm256_add_epi32(laneMinor, cN));
            const __m256i majorN = _mm256_add_epi32(_mm256_set1_epi32(m + 8), lane);
            const __m256i xN = l.xMajor ? majorN : minorN, yN = l.xMajor ? minorN : majorN;
            alignas(32) int32_t cAt[8], dAt[8];
            _mm256_store_si256((__m256i*)cAt, _mm256_add_epi32(xN, _mm256_mullo_epi32(yN, pitch)));
            _mm256_store_si256((__m256i*)dAt, _mm256_add_epi32(xN, _mm256_mullo_epi32(yN, depthPitch)));
            const int stride = l.xMajor ? 7 : 1;
            for (int i = 0; i < 8; i += stride) {
                _mm_prefetch((const char*)(t.color + cAt[i]), _MM_HINT_T0);
                if (Func != 0) _mm_prefetch((const char*)(t.depth + dAt[i]), _MM_HINT_T0);
            }
        }

        // Where the pixels are, and what is there now (valid lanes are a prefix).
        _mm256_store_si256((__m256i*)colorAt, _mm256_add_epi32(x, _mm256_mullo_epi32(y, pitch)));
        if (Func != 0) _mm256_store_si256((__m256i*)depthAt, _mm256_add_epi32(x, _mm256_mullo_epi32(y, depthPitch)));
        __m128i oldColor = _mm_setzero_si128(), oldDepth = _mm_setzero_si128();
        if (aligned) {
            if (Blend) oldColor = Gather16(t.color, _mm256_load_si256((const __m256i*)colorAt), valid);
            if (Func != 0) oldDepth = Gather16(t.depth, _mm256_load_si256((const __m256i*)depthAt), valid);
        } else { // buffers not on 4-byte boundaries: one pixel at a time
            alignas(16) uint16_t colors[8] = {}, depths[8] = {};
            for (int i = 0; i < validCount; ++i) {
                if (Blend) colors[i] = t.color[colorAt[i]];
                if (Func != 0) depths[i] = t.depth[depthAt[i]];
            }
            oldColor = _mm_load_si128((const __m128i*)colors);
            oldDepth = _mm_load_si128((const __m128i*)depths);
        }

        __m128i pass = Pack16(valid);
        __m128i zq = _mm_setzero_si128();
        if (Func != 0) {
            __m256i zv = _mm256_add_epi32(_mm256_add_epi32(_mm256_set1_epi32((int)z), laneZ),
                                          _mm256_mullo_epi32(carries, zMinorV));
            zv = _mm256_min_epi32(_mm256_max_epi32(zv, minZ), maxZ);
            zq = PackU16(_mm256_srai_epi32(_mm256_add_epi32(zv, zRound), kDepthFractionBits));
            pass = _mm_and_si128(pass, DepthMask<Func>(zq, oldDepth));
        }
        unsigned written = (unsigned)_mm_movemask_epi8(pass) & 0x5555u;
        if (written) {
            const __m256 fx = _mm256_sub_ps(_mm256_cvtepi32_ps(x), ox), fy = _mm256_sub_ps(_mm256_cvtepi32_ps(y), oy);
            __m128i cr = Attribute(p, kRed, fx, fy, loA[kRed], hiA[kRed]);
            __m128i cg = Attribute(p, kGreen, fx, fy, loA[kGreen], hiA[kGreen]);
            __m128i cb = Attribute(p, kBlue, fx, fy, loA[kBlue], hiA[kBlue]);
            if (Fog) { // C −= (C − Cfog)·(1 − f)
                const __m128i amount = _mm_sub_epi16(q15One, Attribute(p, kFog, fx, fy, loA[kFog], hiA[kFog]));
                cr = _mm_sub_epi16(cr, _mm_mulhrs_epi16(_mm_sub_epi16(cr, fogR), amount));
                cg = _mm_sub_epi16(cg, _mm_mulhrs_epi16(_mm_sub_epi16(cg, fogG), amount));
                cb = _mm_sub_epi16(cb, _mm_mulhrs_epi16(_mm_sub_epi16(cb, fogB), amount));
            }
            if (Blend) { // against the target's RGB565 expanded by bit replication
                const __m128i as = Attribute(p, kAlpha, fx, fy, loA[kAlpha], hiA[kAlpha]);
                const __m128i old = oldColor;
                const __m128i r5 = _mm_srli_epi16(old, 11), b5 = _mm_and_si128(old, _mm_set1_epi16(31));
                const __m128i g6 = _mm_and_si128(_mm_srli_epi16(old, 5), _mm_set1_epi16(63));
                const __m128i dr = _mm_slli_epi16(_mm_or_si128(_mm_slli_epi16(r5, 3), _mm_srli_epi16(r5, 2)), 7);
                const __m128i dg = _mm_slli_epi16(_mm_or_si128(_mm_slli_epi16(g6, 2), _mm_srli_epi16(g6, 4)), 7);
                const __m128i db = _mm_slli_epi16(_mm_or_si128(_mm_slli_epi16(b5, 3), _mm_srli_epi16(b5, 2)), 7);
                // Both terms are non-negative; a sum past 16 bits saturates above one.
                cr = _mm_min_epi16(
                    _mm_adds_epi16(Term(src, cr, cr, dr, as), Term(dst, dr, cr, dr, as)), colorOne);
                cg = _mm_min_epi16(
                    _mm_adds_epi16(Term(src, cg, cg, dg, as), Term(dst, dg, cg, dg, as)), colorOne);
                cb = _mm_min_epi16(
                    _mm_adds_epi16(Term(src, cb, cb, db, as), Term(dst, db, cb, db, as)), colorOne);
            }
            // The threshold of each pixel's place in the 4 × 4 pattern.
            const __m256i place = _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(y, _mm256_set1_epi32(3)), 2),
                                                  _mm256_and_si256(x, _mm256_set1_epi32(3)));
            const __m256i upper = _mm256_cmpgt_epi32(place, _mm256_set1_epi32(7));
            const __m128i threshold = Pack16(_mm256_blendv_epi8(_mm256_permutevar8x32_epi32(thresholdLo, place),
                                                                 _mm256_permutevar8x32_epi32(thresholdHi, place), upper));
            const __m128i R = _mm_srli_epi16(_mm_add_epi16(_mm_mulhi_epu16(cr, level5), threshold), 8);
            const __m128i G = _mm_srli_epi16(_mm_add_epi16(_mm_mulhi_epu16(cg, level6), threshold), 8);
            const __m128i B = _mm_srli_epi16(_mm_add_epi16(_mm_mulhi_epu16(cb, level5), threshold), 8);
            const __m128i color = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(R, 11), _mm_slli_epi16(G, 5)), B);
            if (written == 0x5555u >> (16 - 2 * validCount)) { // every valid lane passed: no selection
                StoreLanes(t.color, colorAt, color, validCount);
                if (Func != 0 && depthWrite) StoreLanes(t.depth, depthAt, zq, validCount);
            } else {
                for (; written; written &= written - 1) {
                    const int i = __builtin_ctz(written) >> 1;
                    t.color[colorAt[i]] = Lane(color, i);
                    if (Func != 0 && depthWrite) t.depth[depthAt[i]] = Lane(zq, i);
                }
            }
        }
        if (validCount < 8) return true;

        // Eight steps on: lane 7's walk and one step more.
        const int64_t carries7 = _mm256_extract_epi32(carries, 7);
        rem += 8 * stepRem - carries7 * D;
        const int carry = rem >= D;
        rem -= carry ? D : 0;
        minor += 8 * stepMinor + carries7 + carry;
        z += 8 * zStep0 + (carries7 + carry) * zMinor;
        m += 8;
        count -= 8;
    }
}

// The overlay's pair of factors (and its mirror) with the factors as constants.
template <int Func, bool Blend, bool Fog>
bool Edge(const RasterContext& ctx, const ScreenVertex& a, const ScreenVertex& b, const TrianglePlanes& p)
{
    if (Blend) {
        const PixelState& ps = *ctx.pixel;
        if (ps.srcBlend == D3DBLEND_INVSRCALPHA && ps.dstBlend == D3DBLEND_SRCALPHA)
            return EdgeWith<Func, Blend, Fog, D3DBLEND_INVSRCALPHA, D3DBLEND_SRCALPHA>(ctx, a, b, p);
        if (ps.srcBlend == D3DBLEND_SRCALPHA && ps.dstBlend == D3DBLEND_INVSRCALPHA)
            return EdgeWith<Func, Blend, Fog, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA>(ctx, a, b, p);
    }
    return EdgeWith<Func, Blend, Fog, kAnyFactor, kAnyFactor>(ctx, a, b, p);
}

template <int Func>
WireEdgeFn ForFunc(bool blend, bool fog)
{
    if (blend) return fog ? Edge<Func, true, true> : Edge<Func, true, false>;
    return fog ? Edge<Func, false, true> : Edge<Func, false, false>;
}

#pragma GCC pop_options

} // namespace

WireEdgeFn SelectWireEdge(int func, bool blend, bool fog)
{
    static const bool supported = __builtin_cpu_supports("avx2");
    if (!supported) return nullptr;
    switch (func) {
    case 0: return ForFunc<0>(blend, fog);
    case D3DCMP_NEVER: return ForFunc<D3DCMP_NEVER>(blend, fog);
    case D3DCMP_LESS: return ForFunc<D3DCMP_LESS>(blend, fog);
    case D3DCMP_EQUAL: return ForFunc<D3DCMP_EQUAL>(blend, fog);
    case D3DCMP_LESSEQUAL: return ForFunc<D3DCMP_LESSEQUAL>(blend, fog);
    case D3DCMP_GREATER: return ForFunc<D3DCMP_GREATER>(blend, fog);
    case D3DCMP_NOTEQUAL: return ForFunc<D3DCMP_NOTEQUAL>(blend, fog);
    case D3DCMP_GREATEREQUAL: return ForFunc<D3DCMP_GREATEREQUAL>(blend, fog);
    default: return ForFunc<D3DCMP_ALWAYS>(blend, fog);
    }
}

#else

WireEdgeFn SelectWireEdge(int, bool, bool) { return nullptr; }

#endif

} // namespace w32::d3d
