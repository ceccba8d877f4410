// Field scanning of one scene-script line, shared by the loader and the
// validator so both read exactly the same values. Each scanner applies the
// command's pattern to a line buffer; fields that do not parse come out 0.
#pragma once

#include <cstdint>

namespace glyph {

// Script reals are thousandths; the product with this float is stored as float.
constexpr float kThousandth = 0.001f;
float fromThousandths(float value);

constexpr int32_t kMaxNameLength = 63;

void scanVertexLine(const char* line, float (&xyz)[3]);             // "v %f %f %f"
void scanFaceLine(const char* line, int32_t (&indices)[3]);         // "i %d %d %d"
void scanKeyPositionLine(const char* line, float (&xyz)[3]);        // "cp %f %f %f"
void scanKeyRotationLine(const char* line, float (&axisAngle)[4]);  // "cr %f %f %f %f"
void scanMatrixRowLine(const char* line, float (&row)[3]);          // "m %f %f %f"
void scanLensLine(const char* line, float (&values)[3]);            // "c %f %f %f"
// "d %d": the low 32 bits of the number, so 2918577653 is 0xADF5F5F5.
uint32_t scanColorLine(const char* line);
// "vc %d", "ic %d", "mr %d", "mc %d".
int32_t scanVertexCountLine(const char* line);
int32_t scanFaceCountLine(const char* line);
int32_t scanMaterialLine(const char* line);
// "n %s" into a name of at most kMaxNameLength characters (longer ones are cut).
void scanNameLine(const char* line, char (&name)[kMaxNameLength + 1]);
// How many characters "n %s" would read, uncut.
int32_t scanNameLength(const char* line);

// The timeline block. "tl %d %d": the frame limit and the frame after which
// the fixed camera shows; "tc %d %f %f": a clipping row (after, near, far;
// reals in thousandths, unscaled here); "tf %d %d %d": a flash row (first,
// last, the 32-bit flag word, low bits as in "d").
struct TimelineFields {
    int32_t first = 0;
    int32_t second = 0;
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
    uint32_t word = 0;
    // How many fields the pattern read: the validator wants every one.
    int32_t fieldsRead = 0;
};
TimelineFields scanTimelineLengthLine(const char* line);
TimelineFields scanClippingLine(const char* line);
TimelineFields scanFlashLine(const char* line);
// "to %d": whether the spinning overlay is drawn (0: off, otherwise on).
bool scanOverlayLine(const char* line);

}  // namespace glyph
