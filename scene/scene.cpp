// The scene's mesh list: meshes are added at its head and released with it.
#include "scene/scene.h"

#include <algorithm>
#include <iterator>
#include <utility>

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

Scene::Scene(Scene&& other) noexcept
    : meshes(std::exchange(other.meshes, nullptr)), camera(std::move(other.camera)), timeline(std::move(other.timeline)) {
    std::copy(std::begin(other.palette), std::end(other.palette), palette);
}

Scene& Scene::operator=(Scene&& other) noexcept {
    if (this == &other) return *this;
    release(meshes);
    meshes = std::exchange(other.meshes, nullptr);
    std::copy(std::begin(other.palette), std::end(other.palette), palette);
    camera = std::move(other.camera);
    timeline = std::move(other.timeline);
    return *this;
}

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
