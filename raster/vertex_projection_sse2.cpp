// Two vertices at a time in the two lanes of SSE2's double registers. Each
// lane takes the same operations in the same order as projectOne and rounds
// to float at the same points; an odd last vertex takes projectOne itself.
#include "raster/vertex_projection.h"

#include "simd/simd_config.h"

#if GLYPH_SIMD_SSE2
#include <emmintrin.h>

namespace glyph::detail {

namespace {

// Two vertices in the two lanes of each register.
struct TwoLanes {
    __m128d m[4][4];
    __m128d halfWidth, negativeHalfHeight, halfHeight, nearDistance, depthRange;

    explicit TwoLanes(const Projection& p) {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) m[i][j] = _mm_set1_pd(p.m[i][j]);
        halfWidth = _mm_set1_pd(p.halfWidth);
        negativeHalfHeight = _mm_set1_pd(-p.halfHeight);
        halfHeight = _mm_set1_pd(p.halfHeight);
        nearDistance = _mm_set1_pd(p.nearDistance);
        depthRange = _mm_set1_pd(p.depthRange);
    }

    // ((m0 x + m1 y) + m2 z) + m3, rounded to float once.
    __m128d clip(int i, __m128d x, __m128d y, __m128d z) const {
        const __m128d sum = _mm_add_pd(
            _mm_add_pd(_mm_add_pd(_mm_mul_pd(m[i][0], x), _mm_mul_pd(m[i][1], y)), _mm_mul_pd(m[i][2], z)),
            m[i][3]);
        return _mm_cvtps_pd(_mm_cvtpd_ps(sum));
    }

    void project(const Vec3* in, ProjectedVertex* out) const {
        const __m128 xy = _mm_setr_ps(in[0].x, in[1].x, in[0].y, in[1].y);
        const __m128d x = _mm_cvtps_pd(xy);
        const __m128d y = _mm_cvtps_pd(_mm_movehl_ps(xy, xy));
        const __m128d z = _mm_cvtps_pd(_mm_setr_ps(in[0].z, in[1].z, 0.0f, 0.0f));
        const __m128d cx = clip(0, x, y, z);
        const __m128d cy = clip(1, x, y, z);
        const __m128d cz = clip(2, x, y, z);
        const __m128d cw = clip(3, x, y, z);
        const __m128d behind = _mm_cmplt_pd(cw, _mm_set1_pd(kMinClipW));
        const __m128d w = _mm_xor_pd(cw, _mm_and_pd(behind, _mm_set1_pd(-0.0)));
        const __m128d r = _mm_div_pd(_mm_set1_pd(1.0), w);
        const __m128d sx = _mm_mul_pd(_mm_add_pd(_mm_mul_pd(cx, r), _mm_set1_pd(1.0)), halfWidth);
        const __m128d sy = _mm_add_pd(_mm_mul_pd(_mm_mul_pd(negativeHalfHeight, r), cy), halfHeight);
        const __m128d sz = _mm_div_pd(_mm_sub_pd(cz, nearDistance), depthRange);
        const __m128 xys = _mm_movelh_ps(_mm_cvtpd_ps(sx), _mm_cvtpd_ps(sy));
        const __m128 zws = _mm_movelh_ps(_mm_cvtpd_ps(sz), _mm_cvtpd_ps(w));
        _mm_storeu_ps(&out[0].x, _mm_shuffle_ps(xys, zws, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(&out[1].x, _mm_shuffle_ps(xys, zws, _MM_SHUFFLE(3, 1, 3, 1)));
    }
};

}  // namespace

void projectVerticesSse2(const Projection& p, const Vec3* in, int32_t count, ProjectedVertex* out) {
    const TwoLanes lanes(p);
    int32_t i = 0;
    for (; count - i >= 2; i += 2) lanes.project(in + i, out + i);
    for (; i < count; ++i) out[i] = projectOne(p, in[i]);
}

}  // namespace glyph::detail

#endif
