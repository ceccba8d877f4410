// The scene's mesh list: meshes are added at its head and released with it.
#include "scene/scene.h"

#include "scene/mesh.h"

namespace glyph {

Scene::~Scene() {
    while (meshes != nullptr) {
        Mesh* next = meshes->next;
        delete meshes;
        meshes = next;
    }
}

Mesh* Scene::newMesh() {
    Mesh* mesh = new Mesh();
    mesh->next = meshes;
    meshes = mesh;
    return mesh;
}

}  // namespace glyph
