// A headless flight: one heap Renderer over the fake platform that renders
// frames exactly as the player's loop does, and copies out what a present
// would show. The tools and their tests share it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/renderer.h"

namespace glyph::tools {

// One rendered frame: the 80 x 100 picture, the attribute words of the
// cells an odd-phase and an even-phase present would write, and on request
// the supersampled colour and depth buffers.
struct FrameCapture {
    int32_t frameNumber = 0;
    std::vector<PackedColor> frame;
    std::vector<uint16_t> oddAttributes;
    std::vector<uint16_t> evenAttributes;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> colorBuffer;  // width x height, only with hires
    std::vector<uint32_t> depthBuffer;
};

class FlightSession {
public:
    // The script ends with the end byte and must outlive the session.
    explicit FlightSession(const uint8_t* script);
    ~FlightSession();
    FlightSession(const FlightSession&) = delete;
    FlightSession& operator=(const FlightSession&) = delete;

    // Renders one frame as the player's loop does. The clipping distances
    // carry over from frame to frame, so frames must come in increasing
    // order from a fresh load; asking for an earlier frame starts over from
    // a fresh load. Any single frame rendered from a fresh load matches the
    // player's picture, which renders every frame in order: from frame 1 on
    // the distances follow the frame number alone (near keeps the lens's
    // value until frame 2511 either way), and frame 0 uses the lens's.
    void render(int32_t frameNumber);

    FrameCapture capture(bool withHires) const;
    const Renderer& renderer() const { return *renderer_; }

private:
    void restart();

    const uint8_t* script_;
    std::unique_ptr<Renderer> renderer_;
    int32_t lastFrame_ = -1;
};

}  // namespace glyph::tools
