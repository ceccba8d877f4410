// Reading, completing and checking scene scripts from disk.
#include "scene/scene_file.h"

#include "scene/bounded_file.h"
#include "scene/scene_loader.h"
#include "scene/scene_validator.h"

namespace glyph {

std::optional<std::string> readSceneFile(const std::string& path, std::vector<uint8_t>& script) {
    std::vector<uint8_t> bytes;
    if (const auto reason = readRegularFile(path, kMaxSceneFileBytes, bytes)) return path + ": " + *reason;
    if (bytes.empty() || bytes.back() != kScriptEndByte) bytes.push_back(kScriptEndByte);
    if (std::optional<std::string> error = validateScene(bytes.data(), bytes.size(), path)) return error;
    script = std::move(bytes);
    return std::nullopt;
}

std::optional<std::string> loadSceneFile(const std::string& path, Scene& scene) {
    std::vector<uint8_t> script;
    if (std::optional<std::string> error = readSceneFile(path, script)) return error;
    SceneLoader loader;
    loader.load(&scene, script.data());
    return std::nullopt;
}

}  // namespace glyph
