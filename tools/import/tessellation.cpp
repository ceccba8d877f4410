// Longest-edge bisection with the midpoints shared through a map keyed by
// the edge's two vertex indices, so a mesh stays connected.
#include "tessellation.h"

#include <map>
#include <utility>

namespace import {

namespace {

double lengthSquared(Point a, Point b) { return flightkit::dotProduct(a - b, a - b); }

class MeshCutter {
public:
    // The limit is kept squared so the comparisons in cut need no square root; longest 2 gives a
    // limit of 4.
    MeshCutter(SourceMesh& mesh, double longest) : mesh_(mesh), limit_(longest * longest) {}

    // Appends the pieces of one face; returns how many faces it became.
    size_t cut(std::array<uint32_t, 3> face, std::vector<std::array<uint32_t, 3>>& out, size_t budget) {
        std::vector<std::array<uint32_t, 3>> pending{face};
        size_t made = 0;
        while (!pending.empty()) {
            const auto t = pending.back();
            pending.pop_back();
            // The longest edge above the limit is chosen, the first one on a tie, since the
            // comparison is strict; edge stays -1 when no edge exceeds longest.
            int edge = -1;
            double worst = limit_;
            for (int e = 0; e < 3; ++e) {
                const double l = lengthSquared(mesh_.vertices[t[e]], mesh_.vertices[t[(e + 1) % 3]]);
                if (l > worst) worst = l, edge = e;
            }
            // A split turns one face into two, so the faces would then number made plus pending
            // plus 2. With budget 1, a first split would make 0 + 0 + 2 > 1, so the face is kept
            // whole.
            if (edge < 0 || made + pending.size() + 2 > budget) {
                out.push_back(t);
                ++made;
                continue;
            }
            const uint32_t a = t[edge], b = t[(edge + 1) % 3], c = t[(edge + 2) % 3];
            const uint32_t m = midpoint(a, b);
            // Both pieces keep the winding of a b c, and the second one pushed is cut first.
            pending.push_back({a, m, c});
            pending.push_back({m, b, c});
        }
        return made;
    }

private:
    uint32_t midpoint(uint32_t a, uint32_t b) {
        // The key is ordered so that two faces meeting at an edge, which traverse it as a-b and
        // b-a, find the same midpoint.
        const std::pair<uint32_t, uint32_t> key = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
        const auto found = midpoints_.find(key);
        if (found != midpoints_.end()) return found->second;
        const Point& p = mesh_.vertices[key.first];
        const Point& q = mesh_.vertices[key.second];
        const uint32_t index = static_cast<uint32_t>(mesh_.vertices.size());
        mesh_.vertices.push_back((p + q) * 0.5);
        midpoints_.emplace(key, index);
        return index;
    }

    SourceMesh& mesh_;
    double limit_;
    // One map per MeshCutter, so midpoints are shared within one mesh's vertex list only.
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> midpoints_;
};

}  // namespace

void cutLargeTriangles(SourceModel& model, double longest, size_t budget) {
    // Written as a negation so that NaN, zero and negative limits all leave the model untouched.
    if (!(longest > 0.0)) return;
    size_t total = model.triangleCount;
    for (SourceMesh& mesh : model.meshes) {
        MeshCutter cutter(mesh, longest);
        std::vector<std::array<uint32_t, 3>> faces;
        faces.reserve(mesh.faces.size());
        for (size_t f = 0; f < mesh.faces.size(); ++f) {
            // The faces that may still be added. The current face counts itself, hence left + 1:
            // with budget 100 and total 98, cut gets 3 and this face becomes at most 3.
            const size_t left = budget > total ? budget - total : 0;
            const size_t made = cutter.cut(mesh.faces[f], faces, left + 1);
            // cut returns at least 1, so made - 1 cannot wrap; total grows by the net number of
            // faces added.
            total += made - 1;
        }
        mesh.faces = std::move(faces);
    }
    // The count now includes every piece added in every mesh.
    model.triangleCount = total;
}

}  // namespace import
