// The short-lived parser that turns the scene script into a Scene: meshes,
// the palette and the camera. It trusts its input: scripts from outside the
// binary go through the validator first.
#pragma once

#include <cstdint>

#include "scene/scene.h"
#include "scene/scene_parser.h"

namespace glyph {

struct Mesh;


bool matchPrefix(const char* text, const char* keyword, int32_t length);

// One line of the timeline block ("tl", "tc", "tf", "to") into the timeline;
// other lines change nothing. A "tl" line replaces the whole timeline.
void loadTimelineLine(Timeline& timeline, const char* line);

class SceneLoader {
public:
    SceneLoader();
    virtual ~SceneLoader();
    virtual void load(Scene* target, const uint8_t* script);

    // Copies the next line into lineBuffer (without its LF, never terminated)
    // and tells whether another line follows it.
    bool readLine();
    // The copy alone, as the lines of a run take it: no look at the end byte.
    void copyLine();

    const uint8_t* cursor = nullptr;
    char lineBuffer[kLineBufferSize] = {};
    // Never written: a scan that runs on over stale bytes of the unterminated
    // buffer stops here instead of leaving the object.
    char lineBufferGuard = 0;
    Mesh* currentMesh = nullptr;
    Scene* scene = nullptr;
};

}  // namespace glyph
