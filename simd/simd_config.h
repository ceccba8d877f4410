// Which vector instruction sets this build compiles kernels for: the one
// place that reads the compiler's feature macros. Every kernel file tests
// these and nothing else; a build configured with GLYPH_VECTOR_KERNELS=OFF
// (GLYPH_SCALAR_KERNELS) gets 0 for all of them, so its kernels are the
// scalar reference files alone.
#pragma once

#if !defined(GLYPH_SCALAR_KERNELS) && \
    (defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2))
// Every x86-64 processor, and WebAssembly SIMD through emscripten's SSE2
// headers.
#define GLYPH_SIMD_SSE2 1
#else
#define GLYPH_SIMD_SSE2 0
#endif

#if GLYPH_SIMD_SSE2 && !defined(__EMSCRIPTEN__)
// SSE2 as the processor runs it, not translated to WebAssembly: the
// conversion helpers lean on what its instructions answer out of range.
#define GLYPH_SIMD_SSE2_NATIVE 1
#else
#define GLYPH_SIMD_SSE2_NATIVE 0
#endif

#if GLYPH_SIMD_SSE2_NATIVE && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
// AVX2 code is compiled beside the SSE2 baseline, one function at a time
// (the compiler's per-function target); whether it runs is decided when the
// program starts (simd/lanes.h).
#define GLYPH_SIMD_AVX2 1
#else
#define GLYPH_SIMD_AVX2 0
#endif

namespace glyph::simd {

// The same facts for `if constexpr`: a kernel's dispatch names its SSE2 and
// AVX2 forms only under these, so a build without them needs no definition.
constexpr bool kBuildHasSse2 = GLYPH_SIMD_SSE2 != 0;
constexpr bool kBuildHasAvx2 = GLYPH_SIMD_AVX2 != 0;

}  // namespace glyph::simd
