// Edge pairing and the divergence-theorem volume.
#include "mesh_topology.h"

#include <cstdint>
#include <unordered_map>
#include <utility>

namespace scenegen {

namespace {
// Packs a directed edge into one key: the start index goes in the high 32 bits and the end index
// in the low 32. Casting through uint32_t stops a negative index from sign-extending over the
// other half.
uint64_t edgeKey(int32_t from, int32_t to) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) | static_cast<uint32_t>(to);
}
}  // namespace

bool isClosedSurface(const std::vector<Triangle>& faces) {
    std::unordered_map<uint64_t, int32_t> edges;
    for (const Triangle& f : faces) {
        // If a directed edge turns up a second time, two faces run the same way along it, so the
        // winding cannot be consistent and the check fails at once.
        for (auto [a, b] : {std::pair{f.a, f.b}, std::pair{f.b, f.c}, std::pair{f.c, f.a}})
            if (++edges[edgeKey(a, b)] > 1) return false;
    }
    for (const auto& entry : edges) {
        const int32_t from = static_cast<int32_t>(entry.first >> 32);
        const int32_t to = static_cast<int32_t>(entry.first & 0xFFFFFFFFu);
        // Each directed edge now occurs exactly once, and a neighbour must walk it in reverse or
        // it lies on a border. An empty face list passes.
        if (edges.find(edgeKey(to, from)) == edges.end()) return false;
    }
    return true;
}

double signedVolume(const std::vector<Point>& vertices, const std::vector<Triangle>& faces) {
    double volume = 0.0;
    for (const Triangle& f : faces) {
        const Point a = vertices[static_cast<size_t>(f.a)], b = vertices[static_cast<size_t>(f.b)],
                    c = vertices[static_cast<size_t>(f.c)];
        volume += dotProduct(a, crossProduct(b, c)) / 6.0;
    }
    return volume;
}

}  // namespace scenegen
