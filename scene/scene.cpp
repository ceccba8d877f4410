// The scene's meshes, added one after another as the script names them.
#include "scene/scene.h"

namespace glyph {

Mesh* Scene::newMesh() { return &meshes.emplace_back(); }

}  // namespace glyph
