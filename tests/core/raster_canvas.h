// A raster target whose colour and depth buffers are small arrays of any size with
// guard words on both sides, so the raster tests can draw into a picture they
// can read at a glance and catch any write that leaves the buffers.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "raster/downsample.h"
#include "raster/raster_target.h"
#include "raster/triangle_fill.h"

namespace glyph::testing {

class RasterCanvas {
public:
    static constexpr int32_t kGuardWords = 64;
    static constexpr uint32_t kGuardValue = 0xDEADBEEFu;

    RasterCanvas(int32_t width, int32_t height, int32_t supersample = 4)
        : colors_(static_cast<size_t>(width) * height + 2 * kGuardWords, kGuardValue),
          depths_(static_cast<size_t>(width) * height + 2 * kGuardWords, kGuardValue),
          renderer_(std::make_unique<RasterTarget>(width, height, supersample, colors_.data() + kGuardWords,
                                                   depths_.data() + kGuardWords)) {
        renderer_->clear();
    }
    RasterCanvas(const RasterCanvas&) = delete;
    RasterCanvas& operator=(const RasterCanvas&) = delete;

    RasterTarget& r() { return *renderer_; }
    int32_t width() const { return renderer_->width; }
    int32_t height() const { return renderer_->height; }

    PackedColor& color(int32_t x, int32_t row) { return renderer_->colorBuffer()[index(x, row)]; }
    uint32_t& depth(int32_t x, int32_t row) { return renderer_->depthBuffer()[index(x, row)]; }
    // A pixel still holding the clear values.
    bool isClear(int32_t x, int32_t row) {
        return color(x, row) == kClearColor && depth(x, row) == kClearDepth;
    }

    bool guardsIntact() const {
        const size_t end = colors_.size();
        for (size_t i = 0; i < static_cast<size_t>(kGuardWords); ++i) {
            if (colors_[i] != kGuardValue || depths_[i] != kGuardValue) return false;
            if (colors_[end - 1 - i] != kGuardValue || depths_[end - 1 - i] != kGuardValue) return false;
        }
        return true;
    }

private:
    size_t index(int32_t x, int32_t row) const {
        return static_cast<size_t>(row) * static_cast<size_t>(renderer_->width) + static_cast<size_t>(x);
    }

    // The buffers first: the target borrows them.
    std::vector<uint32_t> colors_;
    std::vector<uint32_t> depths_;
    std::unique_ptr<RasterTarget> renderer_;
};

// The columns a draw changed in one row, as the half-open range [first, end),
// with end == first when nothing changed. A row whose changed pixels are not
// contiguous reports first = -1 so the comparison fails visibly.
struct RowCoverage {
    int32_t row;
    int32_t first;
    int32_t end;
    bool operator==(const RowCoverage&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const RowCoverage& c) {
    return out << "row " << c.row << " [" << c.first << ", " << c.end << ")";
}

inline std::vector<RowCoverage> coveredRows(RasterCanvas& canvas) {
    std::vector<RowCoverage> rows;
    for (int32_t row = 0; row < canvas.height(); ++row) {
        int32_t first = -1, end = -1;
        bool broken = false;
        for (int32_t x = 0; x < canvas.width(); ++x) {
            if (canvas.isClear(x, row)) continue;
            if (first < 0) {
                first = x;
            } else if (end != x) {
                broken = true;
            }
            end = x + 1;
        }
        if (first >= 0) rows.push_back({row, broken ? -1 : first, end});
    }
    return rows;
}

}  // namespace glyph::testing
