// The whole generator as one call: the flight, the world around it, the
// camera lines and the script text.
#pragma once

#include <string>

#include "camera_keys.h"
#include "flight_path.h"

namespace scenegen {

using flightkit::CameraLines;
using flightkit::encodeCamera;
using flightkit::orientationError;
using flightkit::toScriptAxes;

struct GeneratedScene {
    std::string text;
    CameraLines camera;
};

GeneratedScene generateScene(const FlightPath& path);

}  // namespace scenegen
