// A straightforward reading of an accepted scene script, for the tests to
// hold the parser to: the format's loader step by step, its line copied up
// to the LF into a fixed buffer that is never terminated (a zero byte after
// the buffer stops a scan that would run on), each command scanned with its
// C pattern, runs and the "m" block taking the following lines as their
// own. It trusts its input: give it only scripts the parser accepted.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "scene/camera.h"
#include "scene/mesh.h"
#include "scene/scene.h"
#include "scene/scene_parser.h"
#include "scene/script_fields.h"

namespace glyph::testing {

class ReferenceReading {
public:
    explicit ReferenceReading(const uint8_t* script) : cursor_(script), buffer_(kLineBufferSize + 1, '\0') {}

    void load(Scene& scene) {
        Mesh* mesh = nullptr;
        int32_t positionKey = 0, rotationKey = 0, paletteWrite = 0, vertexRun = 0, faceRun = 0;
        Camera& camera = scene.camera;
        const char* line = buffer_.data();
        bool another = true;
        while (another) {
            another = readLine();
            float f[4] = {0, 0, 0, 0};
            long long n[3] = {0, 0, 0};
            if (starts("v ")) {
                for (int32_t k = 0; k < vertexRun; ++k) {
                    if (k > 0) copyLine();
                    std::sscanf(line, "v %f %f %f", &f[0], &f[1], &f[2]);
                    mesh->setVertex(k, fromThousandths(f[0]), fromThousandths(f[1]), fromThousandths(f[2]));
                }
            } else if (starts("i ")) {
                for (int32_t k = 0; k < faceRun; ++k) {
                    if (k > 0) copyLine();
                    std::sscanf(line, "i %lld %lld %lld", &n[0], &n[1], &n[2]);
                    mesh->setFace(k, low(n[0]), low(n[1]), low(n[2]));
                }
            } else if (starts("cp ")) {
                std::sscanf(line, "cp %f %f %f", &f[0], &f[1], &f[2]);
                camera.setKeyPosition(positionKey++, fromThousandths(f[0]), fromThousandths(f[1]), fromThousandths(f[2]));
            } else if (starts("cr ")) {
                std::sscanf(line, "cr %f %f %f %f", &f[0], &f[1], &f[2], &f[3]);
                camera.setKeyRotation(rotationKey++, fromThousandths(f[0]), fromThousandths(f[1]), fromThousandths(f[2]),
                                      fromThousandths(f[3]));
            } else if (starts("d ")) {
                std::sscanf(line, "d %lld", &n[0]);
                scene.palette[paletteWrite++] = static_cast<uint32_t>(low(n[0]));
            } else if (starts("n ")) {
                if (mesh != nullptr) mesh->finalize();
                mesh = scene.newMesh();
                char name[kMaxNameLength + 1] = {};
                std::sscanf(line, "n %63s", name);
                mesh->setName(name);
            } else if (starts("vc ")) {
                std::sscanf(line, "vc %lld", &n[0]);
                vertexRun = low(n[0]);
                mesh->allocateVertices(vertexRun);
            } else if (starts("ic ")) {
                std::sscanf(line, "ic %lld", &n[0]);
                faceRun = low(n[0]);
                mesh->allocateFaces(faceRun);
            } else if (starts("mr ")) {
                std::sscanf(line, "mr %lld", &n[0]);
                mesh->color = scene.palette[low(n[0])];
            } else if (starts("m ")) {
                Matrix4 rows;
                for (int row = 0; row < 4; ++row) {
                    if (row > 0) readLine();
                    std::sscanf(line, "m %f %f %f", &f[0], &f[1], &f[2]);
                    for (int column = 0; column < 3; ++column) rows[row][column] = fromThousandths(f[column]);
                }
                camera.view = Camera::scriptToView(rows);
            } else if (starts("c ")) {
                std::sscanf(line, "c %f %f %f", &f[0], &f[1], &f[2]);
                camera.setLens(fromThousandths(f[0]), fromThousandths(f[1]), fromThousandths(f[2]));
            } else {
                timelineLine(scene.timeline);
            }
        }
        camera.buildFrameMatrices();
        if (mesh != nullptr) mesh->finalize();
    }

private:
    static int32_t low(long long value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }
    bool starts(const char* keyword) const { return std::strncmp(buffer_.data(), keyword, std::strlen(keyword)) == 0; }

    void copyLine() {
        size_t length = 0;
        while (*cursor_ != '\n') buffer_[length++] = static_cast<char>(*cursor_++);
        ++cursor_;
    }
    bool readLine() {
        copyLine();
        return *cursor_ != kScriptEndByte;
    }

    // The timeline block's lines, which the format's own table does not know.
    void timelineLine(Timeline& timeline) const {
        const char* line = buffer_.data();
        long long n[3] = {0, 0, 0};
        float f[2] = {0, 0};
        if (starts("tl ")) {
            std::sscanf(line, "tl %lld %lld", &n[0], &n[1]);
            timeline = Timeline{};
            timeline.frameLimit = low(n[0]);
            timeline.fixedCameraAfter = low(n[1]);
        } else if (starts("tc ")) {
            std::sscanf(line, "tc %lld %f %f", &n[0], &f[0], &f[1]);
            timeline.clipping.push_back({low(n[0]), fromThousandths(f[0]), fromThousandths(f[1])});
        } else if (starts("tf ")) {
            std::sscanf(line, "tf %lld %lld %lld", &n[0], &n[1], &n[2]);
            timeline.flashes.push_back({low(n[0]), low(n[1]), static_cast<uint32_t>(low(n[2]))});
        } else if (starts("to ")) {
            n[0] = 1;
            std::sscanf(line, "to %lld", &n[0]);
            timeline.showOverlay = n[0] != 0;
        }
    }

    const uint8_t* cursor_;
    std::vector<char> buffer_;  // the line buffer and, behind it, the zero byte
};

// The reference reading of an accepted script into a fresh scene.
inline std::unique_ptr<Scene> referenceScene(const uint8_t* script) {
    auto scene = std::make_unique<Scene>();
    ReferenceReading(script).load(*scene);
    return scene;
}

}  // namespace glyph::testing
