// How the flight looks, measured by playing it through the renderer: how
// much of each picture is more than the clear sky, how long the picture
// stays one colour, how long each light is in view, and how wide the title
// appears where it should fill the picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "loaded_scene.h"

namespace scenegen {

struct FlightMeasures {
    int32_t framesMeasured = 0;       // shown frames without a flash
    int32_t framesWithContent = 0;    // of those, frames with 20% or more not clear blue
    int32_t longestOneColourRun = 0;  // frames in a row over 95% one colour
    int32_t oneColourRunStart = -1;
    struct Light {
        std::string name;
        int32_t longestRun = 0;  // frames in a row with its centre in view
    };
    std::vector<Light> lights;
    double narrowestOpeningTitle = 0.0;  // share of the picture width, frames 0 to 300
    double narrowestClosingTitle = 0.0;  // frames 6901 to 7199
};

// Plays every shown frame of the scene into its target.
FlightMeasures measureFlight(LoadedScene& loaded);

}  // namespace scenegen
