// Median halving of the face centres. Centres are kept as floats: a tenth of
// a millionth of the model's size is far below what could matter for which
// side of a cut a face falls, and ten million faces then take 120 MB.
#include "mesh_pieces.h"

#include <algorithm>

namespace import {

namespace {

struct Centre {
    float at[3];
};

void halve(const std::vector<Centre>& centres, std::vector<uint32_t>& order, size_t begin, size_t end,
           std::vector<std::vector<uint32_t>>& pieces) {
    if (end - begin <= kPieceFaces) {
        std::vector<uint32_t> piece(order.begin() + static_cast<std::ptrdiff_t>(begin),
                                    order.begin() + static_cast<std::ptrdiff_t>(end));
        std::sort(piece.begin(), piece.end());
        pieces.push_back(std::move(piece));
        return;
    }
    float low[3], high[3];
    for (int a = 0; a < 3; ++a) low[a] = high[a] = centres[order[begin]].at[a];
    for (size_t i = begin; i < end; ++i)
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], centres[order[i]].at[a]);
            high[a] = std::max(high[a], centres[order[i]].at[a]);
        }
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (high[a] - low[a] > high[axis] - low[axis]) axis = a;
    // Equal centres are ordered by face, so the cut is the same on every run.
    const size_t middle = begin + (end - begin) / 2;
    std::nth_element(order.begin() + static_cast<std::ptrdiff_t>(begin),
                     order.begin() + static_cast<std::ptrdiff_t>(middle),
                     order.begin() + static_cast<std::ptrdiff_t>(end), [&](uint32_t a, uint32_t b) {
                         const float p = centres[a].at[axis], q = centres[b].at[axis];
                         return p < q || (p == q && a < b);
                     });
    halve(centres, order, begin, middle, pieces);
    halve(centres, order, middle, end, pieces);
}

}  // namespace

std::vector<std::vector<uint32_t>> meshPieces(const std::vector<flightkit::Point>& vertices,
                                              const std::vector<std::array<uint32_t, 3>>& faces) {
    std::vector<std::vector<uint32_t>> pieces;
    std::vector<uint32_t> order(faces.size());
    for (size_t f = 0; f < faces.size(); ++f) order[f] = static_cast<uint32_t>(f);
    if (faces.size() <= kPieceFaces) {
        pieces.push_back(std::move(order));
        return pieces;
    }
    std::vector<Centre> centres(faces.size());
    for (size_t f = 0; f < faces.size(); ++f) {
        const flightkit::Point& p = vertices[faces[f][0]];
        const flightkit::Point& q = vertices[faces[f][1]];
        const flightkit::Point& r = vertices[faces[f][2]];
        centres[f] = Centre{{static_cast<float>((p.x + q.x + r.x) / 3.0), static_cast<float>((p.y + q.y + r.y) / 3.0),
                             static_cast<float>((p.z + q.z + r.z) / 3.0)}};
    }
    halve(centres, order, 0, order.size(), pieces);
    return pieces;
}

}  // namespace import
