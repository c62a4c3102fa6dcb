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
#define VANDNOT _mm256_andnot_si256
#define VOR _mm256_or_si256
#define VCMPEQ32 _mm256_cmpeq_epi32
#define VCMPEQ16 _mm256_cmpeq_epi16
#define VUNPACKLO8 _mm256_unpacklo_epi8
#define VUNPACKHI8 _mm256_unpackhi_epi8
#define VPACKUS16 _mm256_packus_epi16
#define VPACKS16 _mm256_packs_epi16
#define VMULLO16 _mm256_mullo_epi16
#define VADD16 _mm256_add_epi16
#define VSUB16 _mm256_sub_epi16
#define VSRLI16 _mm256_srli_epi16
#define VSHUF_A(v) _mm256_shufflehi_epi16(_mm256_shufflelo_epi16((v), 0xFF), 0xFF)
#define VMOVEMASK8 _mm256_movemask_epi8
#define VMASK_ALL (-1)
#define KERNEL_NAME "avx2"
#define KERNEL_TABLE Avx2BlitRowsTable

#include "graphics/BlitSimd.inc"

#else
const SBlitRowKernels* Avx2BlitRowsTable() { return nullptr; }
#endif
