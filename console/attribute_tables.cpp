// Rule A lights the intensity bit when the lit channels' mean level is above
// 2, rule B when it is above 1.5.
#include "console/attribute_tables.h"

#include "platform/console_api.h"

namespace glyph {

AttributeTables buildAttributeTables() {
    AttributeTables tables;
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

        const bool intenseA = sum > 2 * lit;
        tables.fgAttrA[i] = foreground | (intenseA ? FOREGROUND_INTENSITY : 0);
        tables.bgAttrA[i] = background | (intenseA ? BACKGROUND_INTENSITY : 0);
        const bool intenseB = sum > (3 * lit) / 2;
        tables.fgAttrB[i] = foreground | (intenseB ? FOREGROUND_INTENSITY : 0);
        tables.bgAttrB[i] = background | (intenseB ? BACKGROUND_INTENSITY : 0);
    }
    return tables;
}

}  // namespace glyph
