// SSE2 form of the blend rows (the baseline of every x86-64 processor).
#include "graphics/BlitRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#define V __m128i
#define VN 4
#define VLOAD(p) _mm_loadu_si128(reinterpret_cast<const __m128i*>(p))
#define VSTORE(p, v) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), (v))
#define VSET1_32 _mm_set1_epi32
#define VSET1_16 _mm_set1_epi16
#define VZERO _mm_setzero_si128
#define VAND _mm_and_si128
#define VOR _mm_or_si128
#define VCMPEQ32 _mm_cmpeq_epi32
#define VCMPEQ16 _mm_cmpeq_epi16
#define VCMPGT16 _mm_cmpgt_epi16
#define VMULLO16 _mm_mullo_epi16
#define VADD16 _mm_add_epi16
#define VSUB16 _mm_sub_epi16
#define VSRLI16 _mm_srli_epi16
#define VSLLI16 _mm_slli_epi16
#define VBLEND(a, b, mask) _mm_or_si128(_mm_and_si128((mask), (b)), _mm_andnot_si128((mask), (a)))
#define VALPHA16(v) AlphaPairs(v)
#define VMOVEMASK8 _mm_movemask_epi8
#define VMASK_ALL 0xFFFF
#define VNONE_SET(v, mask) NoneSet((v), (mask))
#define VALL_SET(v, mask) AllBitsSet((v), (mask))
#define KERNEL_NAME "sse2"
#define KERNEL_TABLE Sse2BlitRowsTable

namespace {

// Each pixel's alpha in both of its 16-bit lanes (SSE2 has no byte shuffle).
inline __m128i AlphaPairs(__m128i v) {
  const __m128i a = _mm_srli_epi32(v, 24);
  return _mm_or_si128(a, _mm_slli_epi32(a, 16));
}

// SSE2 has no ptest: compare and collect the byte signs.
inline bool NoneSet(__m128i v, __m128i mask) {
  return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, mask), _mm_setzero_si128())) == 0xFFFF;
}
inline bool AllBitsSet(__m128i v, __m128i mask) {
  return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, mask), mask)) == 0xFFFF;
}

}  // namespace

#include "graphics/BlitSimd.inc"

#else
const SBlitRowKernels* Sse2BlitRowsTable() { return nullptr; }
#endif
