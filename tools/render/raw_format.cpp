// Writes every word byte by byte, low byte first, so the file is the same on
// any host whatever its byte order.
#include "tools/render/raw_format.h"

namespace glyph::tools {

namespace {

void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

}  // namespace

std::vector<uint8_t> encodeRaw(const FrameCapture& capture, bool withHires) {
    std::vector<uint8_t> out;
    const size_t hires = withHires ? capture.colorBuffer.size() * 4 + capture.depthBuffer.size() * 4 : 0;
    out.reserve(kRawBaseBytes + hires);
    for (uint32_t word : capture.frame) put32(out, word);
    for (uint16_t word : capture.oddAttributes) put16(out, word);
    for (uint16_t word : capture.evenAttributes) put16(out, word);
    if (withHires) {
        for (uint32_t word : capture.colorBuffer) put32(out, word);
        for (uint32_t word : capture.depthBuffer) put32(out, word);
    }
    return out;
}

}  // namespace glyph::tools
