// The scene's mesh list: meshes are added at its head and released with it.
#include "scene/scene.h"

#include <algorithm>
#include <iterator>

#include "scene/mesh.h"

namespace glyph {

namespace {

void release(Mesh*& meshes) {
    while (meshes != nullptr) {
        Mesh* next = meshes->next;
        delete meshes;
        meshes = next;
    }
}

}  // namespace

Scene::~Scene() { release(meshes); }

void Scene::clear() {
    release(meshes);
    std::fill(std::begin(palette), std::end(palette), PackedColor{0});
    camera = Camera{};
    timeline = Timeline::embedded();
}

Mesh* Scene::newMesh() {
    Mesh* mesh = new Mesh();
    mesh->next = meshes;
    meshes = mesh;
    return mesh;
}

}  // namespace glyph
