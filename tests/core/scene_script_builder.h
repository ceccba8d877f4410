// Builds scene scripts in memory for the scene tests: lines joined with CR LF
// and the end byte after the last one.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include <memory>

#include "scene/scene.h"
#include "scene/scene_parser.h"

namespace glyph::testing {

inline std::string sceneScript(std::initializer_list<std::string> lines) {
    std::string script;
    for (const std::string& line : lines) script += line + "\r\n";
    script += '\xFF';
    return script;
}

inline const uint8_t* bytesOf(const std::string& script) { return reinterpret_cast<const uint8_t*>(script.data()); }

// The parser's verdict on a script named s.txt.
inline std::optional<std::string> validate(const std::string& script) {
    auto scene = std::make_unique<Scene>();
    return parseScene(bytesOf(script), script.size(), "s.txt", *scene);
}

}  // namespace glyph::testing
