#pragma once
// The row loops behind the blend kernels, one table per instruction set. This header includes
// nothing but <cstdint>: the vector forms are compiled with wider instruction sets and must not
// pull in inline functions that other files share.

#include <cstdint>

// One row of n pixels for each formula; d and s never overlap.
struct SBlitRowKernels {
  const char* name;
  // a in 1..254: d.ch = (s.ch * a + col.ch * (255 - a)) >> 8, d.A = 255.
  void (*opaqueFade)(uint32_t* d, const uint32_t* s, int32_t n, uint32_t a, uint32_t col);
  void (*alpha)(uint32_t* d, const uint32_t* s, int32_t n);
  void (*alphaScaled)(uint32_t* d, const uint32_t* s, int32_t n, uint32_t t);
  void (*alphaAccumulate)(uint32_t* d, const uint32_t* s, int32_t n, uint32_t t);
  // The silhouette in opaque black: darkens what lies below.
  void (*silhouetteDarken)(uint32_t* d, const uint32_t* s, int32_t n, uint32_t t);
  // The silhouette in any other colour; k = (col.A * t + 255) >> 8.
  void (*silhouetteColour)(uint32_t* d, const uint32_t* s, int32_t n, uint32_t col, uint32_t k);
};

// The plain scalar rows: the reference every vector form must match bit for bit.
const SBlitRowKernels& ScalarBlitRows();
const SBlitRowKernels* Sse2BlitRows();  // null where the build has no SSE2 form
const SBlitRowKernels* Avx2BlitRows();  // null where the build or the processor lacks AVX2
// The kernels the blits use: AVX2, else SSE2, else scalar.
const SBlitRowKernels& ActiveBlitRows();
// Chooses other kernels (null restores the automatic choice); for comparisons in benchmarks.
void SetActiveBlitRows(const SBlitRowKernels* kernels);

// The vector tables as built (null when the build has none); the two above check the processor.
const SBlitRowKernels* Sse2BlitRowsTable();
const SBlitRowKernels* Avx2BlitRowsTable();
