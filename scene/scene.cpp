// The scene's meshes, added one after another as the script names them.
#include "scene/scene.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace glyph {

Scene::Scene(Scene&& other) noexcept
    : meshes(std::exchange(other.meshes, {})), camera(std::move(other.camera)), timeline(std::move(other.timeline)) {
    // The palette is a plain array, so it is copied element by element, and the source keeps its
    // values.
    std::copy(std::begin(other.palette), std::end(other.palette), palette);
}

Scene& Scene::operator=(Scene&& other) noexcept {
    if (this == &other) return *this;
    meshes = std::exchange(other.meshes, {});
    std::copy(std::begin(other.palette), std::end(other.palette), palette);
    camera = std::move(other.camera);
    timeline = std::move(other.timeline);
    return *this;
}

void Scene::clear() {
    meshes.clear();
    std::fill(std::begin(palette), std::end(palette), PackedColor{0});
    camera = Camera{};
    timeline = Timeline::embedded();
}

// emplace_back may reallocate, moving every Mesh and making pointers returned earlier dangle.
Mesh* Scene::newMesh() { return &meshes.emplace_back(); }

}  // namespace glyph
