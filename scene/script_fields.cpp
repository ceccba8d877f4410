// Formatted scanning of script lines. Integers are read as 64-bit and cut to
// their low 32 bits, which defines every out-of-range value; reals use the
// C library's correctly rounded float conversion.
#include "scene/script_fields.h"

#include <cstdio>

namespace glyph {

namespace {

int32_t lowBits(long long value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(value)));
}

}  // namespace

float fromThousandths(float value) {
    return static_cast<float>(static_cast<double>(value) * static_cast<double>(kThousandth));
}

TimelineFields scanTimelineLengthLine(const char* line) {
    long long values[2] = {0, 0};
    TimelineFields fields;
    fields.fieldsRead = std::sscanf(line, "tl %lld %lld", &values[0], &values[1]);
    fields.first = lowBits(values[0]);
    fields.second = lowBits(values[1]);
    return fields;
}

TimelineFields scanClippingLine(const char* line) {
    long long after = 0;
    TimelineFields fields;
    fields.fieldsRead = std::sscanf(line, "tc %lld %f %f", &after, &fields.nearDistance, &fields.farDistance);
    fields.first = lowBits(after);
    return fields;
}

TimelineFields scanFlashLine(const char* line) {
    long long values[3] = {0, 0, 0};
    TimelineFields fields;
    fields.fieldsRead = std::sscanf(line, "tf %lld %lld %lld", &values[0], &values[1], &values[2]);
    fields.first = lowBits(values[0]);
    fields.second = lowBits(values[1]);
    fields.word = static_cast<uint32_t>(static_cast<unsigned long long>(values[2]));
    return fields;
}

bool scanOverlayLine(const char* line) {
    long long value = 1;
    std::sscanf(line, "to %lld", &value);
    return value != 0;
}

}  // namespace glyph
