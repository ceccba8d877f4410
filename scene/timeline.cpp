// Timeline tables. The embedded flight's numbers are content: they fit its
// 7000 keys at 25 frames per second.
#include "scene/timeline.h"

namespace glyph {

// Both tables are listed in increasing frame order, which applyClippingSchedule and flashValue
// rely on.
Timeline Timeline::embedded() {
    Timeline timeline;
    timeline.frameLimit = 7200;
    timeline.fixedCameraAfter = 6900;
    timeline.clipping = {
        {0, -1.0f, 500.0f},     {510, -1.0f, 2500.0f},  {2510, 50.0f, 4500.0f},
        {4010, 15.0f, 6500.0f}, {6010, -1.0f, 9500.0f}, {6900, 25.0f, 500.0f},
    };
    timeline.flashes = {
        {366, 409, 0x01000000u},   {410, 459, 0x02000000u},   {460, 569, 0xFF000000u},   {570, 599, 0x01000000u},
        {1452, 1479, 0x01000000u}, {1480, 1499, 0x02000000u}, {1500, 1589, 0xFF000000u}, {1590, 1649, 0x01000000u},
        {6820, 6949, 0xFF000000u}, {6950, 6999, 0x01000000u},
    };
    return timeline;
}

// Every row is visited, and a later reached row overwrites an earlier one. On the embedded table,
// frame 600 passes rows 0 and 510, so the near plane stays as it was and the far plane becomes
// 2500. Frame 510 itself does not pass row 510, so its far plane is still 500.
void applyClippingSchedule(const Timeline& timeline, int32_t frameNumber, float& nearPlane, float& farPlane) {
    for (const ClippingRow& row : timeline.clipping) {
        if (frameNumber <= row.after) continue;
        if (row.nearDistance >= 0.0f) nearPlane = row.nearDistance;
        farPlane = row.farDistance;
    }
}

ClippingDistances clippingDistancesOf(const Timeline& timeline, int32_t frameNumber, float lensNear, float lensFar) {
    ClippingDistances distances{lensNear, lensFar};
    applyClippingSchedule(timeline, frameNumber, distances.nearPlane, distances.farPlane);
    return distances;
}

// Rows are tested in order and the first one whose inclusive span holds the frame wins. Frame 410
// misses 366 to 409 and gives 0x02000000.
uint32_t flashValue(const Timeline& timeline, int32_t frameNumber) {
    for (const FlashRow& row : timeline.flashes) {
        if (frameNumber >= row.first && frameNumber <= row.last) return row.value;
    }
    return 0;
}

}  // namespace glyph
