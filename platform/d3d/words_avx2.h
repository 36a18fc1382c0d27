// words_avx2.h -- sixteen 16-bit lanes in one AVX2 register: the shading steps' operations
//
// The AVX2 spans and the AVX-512 wireframe edges both shade sixteen pixels at
// a time in a 256-bit register. Included inside a family's own target region
// and anonymous namespace, so that each file compiles it for its own
// instructions. Masks are vectors: all ones in a lane where the test holds.
#pragma once

struct WordsAvx2 {
    using H = __m256i;
    using M = __m256i;

    static H HSet(short v) { return _mm256_set1_epi16(v); }
    static H HLoad(const uint16_t* p) { return _mm256_load_si256((const __m256i*)p); }
    static void HStore(uint16_t* p, H v) { _mm256_store_si256((__m256i*)p, v); }
    static H HAdd(H a, H b) { return _mm256_add_epi16(a, b); }
    static H HSub(H a, H b) { return _mm256_sub_epi16(a, b); }
    static H HAddS(H a, H b) { return _mm256_adds_epi16(a, b); }
    static H HMin(H a, H b) { return _mm256_min_epi16(a, b); }
    static H HMax(H a, H b) { return _mm256_max_epi16(a, b); }
    static H HMulHrs(H a, H b) { return _mm256_mulhrs_epi16(a, b); }
    static H HMulHiU(H a, H b) { return _mm256_mulhi_epu16(a, b); }
    static H HSrli(H a, int n) { return _mm256_srli_epi16(a, n); }
    static H HSlli(H a, int n) { return _mm256_slli_epi16(a, n); }
    static H HOr(H a, H b) { return _mm256_or_si256(a, b); }
    static H HAnd(H a, H b) { return _mm256_and_si256(a, b); }

    static M GeU(H a, H b) { return _mm256_cmpeq_epi16(_mm256_max_epu16(a, b), a); }
    static M Eq(H a, H b) { return _mm256_cmpeq_epi16(a, b); }
    static M MNot(M m) { return _mm256_xor_si256(m, _mm256_set1_epi16(-1)); }
    static M MAnd(M a, M b) { return _mm256_and_si256(a, b); }
    static M MAll() { return _mm256_set1_epi16(-1); }
    static M MNone() { return _mm256_setzero_si256(); }
};
