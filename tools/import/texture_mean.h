// A material's texture averaged to one colour. Texture files are read
// through the model's confined IO system, and no image is decoded whose
// declared size passes the bound.
#pragma once

#include <assimp/scene.h>

#include <cstdint>
#include <string>

#include "confined_io.h"

namespace import {

constexpr uint64_t kMaxTextureSide = 8192;
constexpr uint64_t kMaxTexturePixels = kMaxTextureSide * kMaxTextureSide;

struct Rgb {
    double r = 0.0, g = 0.0, b = 0.0;
};

// The mean colour of the texture, or false when it cannot be decoded. A
// texture outside the model's folder or larger than the bound is also
// recorded as a refusal in io.
bool textureMean(const aiScene& scene, ConfinedIOSystem& io, const std::string& modelPath,
                 const aiString& texturePath, Rgb& mean);

}  // namespace import
