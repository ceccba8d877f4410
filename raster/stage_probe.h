// Optional timing of the stages of a rendered frame, for the benchmark tool.
// The frame code marks where each stage begins; with no probe attached (the
// player never attaches one) a mark is a single test of a null pointer.
#pragma once

#include <cstdint>

namespace glyph {

enum class Stage : int32_t {
    Other,       // frame selection, projection, culling, glow sort, music
    Clear,
    Overlay,
    Transform,   // transformMesh, ordinary and glow meshes
    Queue,       // queueTriangles, ordinary and glow meshes
    OpaqueFill,  // drawTriangles
    Glow,        // drawGlowTriangles
    Flash,
    Downsample,
    Count
};

class StageProbe {
public:
    virtual ~StageProbe() = default;
    // Time from now on belongs to `stage`, until the next mark.
    virtual void enter(Stage stage) = 0;
};

// Null unless a measuring tool attaches its probe.
extern StageProbe* stageProbe;

inline void markStage(Stage stage) {
    if (stageProbe != nullptr) stageProbe->enter(stage);
}

}  // namespace glyph
