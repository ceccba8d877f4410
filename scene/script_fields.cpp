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

void scanVertexLine(const char* line, float (&xyz)[3]) {
    xyz[0] = xyz[1] = xyz[2] = 0.0f;
    std::sscanf(line, "v %f %f %f", &xyz[0], &xyz[1], &xyz[2]);
}

void scanFaceLine(const char* line, int32_t (&indices)[3]) {
    long long read[3] = {0, 0, 0};
    std::sscanf(line, "i %lld %lld %lld", &read[0], &read[1], &read[2]);
    for (int i = 0; i < 3; ++i) indices[i] = lowBits(read[i]);
}

void scanKeyPositionLine(const char* line, float (&xyz)[3]) {
    xyz[0] = xyz[1] = xyz[2] = 0.0f;
    std::sscanf(line, "cp %f %f %f", &xyz[0], &xyz[1], &xyz[2]);
}

void scanKeyRotationLine(const char* line, float (&axisAngle)[4]) {
    axisAngle[0] = axisAngle[1] = axisAngle[2] = axisAngle[3] = 0.0f;
    std::sscanf(line, "cr %f %f %f %f", &axisAngle[0], &axisAngle[1], &axisAngle[2], &axisAngle[3]);
}

void scanMatrixRowLine(const char* line, float (&row)[3]) {
    row[0] = row[1] = row[2] = 0.0f;
    std::sscanf(line, "m %f %f %f", &row[0], &row[1], &row[2]);
}

void scanLensLine(const char* line, float (&values)[3]) {
    values[0] = values[1] = values[2] = 0.0f;
    std::sscanf(line, "c %f %f %f", &values[0], &values[1], &values[2]);
}

uint32_t scanColorLine(const char* line) {
    long long value = 0;
    std::sscanf(line, "d %lld", &value);
    return static_cast<uint32_t>(static_cast<unsigned long long>(value));
}

int32_t scanVertexCountLine(const char* line) {
    long long value = 0;
    std::sscanf(line, "vc %lld", &value);
    return lowBits(value);
}

int32_t scanFaceCountLine(const char* line) {
    long long value = 0;
    std::sscanf(line, "ic %lld", &value);
    return lowBits(value);
}

int32_t scanMaterialLine(const char* line) {
    long long value = 0;
    std::sscanf(line, "mr %lld", &value);
    return lowBits(value);
}

void scanNameLine(const char* line, char (&name)[kMaxNameLength + 1]) {
    name[0] = '\0';
    std::sscanf(line, "n %63s", name);
}

int32_t scanNameLength(const char* line) {
    int start = -1;
    int end = -1;
    std::sscanf(line, "n %n%*s%n", &start, &end);
    return (start >= 0 && end >= start) ? end - start : 0;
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
