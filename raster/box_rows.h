// The row kernels of the box filter for pictures that fit a terminal
// (downsample.cpp). box_rows.cpp holds the scalar references, which the
// SSE2 (box_rows_sse2.cpp) and AVX2 (box_rows_avx2.cpp) forms match bit for
// bit; the functions without a suffix take the chosen width.
#pragma once

#include <cstdint>

#include "math/packed_color.h"

namespace glyph::detail {

// Column by column, one source row's channels into a box's running sums:
// blue and red under one mask (the blue sum stays below 0x10000, so it
// never carries into red), green under another. `first` starts the sums.
void addRowToColumnSums(const PackedColor* row, int32_t count, uint32_t* blueRed, uint32_t* green, bool first);
void addRowToColumnSumsScalar(const PackedColor* row, int32_t count, uint32_t* blueRed, uint32_t* green,
                              bool first);
void addRowToColumnSumsSse2(const PackedColor* row, int32_t count, uint32_t* blueRed, uint32_t* green, bool first);
void addRowToColumnSumsAvx2(const PackedColor* row, int32_t count, uint32_t* blueRed, uint32_t* green, bool first);

// One output row of a picture at least half the buffer's size each way,
// where every box is one or two columns wide and one or two rows tall: pixel
// x averages the samples at columns lefts[x] and seconds[x] (the same column
// for a one-column box) of the rows top and bottom (the same row for a
// one-row box), each counted twice where the box has one, so every sum
// divides by four; it keeps the flag byte of top[lefts[x]]. `sums` is
// scratch room for sourceWidth words.
void halfBoxRow(const PackedColor* top, const PackedColor* bottom, const int32_t* lefts, const int32_t* seconds,
                int32_t width, int32_t sourceWidth, uint64_t* sums, PackedColor* out);
void halfBoxRowScalar(const PackedColor* top, const PackedColor* bottom, const int32_t* lefts,
                      const int32_t* seconds, int32_t width, int32_t sourceWidth, uint64_t* sums, PackedColor* out);
void halfBoxRowSse2(const PackedColor* top, const PackedColor* bottom, const int32_t* lefts, const int32_t* seconds,
                    int32_t width, int32_t sourceWidth, uint64_t* sums, PackedColor* out);
void halfBoxRowAvx2(const PackedColor* top, const PackedColor* bottom, const int32_t* lefts, const int32_t* seconds,
                    int32_t width, int32_t sourceWidth, uint64_t* sums, PackedColor* out);

}  // namespace glyph::detail
