// Flight first, then the world placed around it, then the text.
#include "scene_generator.h"

#include "clearance.h"
#include "script_writer.h"
#include "world.h"

namespace scenegen {

GeneratedScene generateScene(const FlightPath& path) {
    const Clearance clearance(path);
    GeneratedScene scene;
    scene.camera = encodeCamera(path);
    scene.text = writeScript(buildWorld(path, clearance), scene.camera);
    return scene;
}

}  // namespace scenegen
