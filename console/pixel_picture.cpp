// The picture grows in steps of 4 x 5 pixels, so its shape is exactly the
// frame's at every size.
#include "console/pixel_picture.h"

#include <algorithm>

#include "console/glyph_picture.h"
#include "raster/downsample.h"

namespace glyph {

namespace {

// The largest picture is 80 steps of 4 x 5 pixels, 320 x 400.
constexpr int32_t kMostSteps = 80;  // 320 x 400, the colour buffer at the player's factor

}  // namespace

PixelPlacement placePixelPicture(int32_t columns, int32_t rows, int32_t cellWidth, int32_t cellHeight) {
    PixelPlacement placement;
    if (columns <= 0 || rows <= 0 || cellWidth <= 0 || cellHeight <= 0) return placement;
    const int64_t areaWidth = int64_t{columns} * cellWidth;
    const int64_t areaHeight = int64_t{rows} * cellHeight;
    // Steps are capped by the area in pixels: 100 x 30 cells of 8 x 16 give 800 x 480, min(80,
    // 200, 96) = 80 steps, a 320 x 400 picture, left 240 (column 30, offset 0) and top 40 (row 2,
    // offset 8).
    const int64_t steps = std::min<int64_t>({kMostSteps, areaWidth / 4, areaHeight / 5});
    // An area under 4 pixels wide or 5 high gives no steps and the default placement.
    if (steps <= 0) return placement;
    placement.width = static_cast<int32_t>(4 * steps);
    placement.height = static_cast<int32_t>(5 * steps);
    const int64_t left = (areaWidth - placement.width) / 2;
    const int64_t top = (areaHeight - placement.height) / 2;
    placement.column = static_cast<int32_t>(left / cellWidth);
    placement.offsetX = static_cast<int32_t>(left % cellWidth);
    placement.row = static_cast<int32_t>(top / cellHeight);
    placement.offsetY = static_cast<int32_t>(top % cellHeight);
    return placement;
}

void buildPixelPicture(const RasterTarget& target, int32_t width, int32_t height, std::vector<uint32_t>& pixels) {
    const size_t count = width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
    pixels.resize(count);
    // A picture larger than the target is left as all-zero pixels instead of being sampled.
    if (count == 0 || width > target.width || height > target.height) {
        std::fill(pixels.begin(), pixels.end(), 0u);
        return;
    }
    downsampleDrawnTo(target, width, height, pixels.data());
    for (uint32_t& pixel : pixels) pixel = shownColourOf(pixel);
}

}  // namespace glyph
