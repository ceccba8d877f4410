// The height leads: 2 pixels per row, at most 5/4 of the width in columns.
#include "console/picture_layout.h"

#include <algorithm>

namespace glyph {

PictureLayout layoutPicture(int32_t columns, int32_t rows, int32_t maxWidth, int32_t maxHeight) {
    PictureLayout layout;
    if (columns < 2 || rows < 1) return layout;
    // Height is the least of two pixels per row, 5/4 of the columns and maxHeight, then width is
    // 4/5 of it, capped by maxWidth: 100 x 40 cells at most 80 x 100 give height min(80, 125, 100)
    // = 80, width 64, left 18, top 0.
    const int64_t byRows = 2 * static_cast<int64_t>(rows);
    const int64_t byColumns = static_cast<int64_t>(columns) * 5 / 4;
    int64_t height = std::min({byRows, byColumns, static_cast<int64_t>(maxHeight)});
    height -= height % 2;
    int64_t width = std::min(height * 4 / 5, static_cast<int64_t>(maxWidth));
    width -= width % 2;
    if (width < 2 || height < 2) return layout;
    layout.width = static_cast<int32_t>(width);
    layout.height = static_cast<int32_t>(height);
    layout.left = static_cast<int32_t>((columns - width) / 2);
    layout.top = static_cast<int32_t>((rows - height / 2) / 2);
    return layout;
}

}  // namespace glyph
