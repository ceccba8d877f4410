// The scene script carried inside the program: the bytes of assets/scene.txt
// followed by the end byte 0xFF, generated at build time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace glyph {

extern const uint8_t embeddedScene[];
extern const size_t embeddedSceneSize;

}  // namespace glyph
