// The four attribute tables: console colour bits for every 6-bit quantised
// colour, under two intensity thresholds that the dither alternates between.
#pragma once

#include <cstdint>

namespace glyph {

constexpr int32_t kAttributeTableSize = 64;

struct AttributeTables {
    uint32_t fgAttrA[kAttributeTableSize] = {};
    uint32_t bgAttrA[kAttributeTableSize] = {};
    uint32_t fgAttrB[kAttributeTableSize] = {};
    uint32_t bgAttrB[kAttributeTableSize] = {};
};

AttributeTables buildAttributeTables();

}  // namespace glyph
