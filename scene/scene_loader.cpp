// The scene loader: one pass over the script, line by line, into a Scene's
// meshes, palette and camera. It trusts its input; every way a script could
// make it read or write out of bounds is refused earlier by validateScene.
#include "scene/scene_loader.h"

#include "scene/mesh.h"
#include "scene/script_fields.h"

namespace glyph {

bool matchPrefix(const char* text, const char* keyword, int32_t length) {
    for (int32_t i = 0; i < length; ++i) {
        if (text[i] != keyword[i]) return false;
    }
    return true;
}

namespace {

// What one load call keeps from line to line.
struct LoadState {
    int32_t positionKey = 0;
    int32_t rotationKey = 0;
    int32_t paletteWrite = 0;
    // The counts of the last "vc" and "ic" lines, whichever mesh they were for.
    int32_t vertexRunLength = 0;
    int32_t faceRunLength = 0;
};

void setVertexFromLine(Mesh& mesh, int32_t index, const char* line) {
    float xyz[3];
    scanVertexLine(line, xyz);
    mesh.setVertex(index, fromThousandths(xyz[0]), fromThousandths(xyz[1]), fromThousandths(xyz[2]));
}

void setFaceFromLine(Mesh& mesh, int32_t index, const char* line) {
    int32_t indices[3];
    scanFaceLine(line, indices);
    mesh.setFace(index, indices[0], indices[1], indices[2]);
}

}  // namespace

// The timeline block's keywords are outside the format's table, so loaders
// that follow the format skip them. Its first line replaces the embedded
// flight's timeline; the row lines that follow it add to the new one.
void loadTimelineLine(Timeline& timeline, const char* line) {
    if (matchPrefix(line, "tl ", 3)) {
        const TimelineFields fields = scanTimelineLengthLine(line);
        timeline = Timeline{};
        timeline.frameLimit = fields.first;
        timeline.fixedCameraAfter = fields.second;
    } else if (matchPrefix(line, "tc ", 3)) {
        const TimelineFields fields = scanClippingLine(line);
        timeline.clipping.push_back(
            {fields.first, fromThousandths(fields.nearDistance), fromThousandths(fields.farDistance)});
    } else if (matchPrefix(line, "tf ", 3)) {
        const TimelineFields fields = scanFlashLine(line);
        timeline.flashes.push_back({fields.first, fields.second, fields.word});
    } else if (matchPrefix(line, "to ", 3)) {
        timeline.showOverlay = scanOverlayLine(line);
    }
}

SceneLoader::SceneLoader() = default;

SceneLoader::~SceneLoader() = default;

void SceneLoader::copyLine() {
    // Bytes beyond the buffer are passed over; the validator refuses such lines.
    int32_t length = 0;
    while (*cursor != '\n') {
        if (length < kLineBufferSize) lineBuffer[length++] = static_cast<char>(*cursor);
        ++cursor;
    }
    ++cursor;
}

bool SceneLoader::readLine() {
    copyLine();
    return *cursor != kScriptEndByte;
}

void SceneLoader::load(Scene* target, const uint8_t* script) {
    scene = target;
    currentMesh = nullptr;
    cursor = script;
    LoadState state;
    Camera& camera = scene->camera;
    PackedColor* palette = scene->palette;

    bool another = true;
    while (another) {
        another = readLine();
        const char* line = lineBuffer;

        if (matchPrefix(line, "v ", 2)) {
            // A run: the next lines are vertices whatever they begin with.
            setVertexFromLine(*currentMesh, 0, line);
            for (int32_t k = 1; k < state.vertexRunLength; ++k) {
                copyLine();
                setVertexFromLine(*currentMesh, k, line);
            }
        } else if (matchPrefix(line, "i ", 2)) {
            setFaceFromLine(*currentMesh, 0, line);
            for (int32_t k = 1; k < state.faceRunLength; ++k) {
                copyLine();
                setFaceFromLine(*currentMesh, k, line);
            }
        } else if (matchPrefix(line, "cp ", 3)) {
            float xyz[3];
            scanKeyPositionLine(line, xyz);
            camera.setKeyPosition(state.positionKey, fromThousandths(xyz[0]), fromThousandths(xyz[1]),
                                  fromThousandths(xyz[2]));
            ++state.positionKey;
        } else if (matchPrefix(line, "cr ", 3)) {
            float axisAngle[4];
            scanKeyRotationLine(line, axisAngle);
            camera.setKeyRotation(state.rotationKey, fromThousandths(axisAngle[0]), fromThousandths(axisAngle[1]),
                                  fromThousandths(axisAngle[2]), fromThousandths(axisAngle[3]));
            ++state.rotationKey;
        } else if (matchPrefix(line, "d ", 2)) {
            palette[state.paletteWrite] = scanColorLine(line);
            ++state.paletteWrite;
        } else if (matchPrefix(line, "n ", 2)) {
            if (currentMesh != nullptr) currentMesh->finalize();
            currentMesh = scene->newMesh();
            char name[kMaxNameLength + 1];
            scanNameLine(line, name);
            currentMesh->setName(name);
        } else if (matchPrefix(line, "vc ", 3)) {
            state.vertexRunLength = scanVertexCountLine(line);
            currentMesh->allocateVertices(state.vertexRunLength);
        } else if (matchPrefix(line, "ic ", 3)) {
            state.faceRunLength = scanFaceCountLine(line);
            currentMesh->allocateFaces(state.faceRunLength);
        } else if (matchPrefix(line, "mr ", 3)) {
            currentMesh->color = palette[scanMaterialLine(line)];
        } else if (matchPrefix(line, "m ", 2)) {
            // Four rows in script layout: rotation rows a, b, c and the
            // position d; the further three lines are read as "m" lines.
            Matrix4 script;
            for (int row = 0; row < 4; ++row) {
                if (row > 0) readLine();
                float values[3];
                scanMatrixRowLine(line, values);
                for (int column = 0; column < 3; ++column) script[row][column] = fromThousandths(values[column]);
            }
            camera.view = Camera::scriptToView(script);
        } else if (matchPrefix(line, "mc ", 3)) {
            // The palette count: read by the format, used by nobody.
        } else if (matchPrefix(line, "c ", 2)) {
            float lens[3];
            scanLensLine(line, lens);
            camera.setLens(fromThousandths(lens[0]), fromThousandths(lens[1]), fromThousandths(lens[2]));
        } else {
            loadTimelineLine(scene->timeline, line);
        }
    }

    // The camera is built before the last mesh is closed.
    camera.buildFrameMatrices();
    if (currentMesh != nullptr) currentMesh->finalize();
}

}  // namespace glyph
