// Checks of a loaded scene against what the flight needs: the structure the
// player's scene must have, closed outward-wound meshes, the camera chain
// against the designed orientation, and the camera's distance from every
// surface. They run on the meshes and camera as the player loads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "flight_path.h"
#include "loaded_scene.h"

namespace glyph {
struct Scene;
}

namespace scenegen {

struct CheckReport {
    std::vector<std::string> faults;
    void fail(std::string message) {
        if (faults.size() < 20) faults.push_back(std::move(message));
        else if (faults.size() == 20) faults.push_back("... more faults");
    }
    bool ok() const { return faults.empty(); }
};

struct TextFigures {
    int32_t lines = 0;
    int32_t longestLine = 0;
    int32_t vertexLines = 0;
    int32_t faceLines = 0;
};

// What only the text shows: line ends, the palette lines, which meshes have
// no material line, the camera block's shape and place, the last line.
TextFigures checkScriptText(const std::string& text, CheckReport& report);

// Mesh count, names, order, palette use, limits, closed surfaces wound so
// that their outside faces the camera.
void checkStructure(const glyph::Scene& scene, CheckReport& report);

struct OrientationFigures {
    double largestError = 0.0;  // radians, over all shown frames
    int32_t worstFrame = 0;
    double largestStep = 0.0;   // largest rotation angle after the first key
    int32_t stepsOver = 0;      // steps of 0.1 radians or more
};

// Every shown frame's view against the designed orientation.
OrientationFigures checkOrientation(const glyph::Scene& scene, const FlightPath& path, double limit,
                                    CheckReport& report);

struct DistanceFigures {
    double smallestSlack = 0.0;  // distance minus (effective near + margin), over all frames
    int32_t tightestFrame = 0;
    int32_t underGround = 0;     // frames with the eye below the ground's top
};

// The camera's distance from every triangle of every mesh on every shown frame.
DistanceFigures checkDistances(const glyph::Scene& scene, CheckReport& report);

// Triangles that cross the camera plane are drawn from mirrored corners; the
// frames where such a triangle would land on the picture. The engine's own
// frame view, culling and transform decide what is drawn.
int32_t countMirroredTriangleFrames(LoadedScene& loaded, int32_t& worstFrame);

}  // namespace scenegen
