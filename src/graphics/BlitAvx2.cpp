// AVX2 form of the blend rows; compiled with -mavx2 and called only after Blit.cpp has checked
// that the processor has it.
#include "graphics/BlitRows.h"

#if defined(__AVX2__)
#include <immintrin.h>

#define V __m256i
#define VN 8
#define VLOAD(p) _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))
#define VSTORE(p, v) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), (v))
#define VSET1_32 _mm256_set1_epi32
#define VSET1_16 _mm256_set1_epi16
#define VZERO _mm256_setzero_si256
#define VAND _mm256_and_si256
#define VOR _mm256_or_si256
#define VCMPEQ32 _mm256_cmpeq_epi32
#define VCMPEQ16 _mm256_cmpeq_epi16
#define VCMPGT16 _mm256_cmpgt_epi16
#define VMULLO16 _mm256_mullo_epi16
#define VADD16 _mm256_add_epi16
#define VSUB16 _mm256_sub_epi16
#define VSRLI16 _mm256_srli_epi16
#define VSLLI16 _mm256_slli_epi16
#define VBLEND(a, b, mask) _mm256_blendv_epi8((a), (b), (mask))
// Each pixel's alpha byte into both of its 16-bit lanes (the shuffle works per 128-bit half).
#define VALPHA16(v)                                                                          \
  _mm256_shuffle_epi8((v), _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, \
                                            -1, 15, -1, 3, -1, 3, -1, 7, -1, 7, -1, 11, -1,  \
                                            11, -1, 15, -1, 15, -1))
#define VMOVEMASK8 _mm256_movemask_epi8
#define VMASK_ALL (-1)
// One vptest answers both: ZF when v & mask is 0, CF when ~v & mask is 0.
#define VNONE_SET(v, mask) _mm256_testz_si256((v), (mask))
#define VALL_SET(v, mask) _mm256_testc_si256((v), (mask))
#define KERNEL_NAME "avx2"
#define KERNEL_TABLE Avx2BlitRowsTable

#include "graphics/BlitSimd.inc"

#else
const SBlitRowKernels* Avx2BlitRowsTable() { return nullptr; }
#endif
