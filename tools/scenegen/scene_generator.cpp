// Flight first, then the world placed around it, then the text.
#include "scene_generator.h"

#include "flight_clearance.h"
#include "script_writer.h"
#include "world.h"

namespace scenegen {

GeneratedScene generateScene(const FlightPath& path) {
    const Clearance clearance = flightClearance(path);
    GeneratedScene scene;
    scene.camera = encodeCamera(path.keyPoses());
    scene.text = writeScript(buildWorld(path, clearance), scene.camera);
    return scene;
}

}  // namespace scenegen
