/*
 * Builds a refusal message that names the file's kind from its extension, compared after
 * lowercasing, so "scene.GLB" gives "not a readable glTF binary file"; an extension missing from
 * the table, or no extension, gives "not a readable model file".
 */
#include "model_kind.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace import {

std::string notReadable(const std::string& path) {
    static const std::map<std::string, std::string> kinds = {
        {".gltf", "glTF file"}, {".glb", "glTF binary file"}, {".obj", "OBJ file"},  {".fbx", "FBX file"},
        {".dae", "COLLADA file"}, {".ply", "PLY file"},       {".stl", "STL file"},  {".3ds", "3DS file"},
        {".blend", "Blender file"}};
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto found = kinds.find(extension);
    return "not a readable " + (found != kinds.end() ? found->second : std::string("model file"));
}

}  // namespace import
