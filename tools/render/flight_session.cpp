// The player's own frame code on a scene of the session's own.
#include "tools/render/flight_session.h"

#include <utility>

#include "app/flight.h"
#include "assets/embedded_scene.h"
#include "console/presenter.h"
#include "scene/scene_parser.h"

namespace glyph::tools {

FlightSession::FlightSession() : tables_(buildAttributeTables()) {
    // The target is allocated before any render; the scene comes from the embedded asset's bytes.
    target_.allocate(kSupersample);
    parseScene(embeddedScene, embeddedSceneSize, "embedded scene", scene_);
}

FlightSession::FlightSession(Scene&& scene) : scene_(std::move(scene)), tables_(buildAttributeTables()) {
    target_.allocate(kSupersample);
}

void FlightSession::useThreads(int32_t threads) {
    // The target's pointer is cleared before the workers are destroyed, so it never points at a
    // freed pool; with threads <= 1 no pool is left attached.
    target_.workers = nullptr;
    workers_.reset();
    if (threads <= 1) return;
    workers_ = std::make_unique<RenderWorkers>(threads);
    target_.workers = workers_.get();
}

void FlightSession::render(int32_t frameNumber) {
    renderFlightFrame(target_, scene_, frameNumber, spinAngleOf(frameNumber));
    // capture reports this number; it stays -1 until the first render.
    lastFrame_ = frameNumber;
}

FrameCapture FlightSession::capture(bool withHires) const {
    const RasterTarget& r = target_;
    FrameCapture out;
    out.frameNumber = lastFrame_;
    out.frame.assign(r.frame, r.frame + kFramePixels);

    CHAR_INFO cells[kConsoleCells];
    // Cells are built twice from the same frame, odd phase then even, and only each cell's
    // attribute word is kept.
    for (const bool odd : {true, false}) {
        buildCells(r.frame, tables_, odd, cells);
        std::vector<uint16_t>& attributes = odd ? out.oddAttributes : out.evenAttributes;
        attributes.resize(kConsoleCells);
        for (int32_t i = 0; i < kConsoleCells; ++i) attributes[i] = cells[i].Attributes;
    }

    // The size is recorded even without hires; the buffers are copied only on request.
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
