/*
 * Averages a texture to one colour, taking it from one of three places: raw texels embedded in the
 * scene, compressed image bytes embedded in the scene, or a file beside the model read through the
 * confined IO system. Compressed bytes go through stb_image in two steps. First only the header is
 * read, and an image whose width times height exceeds kMaxTexturePixels is refused with a message
 * in io before any pixel is decoded. Pixels are then decoded as three channels, summed per channel
 * in doubles and divided by the pixel count and 255, so each mean lies between 0 and 1.
 */
#include "texture_mean.h"

#include <stb_image.h>

#include <climits>
#include <filesystem>
#include <vector>

namespace import {

namespace {

bool meanOf(const stbi_uc* pixels, size_t count, Rgb& mean) {
    // Guards the division below against an empty image.
    if (count == 0) return false;
    Rgb sum;
    for (size_t i = 0; i < count; ++i) {
        sum.r += pixels[3 * i];
        sum.g += pixels[3 * i + 1];
        sum.b += pixels[3 * i + 2];
    }
    mean = {sum.r / count / 255.0, sum.g / count / 255.0, sum.b / count / 255.0};
    return true;
}

bool decodeMean(const uint8_t* bytes, size_t size, const std::string& name, ConfinedIOSystem& io, Rgb& mean) {
    // stb_image takes an int length, so a larger buffer is rejected rather than truncated.
    if (size == 0 || size > static_cast<size_t>(INT_MAX)) return false;
    const int length = static_cast<int>(size);
    int width = 0, height = 0, components = 0;
    if (stbi_info_from_memory(bytes, length, &width, &height, &components) == 0) return false;
    if (width <= 0 || height <= 0) return false;
    // The product is taken in 64 bits because two int sides can overflow 32 bits; 8193 x 8192 is
    // refused.
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxTexturePixels) {
        // A name starting with '*' is reported as an embedded texture, without the star.
        const std::string what = name.size() > 1 && name[0] == '*' ? "the embedded texture " + name.substr(1)
                                                                    : "texture " + name;
        io.refuse(what + " is " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels; the importer decodes at most " + std::to_string(kMaxTexturePixels) + " (" +
                  std::to_string(kMaxTextureSide) + " x " + std::to_string(kMaxTextureSide) + ")");
        return false;
    }
    // Asking for 3 components gives RGB whatever the image holds, so meanOf can step 3 bytes per
    // pixel.
    stbi_uc* pixels = stbi_load_from_memory(bytes, length, &width, &height, &components, 3);
    if (pixels == nullptr) return false;
    const bool averaged = meanOf(pixels, static_cast<size_t>(width) * static_cast<size_t>(height), mean);
    stbi_image_free(pixels);
    return averaged;
}

}  // namespace

bool textureMean(const aiScene& scene, ConfinedIOSystem& io, const std::string& modelPath,
                 const aiString& texturePath, Rgb& mean) {
    const std::string name = texturePath.C_Str();
    if (const aiTexture* embedded = scene.GetEmbeddedTexture(texturePath.C_Str())) {
        // A height of 0 marks compressed file bytes, mWidth of them; otherwise pcData holds mWidth
        // x mHeight texels.
        if (embedded->mHeight == 0)
            return decodeMean(reinterpret_cast<const uint8_t*>(embedded->pcData), embedded->mWidth, name, io, mean);
        const size_t count = static_cast<size_t>(embedded->mWidth) * embedded->mHeight;
        if (count == 0) return false;
        Rgb sum;
        for (size_t i = 0; i < count; ++i) {
            sum.r += embedded->pcData[i].r;
            sum.g += embedded->pcData[i].g;
            sum.b += embedded->pcData[i].b;
        }
        mean = {sum.r / count / 255.0, sum.g / count / 255.0, sum.b / count / 255.0};
        return true;
    }
    if (name.empty()) return false;
    // The texture is resolved against the model's folder.
    const std::filesystem::path file = std::filesystem::path(modelPath).parent_path() / name;
    std::vector<uint8_t> bytes;
    if (!io.readAll(file.string(), bytes)) return false;
    return decodeMean(bytes.data(), bytes.size(), name, io, mean);
}

}  // namespace import
