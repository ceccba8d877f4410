// The checks on a loaded scene.
#include "scene_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "camera_keys.h"
#include "flight_clearance.h"
#include "mesh_topology.h"
#include "raster/geometry_pipeline.h"
#include "scene/frame_view.h"
#include "scene/mesh.h"
#include "scene/scene.h"
#include "world.h"

namespace scenegen {

using flightkit::CameraLines;
using flightkit::encodeCamera;
using flightkit::orientationError;
using flightkit::toScriptAxes;

namespace {

// Per-mesh limits checked by checkStructure; names may be at most kMaxNameLength characters long.
constexpr int32_t kMaxVertices = 2356;
constexpr int32_t kMaxFaces = 4692;
constexpr size_t kMaxNameLength = 11;
constexpr int32_t kCameraMeshPosition = 343;  // 1-based, among the "n" lines
constexpr int32_t kGlowMeshes = 12;

// Pointers into scene.meshes in their stored order. They stay valid only while the scene lives and
// its mesh vector is not resized.
std::vector<const glyph::Mesh*> scriptOrder(const glyph::Scene& scene) {
    std::vector<const glyph::Mesh*> meshes;
    for (const glyph::Mesh& m : scene.meshes) meshes.push_back(&m);
    return meshes;
}

Point pointOf(const glyph::Vec3& v) { return {v.x, v.y, v.z}; }

// Accepts an uppercase letter, at least one lowercase letter, then two or more digits and nothing
// else. "Box262" passes (i stops at 3, three digits), "A12" fails (i is 1) and "Box7" fails (one
// digit).
bool isStyledName(const std::string& name) {
    size_t i = 0;
    if (name.empty() || !(name[0] >= 'A' && name[0] <= 'Z')) return false;
    for (i = 1; i < name.size() && name[i] >= 'a' && name[i] <= 'z'; ++i) {}
    const size_t digits = name.size() - i;
    if (i < 2 || digits < 2) return false;
    for (; i < name.size(); ++i)
        if (!(name[i] >= '0' && name[i] <= '9')) return false;
    return true;
}

// Copies the engine's faces into the generator's Triangle type so the mesh_topology tests can run
// on the loaded mesh.
std::vector<Triangle> facesOf(const glyph::Mesh& mesh) {
    std::vector<Triangle> faces;
    for (int32_t i = 0; i < mesh.faceCount(); ++i) faces.push_back({mesh.faces[i].a, mesh.faces[i].b, mesh.faces[i].c});
    return faces;
}

// Converts the loaded vertices back to doubles, so the volume sign is computed on the positions
// the player actually loads.
std::vector<Point> verticesOf(const glyph::Mesh& mesh) {
    std::vector<Point> vertices;
    for (int32_t i = 0; i < mesh.vertexCount(); ++i) vertices.push_back(pointOf(mesh.vertices[i]));
    return vertices;
}

// Closest point of a triangle to p (the region tests of the standard method).
Point closestOnTriangle(Point p, Point a, Point b, Point c) {
    // Each early return covers one region: a corner (a, b or c), an edge (ab, ac or bc) reached
    // through the barycentric signs, or else the interior, returned at the end through the
    // normalised weights vb and vc.
    const Point ab = b - a, ac = c - a, ap = p - a;
    const double d1 = dotProduct(ab, ap), d2 = dotProduct(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Point bp = p - b;
    const double d3 = dotProduct(ab, bp), d4 = dotProduct(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Point cp = p - c;
    const double d5 = dotProduct(ab, cp), d6 = dotProduct(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const double denom = 1.0 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// A ball around one triangle, centred on its centroid and reaching its farthest corner. The
// triangle is the hull of its corners, so it lies wholly inside, and a far-off ball rules out
// every point of the triangle.
struct TriangleSphere {
    Point centre;
    double radius;
};

// Splits on LF and requires a CR before each one; the CR is left out of the stored line, so
// "ab\r\n" gives "ab". If the final LF is missing, the lines read so far are kept. A bare LF stops
// the split at that line.
std::vector<std::string> splitLines(const std::string& text, CheckReport& report) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t lf = text.find('\n', start);
        if (lf == std::string::npos) {
            report.fail("the text does not end with a line end");
            break;
        }
        // Testing lf == start first keeps an empty line that ends in a bare LF from reading the
        // byte before it, or from reading before the text when lf is 0.
        if (lf == start || text[lf - 1] != '\r') {
            report.fail("line " + std::to_string(lines.size() + 1) + " does not end with CR LF");
            return lines;
        }
        lines.push_back(text.substr(start, lf - 1 - start));
        start = lf + 1;
    }
    return lines;
}

// The text before the first space, or the whole line when there is no space; for example "vc 44"
// gives "vc".
std::string keywordOf(const std::string& line) { return line.substr(0, line.find(' ')); }

}  // namespace

TextFigures checkScriptText(const std::string& text, CheckReport& report) {
    TextFigures figures;
    const std::vector<std::string> lines = splitLines(text, report);
    figures.lines = static_cast<int32_t>(lines.size());
    // With fewer than 20 lines the fixed header lines indexed below might not exist, so nothing
    // more is checked.
    if (lines.size() < 20) {
        report.fail("the script is too short");
        return figures;
    }
    for (const std::string& line : lines) figures.longestLine = std::max(figures.longestLine, static_cast<int32_t>(line.size()));
    if (lines[0] != "mc 13") report.fail("line 1 is not \"mc 13\"");
    // Palette entry i must be line i + 2, written as its decimal word, directly after the "mc"
    // line.
    for (int32_t i = 0; i < kPaletteSize; ++i)
        if (lines[static_cast<size_t>(i + 1)] != "d " + std::to_string(kPalette[i]))
            report.fail("line " + std::to_string(i + 2) + " is not palette entry " + std::to_string(i));
    if (lines.back() != "mr 0") report.fail("the last line is not \"mr 0\"");

    int32_t meshLines = 0, withoutMaterial = 0, cameraAt = 0;
    int32_t mr[kPaletteSize] = {};
    // Mesh blocks start right after the palette. Every block must open with an "n" line, and a
    // stray line there ends the scan, because later blocks can no longer be told apart.
    size_t i = 1 + kPaletteSize;
    while (i < lines.size()) {
        if (keywordOf(lines[i]) != "n") {
            report.fail("line " + std::to_string(i + 1) + " is not where a mesh begins");
            return figures;
        }
        ++meshLines;
        const std::string name = lines[i].substr(2);
        ++i;
        // The camera block follows the camera's "n" line. It has no vertex lines; each keyword is
        // counted instead.
        if (name == kCameraMeshName) {
            cameraAt = meshLines;
            int32_t m = 0, c = 0, cp = 0, cr = 0;
            std::string firstPosition, positionRow;
            while (i < lines.size() && keywordOf(lines[i]) != "n") {
                const std::string k = keywordOf(lines[i]);
                // Only the fourth "m" row is kept, because it must match the first "cp" position
                // compared below.
                if (k == "m") { if (++m == 4) positionRow = lines[i].substr(2); }
                else if (k == "c") { ++c; if (lines[i] != "c 50000 2550000 785") report.fail("the lens line is wrong"); }
                else if (k == "cp") { if (cp++ == 0) firstPosition = lines[i].substr(3); }
                else if (k == "cr") ++cr;
                else report.fail("line " + std::to_string(i + 1) + " does not belong to the camera block");
                ++i;
            }
            // 7000 positions with 6999 rotations, presumably one rotation between each pair of
            // neighbouring positions.
            if (m != 4 || c != 1 || cp != 7000 || cr != 6999) report.fail("the camera block has the wrong line counts");
            if (positionRow != firstPosition) report.fail("the fourth \"m\" line is not the first position");
            continue;
        }
        // vc, ic and material stay at -1 when their line is absent. The order string gets one
        // letter per vc, ic or mr line, but only one for the first v and the first i line, so a
        // repeated header or a misplaced run of data shows up as an unexpected order.
        int32_t vc = -1, ic = -1, v = 0, f = 0, material = -1;
        std::string order;
        while (i < lines.size() && keywordOf(lines[i]) != "n") {
            const std::string k = keywordOf(lines[i]);
            // std::stoi throws when the count is not a number, so a malformed header line ends the
            // check by exception, not by a fault message.
            if (k == "vc") { vc = std::stoi(lines[i].substr(3)); order += 'V'; }
            else if (k == "ic") { ic = std::stoi(lines[i].substr(3)); order += 'I'; }
            else if (k == "v") { if (v++ == 0) order += 'v'; }
            else if (k == "i") { if (f++ == 0) order += 'i'; }
            else if (k == "mr") { material = std::stoi(lines[i].substr(3)); order += 'm'; }
            else report.fail("line " + std::to_string(i + 1) + " does not belong to mesh " + name);
            ++i;
        }
        figures.vertexLines += v;
        figures.faceLines += f;
        // A mesh written with no vertices has only its "n" line. It has no order to check and is
        // not counted as a mesh without a material.
        if (order.empty()) continue;
        // The data lines must match their declared counts. The order must be vc, ic, v lines, i
        // lines, and an optional mr line last, as writeScript emits them.
        if ((order != "VIvim" && order != "VIvi") || v != vc || f != ic)
            report.fail("mesh " + name + " has its lines out of order or miscounted");
        // Material counts per palette entry are compared with kPaletteUse after the scan.
        if (material >= 0 && material < kPaletteSize) ++mr[material];
        else if (material >= kPaletteSize) report.fail("mesh " + name + " names a missing palette entry");
        else {
            ++withoutMaterial;
            // 44 vertices and 84 faces are what addCylinder builds with 21 sides: 21 × 2 rim
            // vertices plus two centres, and 21 × 4 triangles (two per side quad, one per cap).
            if (vc != 44 || ic != 84) report.fail("mesh " + name + " has no material but is not a 44-vertex cylinder");
        }
    }
    // These counts come from the whole text, so they are checked after the scan. The 343 matches
    // kCameraMeshPosition.
    if (withoutMaterial != 15) report.fail(std::to_string(withoutMaterial) + " meshes have no material line, not 15");
    if (cameraAt != 343) report.fail("the camera block does not follow the 343rd mesh line");
    for (int32_t e = 0; e < kPaletteSize; ++e)
        if (mr[e] != kPaletteUse[e])
            report.fail("palette entry " + std::to_string(e) + " has " + std::to_string(mr[e]) + " material lines");
    return figures;
}

void checkStructure(const glyph::Scene& scene, CheckReport& report) {
    // The loaded scene is checked in its stored order; mesh position matters for the camera and
    // last-mesh checks below.
    const std::vector<const glyph::Mesh*> meshes = scriptOrder(scene);
    if (static_cast<int32_t>(meshes.size()) != kMeshCount)
        report.fail("the scene has " + std::to_string(meshes.size()) + " meshes, not " + std::to_string(kMeshCount));
    std::set<std::string> names;
    std::map<uint32_t, int32_t> colorUse;
    int32_t glow = 0;
    for (size_t i = 0; i < meshes.size(); ++i) {
        const glyph::Mesh& mesh = *meshes[i];
        const std::string name = mesh.name;
        // set::insert reports false in .second when the name is already present.
        if (!names.insert(name).second) report.fail("mesh name " + name + " is used twice");
        if (name.size() > kMaxNameLength || !isStyledName(name)) report.fail("mesh name " + name + " is out of style");
        const bool empty = mesh.vertexCount() == 0 && mesh.faceCount() == 0;
        // The test runs both ways: Text02 and the camera mesh must be empty, and every other mesh
        // must have vertices or faces.
        if (empty != (name == "Text02" || name == kCameraMeshName)) report.fail("mesh " + name + " is wrongly empty or filled");
        if (empty) continue;
        if (mesh.vertexCount() > kMaxVertices || mesh.faceCount() > kMaxFaces)
            report.fail("mesh " + name + " has " + std::to_string(mesh.vertexCount()) + " vertices and " +
                        std::to_string(mesh.faceCount()) + " faces");
        const std::vector<Triangle> faces = facesOf(mesh);
        // The volume sign only means inside or outside on a closed, consistently wound surface, so
        // it is tested only after that passes. Writing !(v > 0) also catches NaN.
        if (!isClosedSurface(faces)) report.fail("mesh " + name + " is not a closed, consistently wound surface");
        else if (!(signedVolume(verticesOf(mesh), faces) > 0.0)) report.fail("mesh " + name + " is wound inside out");
        ++colorUse[mesh.color];
        if (mesh.isGlow()) ++glow;
    }
    // kCameraMeshPosition is 1-based, hence the - 1. The size test keeps a short scene from
    // indexing past its end.
    if (meshes.size() >= static_cast<size_t>(kCameraMeshPosition) &&
        std::string(meshes[kCameraMeshPosition - 1]->name) != kCameraMeshName)
        report.fail(std::string("mesh ") + std::to_string(kCameraMeshPosition) + " is not " + kCameraMeshName);
    if (!meshes.empty() && std::string(meshes.back()->name) != "Box262") report.fail("the last mesh is not Box262");
    if (glow != kGlowMeshes) report.fail("there are " + std::to_string(glow) + " glow meshes");
    // Entry 1 is black, like a mesh without a material: those are counted
    // apart, from the script text.
    for (int32_t i = 0; i < kPaletteSize; ++i) {
        // Entries whose colour word is 0 are skipped because colorUse[0] would also hold the
        // meshes without a material.
        if (kPalette[i] == 0u) continue;
        if (colorUse[kPalette[i]] != kPaletteUse[i])
            report.fail("palette entry " + std::to_string(i) + " has " + std::to_string(colorUse[kPalette[i]]) +
                        " meshes, not " + std::to_string(kPaletteUse[i]));
    }
}

OrientationFigures checkOrientation(const glyph::Scene& scene, const FlightPath& path, double limit,
                                    CheckReport& report) {
    OrientationFigures figures;
    const glyph::Camera& camera = scene.camera;
    // Every frame the player shows is compared with the pose that the flight path gives for it.
    for (int32_t frame = 0; frame < kShownFrames; ++frame) {
        const Pose pose = path.framePose(frame);
        // The view is what the engine derives from the encoded camera keys. basisOf gives the
        // designed axes for the same frame, and orientationError measures the angle between them
        // in radians.
        const double error = orientationError(camera.frameView(frame, kLastPathFrame), basisOf(pose.yaw, pose.pitch));
        // A strict > keeps the earliest frame when errors tie.
        if (error > figures.largestError) {
            figures.largestError = error;
            figures.worstFrame = frame;
        }
    }
    // Key 0 is skipped; each later key's angle is taken as the size of one rotation step.
    for (int32_t k = 1; k < camera.keyCount; ++k) {
        const double step = std::fabs(static_cast<double>(camera.keys[static_cast<size_t>(k)].angle));
        figures.largestStep = std::max(figures.largestStep, step);
        if (step >= 0.1) ++figures.stepsOver;
    }
    // Written as !(x <= limit) so a NaN error also fails.
    if (!(figures.largestError <= limit)) {
        char message[128];
        // snprintf truncates at 128 bytes, so an overlong message is cut, not overrun.
        std::snprintf(message, sizeof message, "frame %d looks %.5f radians away from the designed orientation",
                      figures.worstFrame, figures.largestError);
        report.fail(message);
    }
    return figures;
}

DistanceFigures checkDistances(const glyph::Scene& scene, CheckReport& report) {
    DistanceFigures figures;
    // Starting huge lets the first measured slack replace it, and keeps the pruning thresholds
    // loose until a real distance is known.
    figures.smallestSlack = 1e30;
    const std::vector<double> nearByFrame = effectiveNearByFrame();
    const std::vector<const glyph::Mesh*> meshes = scriptOrder(scene);
    // Triangle balls depend only on the mesh, so they are built once and reused on every frame.
    std::vector<std::vector<TriangleSphere>> spheres(meshes.size());
    for (size_t m = 0; m < meshes.size(); ++m) {
        const glyph::Mesh& mesh = *meshes[m];
        for (int32_t i = 0; i < mesh.faceCount(); ++i) {
            const glyph::Face& f = mesh.faces[i];
            const Point a = pointOf(mesh.vertices[f.a]), b = pointOf(mesh.vertices[f.b]), c = pointOf(mesh.vertices[f.c]);
            const Point centre = (a + b + c) * (1.0 / 3.0);
            spheres[m].push_back({centre, std::max({length(a - centre), length(b - centre), length(c - centre)})});
        }
    }
    for (int32_t frame = 0; frame < kShownFrames; ++frame) {
        // The eye is taken from the engine's own frame view, so the distances are those of what
        // the player shows.
        const glyph::Vec4 e = glyph::eyePositionOf(scene.camera.frameView(frame, kLastPathFrame));
        const Point eye{e.x, e.y, e.z};
        if (eye.y < 0.0) ++figures.underGround;
        // The clearance a frame needs: the effective near distance for that frame plus the fixed
        // margin. Slack is the true distance minus this.
        const double need = nearByFrame[static_cast<size_t>(frame)] + kClearanceMargin;
        for (size_t m = 0; m < meshes.size(); ++m) {
            const glyph::Mesh& mesh = *meshes[m];
            if (mesh.faceCount() == 0) continue;
            const Point centre{mesh.center.x, mesh.center.y, mesh.center.z};
            // Nothing farther than the closest approach so far can matter,
            // except a fault, which is always looked for.
            const double threshold = std::max(figures.smallestSlack, 0.0);
            // This pruning relies on center and radius bounding the whole mesh. Example: with need
            // 60 and a best slack of 5, a mesh 100 away with radius 30 gives 100 − 30 − 60 = 10 >
            // 5 and is skipped.
            if (length(eye - centre) - mesh.radius - need > threshold) continue;
            for (int32_t i = 0; i < mesh.faceCount(); ++i) {
                const TriangleSphere& s = spheres[m][static_cast<size_t>(i)];
                // The same pruning per triangle ball. The threshold is re-read because
                // smallestSlack may have dropped within this mesh.
                if (length(eye - s.centre) - s.radius - need > std::max(figures.smallestSlack, 0.0)) continue;
                const glyph::Face& f = mesh.faces[i];
                const Point p = closestOnTriangle(eye, pointOf(mesh.vertices[f.a]), pointOf(mesh.vertices[f.b]),
                                                  pointOf(mesh.vertices[f.c]));
                // Exact distance from the eye to the nearest point of the triangle, less the
                // needed clearance.
                const double slack = length(eye - p) - need;
                if (slack < figures.smallestSlack) {
                    figures.smallestSlack = slack;
                    figures.tightestFrame = frame;
                }
                // A negative slack is a fault. Once one is found, the threshold clamps to 0 so
                // every surface inside the needed clearance is still examined.
                if (slack < 0.0) {
                    char message[160];
                    std::snprintf(message, sizeof message,
                                  "frame %d: the camera is %.1f units from %s, closer than %.1f", frame,
                                  length(eye - p), mesh.name, need);
                    report.fail(message);
                    // One fault per mesh per frame is enough; the remaining triangles of this mesh
                    // are skipped for this frame.
                    break;
                }
            }
        }
    }
    // An eye with y below 0 is counted as under the ground.
    if (figures.underGround > 0) report.fail(std::to_string(figures.underGround) + " frames have the camera under the ground");
    return figures;
}

int32_t countMirroredTriangleFrames(LoadedScene& loaded, int32_t& worstFrame) {
    const glyph::Scene& scene = loaded.scene;
    glyph::RasterTarget& target = loaded.target;
    int32_t frames = 0, worstCount = 0;
    // Stays -1 when no frame has a counted triangle. Ties keep the earliest frame.
    worstFrame = -1;
    for (int32_t frame = 0; frame < kShownFrames; ++frame) {
        const glyph::FrameView view = glyph::viewOfFrame(scene, frame);
        // Row 2 of the inverse view gives the camera-space z of a world point; negating it gives
        // the depth in front of the camera.
        const glyph::Matrix4 toCamera = view.view.inverse();
        int32_t count = 0;
        for (const glyph::Mesh& each : scene.meshes) {
            const glyph::Mesh* mesh = &each;
            const glyph::Vec4 offset = glyph::subtract(view.eye, mesh->center);
            // Meshes whose nearest bound lies beyond the far plane cannot be drawn, so they are
            // skipped.
            if (!(std::sqrt(glyph::dot(offset, offset)) < static_cast<double>(view.farPlane) + mesh->radius)) continue;
            if (mesh->vertexCount() == 0) continue;
            // Only a mesh that the camera plane cuts can have a face on both sides of it.
            const double centreDepth = -(toCamera[2][0] * static_cast<double>(mesh->center.x) +
                                         toCamera[2][1] * static_cast<double>(mesh->center.y) +
                                         toCamera[2][2] * static_cast<double>(mesh->center.z) + toCamera[2][3]);
            // If the centre lies deeper than the radius on either side, the whole mesh is on one
            // side of the camera plane. The 1% and one-unit slack allow for rounding in the stored
            // bound.
            if (std::fabs(centreDepth) > static_cast<double>(mesh->radius) * 1.01 + 1.0) continue;
            // The engine's transform fills target.vertices for this mesh only, so the projected
            // corners must be read before the next mesh is transformed.
            glyph::transformMesh(target, view, *mesh);
            const glyph::ProjectedVertex* projected = target.vertices.get();
            for (int32_t i = 0; i < mesh->faceCount(); ++i) {
                const glyph::Face& f = mesh->faces[i];
                const int32_t idx[3] = {f.a, f.b, f.c};
                bool mirrored = false, anyDepth = false;
                bool left = true, right = true, above = true, below = true;
                for (int32_t k : idx) {
                    const glyph::Vec3& v = mesh->vertices[k];
                    const double w = -(toCamera[2][0] * static_cast<double>(v.x) + toCamera[2][1] * static_cast<double>(v.y) +
                                       toCamera[2][2] * static_cast<double>(v.z) + toCamera[2][3]);
                    // A corner at or behind the camera plane, within the small tolerance, is a
                    // corner whose projection is mirrored.
                    if (w < 0.0001) mirrored = true;
                    const glyph::ProjectedVertex& p = projected[k];
                    // At least one corner must fall inside the depth range, or the triangle is
                    // clipped away whole.
                    if (p.z > 0.0f && p.z < 1.0f) anyDepth = true;
                    // Each flag stays true only if every corner is beyond the same screen side,
                    // which means the triangle is entirely off the picture.
                    left = left && p.x < 0.0f;
                    right = right && p.x > static_cast<float>(target.width);
                    above = above && p.y < 0.0f;
                    below = below && p.y > static_cast<float>(target.height);
                }
                if (!mirrored || !anyDepth || left || right || above || below) continue;
                // The engine's back-face test on the projected corners decides whether the
                // triangle is drawn at all.
                if (glyph::isBackFacing(projected[f.a], projected[f.b], projected[f.c])) continue;
                ++count;
            }
        }
        // Counts frames with any such triangle, and separately tracks the frame that has the most.
        if (count > 0) ++frames;
        if (count > worstCount) {
            worstCount = count;
            worstFrame = frame;
        }
    }
    return frames;
}

}  // namespace scenegen
