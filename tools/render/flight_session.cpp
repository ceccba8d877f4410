// Drives the player's own start-up and frame code over the fake platform.
// The fake logs every platform call; the log is dropped after each step so
// a run of thousands of frames keeps its memory flat.
#include "tools/render/flight_session.h"

#include "app/flight.h"
#include "platform/fake/fake_platform.h"

namespace glyph::tools {

FlightSession::FlightSession(const uint8_t* script) : script_(script) { restart(); }

FlightSession::~FlightSession() {
    renderer_.reset();
    fake::reset();
}

void FlightSession::restart() {
    renderer_.reset();
    fake::reset();
    renderer_ = std::make_unique<Renderer>();
    renderer_->initialize(kSupersample, kWindowTitle, script_);
    fake::reset();
    lastFrame_ = -1;
}

void FlightSession::render(int32_t frameNumber) {
    if (frameNumber <= lastFrame_) restart();
    renderFlightFrame(*renderer_, frameNumber, spinAngleOf(frameNumber));
    fake::reset();
    lastFrame_ = frameNumber;
}

FrameCapture FlightSession::capture(bool withHires) const {
    const Renderer& r = *renderer_;
    FrameCapture out;
    out.frameNumber = lastFrame_;
    out.frame.assign(r.frame, r.frame + kFramePixels);

    CHAR_INFO cells[kConsoleCells];
    for (const bool odd : {true, false}) {
        r.buildCells(odd, cells);
        std::vector<uint16_t>& attributes = odd ? out.oddAttributes : out.evenAttributes;
        attributes.resize(kConsoleCells);
        for (int32_t i = 0; i < kConsoleCells; ++i) attributes[i] = cells[i].Attributes;
    }

    out.width = r.width;
    out.height = r.height;
    if (withHires) {
        const size_t count = static_cast<size_t>(r.width) * r.height;
        out.colorBuffer.assign(r.colorBuffer, r.colorBuffer + count);
        out.depthBuffer.assign(r.depthBuffer, r.depthBuffer + count);
    }
    return out;
}

}  // namespace glyph::tools
