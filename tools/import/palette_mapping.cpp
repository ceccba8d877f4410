// Each channel of a colour is lit (half its brightest channel or more) or
// unlit. Lit channels decide the console colour and are lifted to at least
// kDimChannel; a bright source (brightest channel 128 or more) has its
// brightest channel at 255, a darker one at kDimChannel, so light and dark
// materials of one hue still differ on faces toward the light. Unlit
// channels keep their share of the brightest one, capped so they never
// light up in the console.
#include "palette_mapping.h"

#include <algorithm>
#include <cmath>

namespace import {

Rgb8 paletteColour(Rgb8 source) {
    const int32_t brightest = std::max({source[0], source[1], source[2]});
    if (brightest < kNearBlack) return source;
    const double top = brightest >= 128 ? 255.0 : static_cast<double>(kDimChannel);
    Rgb8 entry{};
    for (size_t c = 0; c < 3; ++c) {
        const double share = static_cast<double>(source[c]) / brightest;
        const long scaled = std::lround(top * share);
        const bool lit = 2 * static_cast<int32_t>(source[c]) >= brightest;
        entry[c] =
            static_cast<uint8_t>(lit ? std::max<long>(scaled, kDimChannel) : std::min<long>(scaled, kUnlitChannel));
    }
    return entry;
}

}  // namespace import
