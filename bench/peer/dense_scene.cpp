// Reads the script a line at a time and rewrites each mesh's "vc", "ic", "v"
// and "i" block; every other line passes through unchanged. A midpoint is
// written in the script's own thousandths, halved and truncated.
#include "bench/peer/dense_scene.h"

#include <array>
#include <cstdio>
#include <sstream>

namespace glyph::peer {

namespace {

constexpr int64_t kMeshLimit = 65536;

using Vertex = std::array<int64_t, 3>;
using Face = std::array<int64_t, 3>;

struct Reader {
    const uint8_t* at;
    bool atEnd() const { return *at == 0xFF; }
    std::string line() {
        std::string text;
        while (*at != '\n' && *at != 0xFF) text += static_cast<char>(*at++);
        if (*at == '\n') ++at;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        return text;
    }
};

bool startsWith(const std::string& line, const char* keyword) { return line.rfind(keyword, 0) == 0; }

void put(std::string& out, const std::string& line) {
    out += line;
    out += "\r\n";
}

// Reads `count` lines of three integers after the keyword.
bool readRun(Reader& in, const std::string& first, int64_t count, std::vector<std::array<int64_t, 3>>& out) {
    std::string line = first;
    for (int64_t i = 0; i < count; ++i) {
        if (i > 0) {
            if (in.atEnd()) return false;
            line = in.line();
        }
        std::istringstream fields(line.substr(line.find(' ') + 1));
        std::array<int64_t, 3> v{};
        if (!(fields >> v[0] >> v[1] >> v[2])) return false;
        out.push_back(v);
    }
    return true;
}

void writeMesh(std::string& out, std::vector<Vertex> vertices, const std::vector<Face>& faces) {
    std::vector<Face> split;
    const bool fits = vertices.size() + 2 * faces.size() <= kMeshLimit && 3 * faces.size() <= kMeshLimit;
    if (!fits) {
        split = faces;
    } else {
        for (const Face& f : faces) {
            // The midpoints of the first two edges split the face in three;
            // the corners keep their order, so every part turns as the whole.
            const Vertex a = vertices[static_cast<size_t>(f[0])];
            const Vertex b = vertices[static_cast<size_t>(f[1])];
            const Vertex c = vertices[static_cast<size_t>(f[2])];
            const int64_t first = static_cast<int64_t>(vertices.size());
            const int64_t second = first + 1;
            vertices.push_back({(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2});
            vertices.push_back({(b[0] + c[0]) / 2, (b[1] + c[1]) / 2, (b[2] + c[2]) / 2});
            split.push_back({f[0], first, f[2]});
            split.push_back({first, f[1], second});
            split.push_back({first, second, f[2]});
        }
    }
    put(out, "vc " + std::to_string(vertices.size()));
    put(out, "ic " + std::to_string(split.size()));
    for (const Vertex& v : vertices) put(out, "v " + std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]));
    for (const Face& f : split) put(out, "i " + std::to_string(f[0]) + " " + std::to_string(f[1]) + " " + std::to_string(f[2]));
}

}  // namespace

std::vector<uint8_t> subdividedScript(const uint8_t* script, std::string& error) {
    Reader in{script};
    std::string out;
    int64_t vertexCount = -1, faceCount = -1;
    std::vector<Vertex> vertices;
    std::vector<Face> faces;
    while (!in.atEnd()) {
        const std::string line = in.line();
        if (startsWith(line, "vc ")) {
            vertexCount = std::stoll(line.substr(3));
        } else if (startsWith(line, "ic ")) {
            faceCount = std::stoll(line.substr(3));
        } else if (startsWith(line, "v ")) {
            if (vertexCount <= 0 || !readRun(in, line, vertexCount, vertices)) {
                error = "a vertex run the subdivision cannot read";
                return {};
            }
        } else if (startsWith(line, "i ")) {
            if (faceCount <= 0 || vertices.empty() || !readRun(in, line, faceCount, faces)) {
                error = "a face run the subdivision cannot read";
                return {};
            }
            writeMesh(out, vertices, faces);
            vertices.clear();
            faces.clear();
        } else {
            // A mesh's vertices with no face run still belong to it.
            if (startsWith(line, "n ") && !vertices.empty()) writeMesh(out, vertices, faces);
            if (startsWith(line, "n ")) vertices.clear();
            put(out, line);
        }
    }
    if (!vertices.empty()) writeMesh(out, vertices, faces);
    std::vector<uint8_t> bytes(out.begin(), out.end());
    bytes.push_back(0xFF);
    return bytes;
}

}  // namespace glyph::peer
