// The projection handed to llvmpipe is the engine's world-to-clip matrix
// with its depth row replaced: the engine divides x and y by w but keeps its
// own depth, which GL would divide too, so the depth row becomes the usual
// one that maps the near and far distances to -1 and 1 after the division.
// Faces the engine keeps turn counter-clockwise once y points up, as in the
// triangle mode. One colour per mesh: the per-face colours would only add to
// llvmpipe's vertex count.
#define GL_GLEXT_PROTOTYPES 1
#include "bench/peer/osmesa_meshes.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>

#include "scene/frame_view.h"
#include "scene/mesh.h"
#include "scene/scene.h"

namespace glyph::peer {

OsmesaMeshes::OsmesaMeshes(const Scene& scene) : scene_(scene), buffers_(scene.meshes.size() * 2) {
    glGenBuffers(static_cast<GLsizei>(buffers_.size()), buffers_.data());
    for (size_t k = 0; k < scene.meshes.size(); ++k) {
        const Mesh& mesh = scene.meshes[k];
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[2 * k]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vec3)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[2 * k + 1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.faces.size() * sizeof(Face)),
                     mesh.faces.data(), GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisableClientState(GL_COLOR_ARRAY);
}

OsmesaMeshes::~OsmesaMeshes() { glDeleteBuffers(static_cast<GLsizei>(buffers_.size()), buffers_.data()); }

int64_t OsmesaMeshes::draw(const FrameView& view) {
    const double n = view.nearPlane, f = view.farPlane;
    double rows[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) rows[i * 4 + j] = view.worldToClip.m[i][j];
    for (int j = 0; j < 4; ++j) rows[8 + j] = rows[12 + j] * (f + n) / (f - n);
    rows[11] += -2.0 * f * n / (f - n);
    glMatrixMode(GL_PROJECTION);
    glLoadTransposeMatrixd(rows);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    int64_t triangles = 0;
    const Vec4& eye = view.eye;
    for (int pass = 0; pass < 2; ++pass) {
        const bool glow = pass == 1;
        if (glow) {
            glDepthMask(GL_FALSE);
            glEnable(GL_BLEND);
        } else {
            glDisable(GL_BLEND);
        }
        for (size_t k = scene_.meshes.size(); k-- > 0;) {
            const Mesh& mesh = scene_.meshes[k];
            if (mesh.isGlow() != glow || mesh.faces.empty()) continue;
            const Vec4 offset = subtract(eye, mesh.center);
            if (!(std::sqrt(dot(offset, offset)) < f + mesh.radius)) continue;
            glColor4ub(static_cast<GLubyte>(mesh.color >> 16), static_cast<GLubyte>(mesh.color >> 8),
                       static_cast<GLubyte>(mesh.color), 255);
            glBindBuffer(GL_ARRAY_BUFFER, buffers_[2 * k]);
            glVertexPointer(3, GL_FLOAT, 0, nullptr);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[2 * k + 1]);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.faces.size() * 3), GL_UNSIGNED_INT, nullptr);
            triangles += static_cast<int64_t>(mesh.faces.size());
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glFinish();
    return triangles;
}

}  // namespace glyph::peer
