// The four attribute tables: console colour bits for every 6-bit quantised
// colour, under two intensity thresholds that the dither alternates between.
#include "app/renderer.h"

namespace glyph {

void Renderer::buildAttributeTables() {
    for (int i = 0; i < kAttributeTableSize; ++i) {
        const int r = i & 3;
        const int g = (i >> 2) & 3;
        const int b = (i >> 4) & 3;
        uint32_t foreground = 0;
        if (r > 0) foreground |= FOREGROUND_RED;
        if (g > 0) foreground |= FOREGROUND_GREEN;
        if (b > 0) foreground |= FOREGROUND_BLUE;
        const uint32_t background = foreground << 4;
        const int lit = (r > 0) + (g > 0) + (b > 0);
        const int sum = r + g + b;

        // Rule A: mean level of the lit channels above 2.
        const bool intenseA = sum > 2 * lit;
        fgAttrA[i] = foreground | (intenseA ? FOREGROUND_INTENSITY : 0);
        bgAttrA[i] = background | (intenseA ? BACKGROUND_INTENSITY : 0);
        // Rule B: mean level above 1.5.
        const bool intenseB = sum > (3 * lit) / 2;
        fgAttrB[i] = foreground | (intenseB ? FOREGROUND_INTENSITY : 0);
        bgAttrB[i] = background | (intenseB ? BACKGROUND_INTENSITY : 0);
    }
}

}  // namespace glyph
