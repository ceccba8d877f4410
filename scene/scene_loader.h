// The short-lived parser that turns the scene script into meshes, the
// palette and the camera. It trusts its input: scripts from outside the
// binary go through the validator first.
#pragma once

#include <cstdint>

#include "raster/raster_types.h"

namespace glyph {

struct Mesh;
class Renderer;

constexpr int32_t kPaletteCapacity = 1025;
constexpr int32_t kLineBufferSize = 16384;
constexpr uint8_t kScriptEndByte = 0xFF;

bool matchPrefix(const char* text, const char* keyword, int32_t length);

class SceneLoader {
public:
    SceneLoader();
    virtual ~SceneLoader();
    virtual void load(Renderer* target, const uint8_t* script);

    // Copies the next line into lineBuffer (without its LF, never terminated)
    // and tells whether another line follows it.
    bool readLine();
    // The copy alone, as the lines of a run take it: no look at the end byte.
    void copyLine();

    const uint8_t* cursor = nullptr;
    PackedColor palette[kPaletteCapacity] = {};
    char lineBuffer[kLineBufferSize] = {};
    // Never written: a scan that runs on over stale bytes of the unterminated
    // buffer stops here instead of leaving the object.
    char lineBufferGuard = 0;
    Mesh* currentMesh = nullptr;
    Renderer* renderer = nullptr;
};

}  // namespace glyph
