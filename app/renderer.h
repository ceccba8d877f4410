// The Renderer: every piece of the player's state in one object, and the
// operations of every stage, which live beside their stage (console/,
// raster/, scene/). The player has exactly one, with static storage.
#pragma once

#include <cstdint>

#include "app/music_stream.h"
#include "math/vector.h"
#include "platform/console_api.h"
#include "raster/raster_types.h"
#include "scene/camera.h"

namespace glyph {

struct Mesh;

constexpr int32_t kFrameWidth = 80;
constexpr int32_t kFrameHeight = 100;
constexpr int32_t kFramePixels = kFrameWidth * kFrameHeight;
constexpr int32_t kConsoleColumns = 80;
constexpr int32_t kConsoleRows = 50;
constexpr int32_t kConsoleCells = kConsoleColumns * kConsoleRows;
constexpr int32_t kMaxProjectedVertices = 65536;
constexpr int32_t kMaxQueuedTriangles = 65536;
constexpr int32_t kAttributeTableSize = 64;

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Sizes and allocates the buffers, opens the console and loads the
    // scene script (the embedded one unless another is given).
    void initialize(int32_t factor, const char* title);
    void initialize(int32_t factor, const char* title, const uint8_t* script);
    void clear();

    // Console (console/).
    void openConsole(const char* title);
    void present();
    // The cells one present writes, for either dither phase; no platform call.
    void buildCells(bool oddPhase, CHAR_INFO* cells) const;

    // Rasterizer (raster/).
    void fillSpan(int32_t row, int32_t x0, int32_t x1, int32_t z0, int32_t z1, PackedColor color);
    void glowSpan(int32_t row, int32_t x0, int32_t x1, int32_t z0, int32_t z1, PackedColor color);
    void fillTriangle(const Vec3& p0, const Vec3& p1, const Vec3& p2, PackedColor color);
    void glowTriangle(const Vec3& p0, const Vec3& p1, const Vec3& p2, PackedColor color);
    PackedColor averageBlock(int32_t x, int32_t y) const;
    void downsample();
    void transformMesh(const Mesh& mesh);
    static bool isBackFacing(const ProjectedVertex& p0, const ProjectedVertex& p1, const ProjectedVertex& p2);
    void queueTriangles(const Mesh& mesh);
    void drawTriangles();
    void drawGlowTriangles();
    void renderFrame(int32_t frameNumber);

    // The three spinning triangles drawn over every frame (app/).
    void drawOverlayTriangles(float spinAngle);

    // Scene (scene/).
    Mesh* newMesh();

    HANDLE console = nullptr;
    PackedColor* colorBuffer = nullptr;
    uint32_t* depthBuffer = nullptr;
    PackedColor frame[kFramePixels] = {};
    int32_t width = 0;
    int32_t height = 0;
    int32_t supersample = 0;
    int32_t presentCount = 0;
    uint32_t fgAttrA[kAttributeTableSize] = {};
    uint32_t bgAttrA[kAttributeTableSize] = {};
    uint32_t fgAttrB[kAttributeTableSize] = {};
    uint32_t bgAttrB[kAttributeTableSize] = {};
    int32_t vertexCount = 0;
    int32_t triangleCount = 0;
    ProjectedVertex vertices[kMaxProjectedVertices];
    TriangleRecord triangles[kMaxQueuedTriangles] = {};
    MusicStream music;
    Mesh* meshes = nullptr;
    Camera camera;

private:
    void buildAttributeTables();
};

}  // namespace glyph
