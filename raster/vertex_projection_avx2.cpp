// Four vertices at a time in 256-bit registers. Only this function carries
// the AVX2 target; it runs only when the processor reports AVX2. The lanes
// take the same operations in the same order as projectOne.
#include "raster/vertex_projection.h"

#include "simd/simd_config.h"

#if GLYPH_SIMD_AVX2
#include <immintrin.h>

namespace glyph::detail {

// Projects the list four vertices a step, with the matrix and screen constants broadcast to all
// four lanes once beforehand; each lane repeats projectOne's double operations in its order, so
// results match it bit for bit.
__attribute__((target("avx2"))) void projectVerticesAvx2(const Projection& p, const Vec3* in, int32_t count,
                                                         ProjectedVertex* out) {
    __m256d m[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = _mm256_set1_pd(p.m[i][j]);
    const __m256d halfWidth = _mm256_set1_pd(p.halfWidth);
    const __m256d negativeHalfHeight = _mm256_set1_pd(-p.halfHeight);
    const __m256d halfHeight = _mm256_set1_pd(p.halfHeight);
    const __m256d nearDistance = _mm256_set1_pd(p.nearDistance);
    const __m256d depthRange = _mm256_set1_pd(p.depthRange);
    const __m256d one = _mm256_set1_pd(1.0);
    // Only the sign bit is set; masked by the behind test and xored into w, it flips the sign of
    // just the lanes below kMinClipW, as projectOne's w = -w does.
    const __m256d signBit = _mm256_set1_pd(-0.0);
    const __m256d minClipW = _mm256_set1_pd(kMinClipW);

    int32_t i = 0;
    for (; count - i >= 4; i += 4) {
        const Vec3* v = in + i;
        // The float inputs are widened to double before any product, as projectOne's double matrix
        // times float component does.
        const __m256d x = _mm256_cvtps_pd(_mm_setr_ps(v[0].x, v[1].x, v[2].x, v[3].x));
        const __m256d y = _mm256_cvtps_pd(_mm_setr_ps(v[0].y, v[1].y, v[2].y, v[3].y));
        const __m256d z = _mm256_cvtps_pd(_mm_setr_ps(v[0].z, v[1].z, v[2].z, v[3].z));
        __m256d c[4];
        for (int k = 0; k < 4; ++k) {
            // The additions keep projectOne's left-to-right order ((m0 x + m1 y) + m2 z) + m3,
            // with separate multiplies and adds, so no lane rounds differently.
            const __m256d sum = _mm256_add_pd(
                _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(m[k][0], x), _mm256_mul_pd(m[k][1], y)),
                              _mm256_mul_pd(m[k][2], z)),
                m[k][3]);
            // Rounding to float and back matches projectOne storing each clip component in a float
            // before using it.
            c[k] = _mm256_cvtps_pd(_mm256_cvtpd_ps(sum));
        }
        const __m256d behind = _mm256_cmp_pd(c[3], minClipW, _CMP_LT_OQ);
        const __m256d w = _mm256_xor_pd(c[3], _mm256_and_pd(behind, signBit));
        const __m256d r = _mm256_div_pd(one, w);
        const __m256d sx = _mm256_mul_pd(_mm256_add_pd(_mm256_mul_pd(c[0], r), one), halfWidth);
        // Evaluated as (-halfHeight * r) * c1 + halfHeight, the same grouping as the scalar
        // expression, since a different grouping could change the last bit.
        const __m256d sy = _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(negativeHalfHeight, r), c[1]), halfHeight);
        const __m256d sz = _mm256_div_pd(_mm256_sub_pd(c[2], nearDistance), depthRange);
        __m128 rx = _mm256_cvtpd_ps(sx), ry = _mm256_cvtpd_ps(sy), rz = _mm256_cvtpd_ps(sz),
               rw = _mm256_cvtpd_ps(w);
        // Turns four registers each holding one component of all four vertices into four registers
        // each holding one vertex's x, y, z and w.
        _MM_TRANSPOSE4_PS(rx, ry, rz, rw);
        _mm_storeu_ps(&out[i].x, rx);
        _mm_storeu_ps(&out[i + 1].x, ry);
        _mm_storeu_ps(&out[i + 2].x, rz);
        _mm_storeu_ps(&out[i + 3].x, rw);
    }
    // Fewer than four vertices remain here; for count 7, one step of four runs above and the last
    // three go through projectOne.
    for (; i < count; ++i) out[i] = projectOne(p, in[i]);
}

}  // namespace glyph::detail

#endif
