// Formatting of the script lines.
#include "script_writer.h"

#include <cstdio>

#include "script_lines.h"
#include "world.h"

namespace scenegen {

namespace {

using Lines = flightkit::ScriptLines;

// Writes rows in the order checkScriptText expects: the matrix rows, one lens line, every
// position, then every rotation.
void writeCamera(Lines& out, const CameraLines& camera) {
    for (const auto& row : camera.matrixRows) out.add("m %d %d %d", row[0], row[1], row[2]);
    out.add("c %d %d %d", kLensLine[0], kLensLine[1], kLensLine[2]);
    for (const auto& p : camera.positions) out.add("cp %d %d %d", p[0], p[1], p[2]);
    for (const auto& r : camera.rotations) out.add("cr %d %d %d %d", r[0], r[1], r[2], r[3]);
}

}  // namespace

std::string writeScript(const std::vector<ShapeMesh>& meshes, const CameraLines& camera) {
    Lines out;
    // The "mc" count comes first, followed by one "d" line per palette word, in entry order.
    out.add("mc %d", kPaletteSize);
    for (uint32_t word : kPalette) out.add("d %u", word);
    for (const ShapeMesh& mesh : meshes) {
        out.add("n %s", mesh.name.c_str());
        // The camera block goes straight after the camera's "n" line. That mesh has no vertices,
        // so the next step skips everything else.
        if (mesh.name == kCameraMeshName) writeCamera(out, camera);
        // An empty mesh writes only its "n" line, which is why the text check passes a block with
        // no lines.
        if (mesh.vertices.empty()) continue;
        out.add("vc %d", static_cast<int>(mesh.vertices.size()));
        out.add("ic %d", static_cast<int>(mesh.faces.size()));
        for (const MilliPoint& v : mesh.vertices) out.add("v %d %d %d", v.x, v.y, v.z);
        for (const Triangle& f : mesh.faces) out.add("i %d %d %d", f.a, f.b, f.c);
        // Omitted for kNoMaterial, which gives the "VIvi" order instead of "VIvim".
        if (mesh.material != kNoMaterial) out.add("mr %d", mesh.material);
    }
    return out.take();
}

}  // namespace scenegen
