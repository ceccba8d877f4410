// The player's own frame code on a scene of the session's own.
#include "tools/render/flight_session.h"

#include "app/flight.h"
#include "console/presenter.h"
#include "scene/scene_loader.h"

namespace glyph::tools {

FlightSession::FlightSession(const uint8_t* script) : tables_(buildAttributeTables()) {
    target_.allocate(kSupersample);
    SceneLoader loader;
    loader.load(&scene_, script);
}

void FlightSession::render(int32_t frameNumber) {
    renderFlightFrame(target_, scene_, frameNumber, spinAngleOf(frameNumber));
    lastFrame_ = frameNumber;
}

FrameCapture FlightSession::capture(bool withHires) const {
    const RasterTarget& r = target_;
    FrameCapture out;
    out.frameNumber = lastFrame_;
    out.frame.assign(r.frame, r.frame + kFramePixels);

    CHAR_INFO cells[kConsoleCells];
    for (const bool odd : {true, false}) {
        buildCells(r.frame, tables_, odd, cells);
        std::vector<uint16_t>& attributes = odd ? out.oddAttributes : out.evenAttributes;
        attributes.resize(kConsoleCells);
        for (int32_t i = 0; i < kConsoleCells; ++i) attributes[i] = cells[i].Attributes;
    }

    out.width = r.width;
    out.height = r.height;
    if (withHires) {
        const size_t count = static_cast<size_t>(r.width) * r.height;
        out.colorBuffer.assign(r.colorBuffer(), r.colorBuffer() + count);
        out.depthBuffer.assign(r.depthBuffer(), r.depthBuffer() + count);
    }
    return out;
}

}  // namespace glyph::tools
