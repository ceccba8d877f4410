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
};

struct FlightScript {
    std::string text;  // CR LF lines, no end byte
    double scale = 1.0;
    int32_t frames = 0;
    bool orbit = false;  // no camera in the file
    double nearDistance = 0.0;
    double farDistance = 0.0;
    bool nearLowered = false;  // the camera's near distance was cut for clearance
    size_t meshCount = 0;
    size_t paletteSize = 0;
    std::vector<KeyPose> keys;  // in the player's world, scaled
};

// The reason the model makes no flight (a camera that never moves), or nothing.
std::optional<std::string> buildFlightScript(const SourceModel& model, const FlightOptions& options,
                                             FlightScript& script);

}  // namespace import
