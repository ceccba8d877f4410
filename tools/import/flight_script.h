// The script the importer writes: the model scaled and turned to the
// script's axes, its colours as a palette, the camera keys encoded in a
// closed loop and a timeline block with the flight's length.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "source_model.h"

namespace import {

struct FlightOptions {
    std::vector<std::pair<int32_t, int32_t>> flashes;  // first and last frame
    int32_t stillSeconds = 10;  // the length of the shot of a camera that never moves
};

// Whether imported scripts carry the timeline line that switches the
// embedded flight's spinning overlay off: the overlay is the embedded
// flight's mark, not part of anyone's model.
constexpr bool kWriteOverlayOff = true;

struct FlightScript {
    std::string text;  // CR LF lines, no end byte
    double scale = 1.0;
    int32_t frames = 0;
    bool orbit = false;  // no camera in the file
    bool still = false;  // a camera that never moves
    double nearDistance = 0.0;
    double farDistance = 0.0;
    bool nearLowered = false;  // the camera's near distance was cut for clearance
    size_t meshCount = 0;
    size_t paletteSize = 0;
    std::vector<KeyPose> keys;  // in the player's world, scaled, as encoded
    // The poses the flight stands for, in the model's upright space and
    // units, before the roll the player cannot show was taken out.
    std::vector<KeyPose> intended;
    double verticalFov = 0.0;
    double largestRoll = 0.0;  // radians taken out of the source's roll
    // Model points for the view check: a deterministic selection of the
    // vertices in the model's space, and the same vertices' places among
    // the script's "v" lines, counted over the whole script.
    std::vector<Point> samplePoints;
    std::vector<size_t> sampleLines;
};

// The reason the model makes no flight, or nothing.
std::optional<std::string> buildFlightScript(const SourceModel& model, const FlightOptions& options,
                                             FlightScript& script);

}  // namespace import
