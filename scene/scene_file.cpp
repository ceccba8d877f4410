// Reading, completing and parsing scene scripts from disk.
#include "scene/scene_file.h"

#include <memory>

#include "scene/bounded_file.h"
#include "scene/line_endings.h"
#include "scene/model_file.h"
#include "scene/scene.h"
#include "scene/scene_parser.h"

namespace glyph {

namespace {

std::optional<std::string> parsedScript(std::vector<uint8_t>& bytes, const std::string& fileName, Scene& scene) {
    // Line endings are settled before parsing, so the parser sees only CR LF; a mixed file is
    // reported as file:line: reason with its bytes unchanged.
    if (const auto fault = giveLinesCrLf(bytes, fileName))
        return fileName + ":" + std::to_string(fault->line) + ": " + fault->reason;
    // The end byte is added only when the last byte is not one already; an empty file becomes that
    // single byte.
    if (bytes.empty() || bytes.back() != kScriptEndByte) bytes.push_back(kScriptEndByte);
    return parseScene(bytes.data(), bytes.size(), fileName, scene);
}

}  // namespace

std::optional<std::string> prepareSceneScript(std::vector<uint8_t>& bytes, const std::string& fileName, Scene& scene) {
    // Signatures are checked before any conversion or parse, so a model file's bytes and the scene
    // stay untouched.
    if (const auto format = modelFormatBySignature(bytes)) return modelGivenAsScript(fileName, *format);
    std::optional<std::string> refusal = parsedScript(bytes, fileName, scene);
    // OBJ's vertex lines read as script lines; only a refused file is asked.
    if (refusal && looksLikeWavefrontObj(bytes)) return modelGivenAsScript(fileName, "Wavefront OBJ");
    return refusal;
}

std::optional<std::string> prepareSceneScript(std::vector<uint8_t>& bytes, const std::string& fileName) {
    // This scene is discarded after parsing; only the verdict and the completed bytes survive.
    auto scene = std::make_unique<Scene>();
    return prepareSceneScript(bytes, fileName, *scene);
}

std::optional<std::string> readSceneFile(const std::string& path, std::vector<uint8_t>& script) {
    std::vector<uint8_t> bytes;
    if (const auto reason = readRegularFile(path, kMaxSceneFileBytes, bytes)) return path + ": " + *reason;
    if (std::optional<std::string> error = prepareSceneScript(bytes, path)) return error;
    // Bytes reach script only on success; on any refusal script keeps what it held.
    script = std::move(bytes);
    return std::nullopt;
}

std::optional<std::string> loadSceneFile(const std::string& path, Scene& scene) {
    std::vector<uint8_t> bytes;
    if (const auto reason = readRegularFile(path, kMaxSceneFileBytes, bytes)) return path + ": " + *reason;
    return prepareSceneScript(bytes, path, scene);
}

}  // namespace glyph
