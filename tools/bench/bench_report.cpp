// Percentiles by nearest rank: the p-th percentile of n sorted values is the
// value at rank ceil(p x n), so the maximum is the 100th and nothing is
// interpolated between frames.
#include "tools/bench/bench_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace glyph::tools {

namespace {

// The rank is ceil(fraction x n), clamped to 1..n and then made zero-based. For example, with n =
// 10, fraction 0.5 gives rank 5, which is sorted[4], and 0.99 gives ceil(9.9) = 10, the maximum.
// Callers must pass a sorted, non-empty vector; summarize returns before this on empty input.
double nearestRank(const std::vector<double>& sorted, double fraction) {
    const size_t rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

// Starting from 0.0 makes the sum accumulate in double.
double sumOf(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); }

// Byte counts become doubles so that they can go through summarize and sumOf.
std::vector<double> asDoubles(const std::vector<size_t>& v) { return std::vector<double>(v.begin(), v.end()); }

// An empty list gives 0.0 instead of dividing by zero.
double meanOf(const std::vector<size_t>& v) {
    return v.empty() ? 0.0 : sumOf(asDoubles(v)) / static_cast<double>(v.size());
}

std::string printf1(const char* format, double a) {
    char text[64];
    std::snprintf(text, sizeof text, format, a);
    return text;
}

// The value is printed as 16 zero-padded hex digits, so 255 becomes "00000000000000ff".
std::string hex64(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Stage names as reported, in the order of the table.
struct StageRow {
    const char* name;
    Stage stage;
};
// Rows appear in this order in both reports, and each Stage value indexes result.stageNs.
constexpr StageRow kRenderStages[] = {
    {"clear", Stage::Clear},        {"overlay", Stage::Overlay},       {"transform", Stage::Transform},
    {"queue", Stage::Queue},        {"opaque fill", Stage::OpaqueFill}, {"glow", Stage::Glow},
    {"flash", Stage::Flash},        {"downsample", Stage::Downsample}, {"other", Stage::Other},
};

}  // namespace

// Values are taken by value, so sorting does not reorder the caller's vector. An empty input
// returns a default Summary. With 10 values, p99 and p999 both land on the maximum.
Summary summarize(std::vector<double> values) {
    Summary s;
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    s.median = nearestRank(values, 0.5);
    s.p99 = nearestRank(values, 0.99);
    s.p999 = nearestRank(values, 0.999);
    s.max = values.back();
    s.mean = sumOf(values) / static_cast<double>(values.size());
    return s;
}

BenchFigures computeFigures(const BenchSettings& settings, const BenchResult& result) {
    BenchFigures f;
    f.frames = static_cast<int32_t>(result.frameMs.size());
    f.presentsPerFrame = result.presentsPerFrame;
    f.threads = result.threads;
    // Without any frames, the CPU time per frame keeps its default.
    if (!result.frameMs.empty()) f.cpuMsPerFrame = result.renderCpuMs / static_cast<double>(result.frameMs.size());
    f.frameMs = summarize(result.frameMs);

    const double renderMs = sumOf(result.frameMs);
    // Presenting time is the cells and encoding nanoseconds in ms. For example, 100 frames over
    // 2000 ms of rendering and 500 ms of presents give 50 fps rendering alone and 40 fps with the
    // presents.
    const double presentMs = static_cast<double>(result.cellsNs + result.encodeNs) / 1e6;
    if (renderMs > 0) f.renderFps = 1000.0 * f.frames / renderMs;
    if (renderMs + presentMs > 0) f.withPresentsFps = 1000.0 * f.frames / (renderMs + presentMs);

    // Render stages are listed only when settings.stages is set, but the two present rows are
    // always appended, so shares are taken over whichever rows are present.
    if (settings.stages) {
        for (const StageRow& row : kRenderStages) {
            f.stages.push_back({row.name, static_cast<double>(result.stageNs[static_cast<size_t>(row.stage)]) / 1e6, 0});
        }
    }
    f.stages.push_back({"present to cells", static_cast<double>(result.cellsNs) / 1e6, 0});
    f.stages.push_back({"terminal encoding", static_cast<double>(result.encodeNs) / 1e6, 0});
    double total = 0;
    for (const StageShare& s : f.stages) total += s.totalMs;
    // Each share is that row's total divided by the sum of all rows, or 0 when every row is zero.
    for (StageShare& s : f.stages) s.share = total > 0 ? s.totalMs / total : 0;

    std::vector<double> bytes = asDoubles(result.firstPresentBytes);
    const std::vector<double> repeats = asDoubles(result.repeatPresentBytes);
    // The first and later presents are pooled into one distribution, and their means are also
    // reported separately below.
    bytes.insert(bytes.end(), repeats.begin(), repeats.end());
    f.bytesPerPresent = summarize(bytes);
    f.firstPresentMeanBytes = meanOf(result.firstPresentBytes);
    f.repeatPresentMeanBytes = meanOf(result.repeatPresentBytes);
    // A frame counts as 0.04 s, which is 25 frames a second as in the table. For example, 250
    // frames and 1,000,000 bytes give 1e6 / 10 = 100,000 bytes a second.
    if (f.frames > 0) f.bytesPerSecond = sumOf(bytes) / (f.frames * 0.04);
    f.presentMs = summarize(result.presentMs);
    f.bytesDigest = result.bytesDigest;
    return f;
}

std::string formatTable(const BenchFigures& f, const std::string& sceneName) {
    std::string out;
    // The thread count is printed only when it is above one.
    out += "glyphmotor-bench: " + std::to_string(f.frames) + " frames of " + sceneName + ", " +
           std::to_string(f.presentsPerFrame) + " presents per frame" +
           (f.threads > 1 ? ", " + std::to_string(f.threads) + " threads" : std::string()) + "\n\n";
    out += "ms per frame (render)   median " + printf1("%.3f", f.frameMs.median) + "   p99 " +
           printf1("%.3f", f.frameMs.p99) + "   max " + printf1("%.3f", f.frameMs.max) + "   mean " +
           printf1("%.3f", f.frameMs.mean) + "\n";
    out += "cpu ms per frame        mean " + printf1("%.3f", f.cpuMsPerFrame) + " (every thread)\n";
    out += "frames per second       " + printf1("%.1f", f.renderFps) + " rendering alone, " +
           printf1("%.1f", f.withPresentsFps) + " with the presents\n\n";
    out += "stage                 total ms   ms/frame   share\n";
    for (const StageShare& s : f.stages) {
        char line[128];
        // Names are left-aligned in 20 columns. Milliseconds per frame fall back to 0 when there
        // are no frames, and the share is printed as a percentage.
        std::snprintf(line, sizeof line, "%-20s %9.1f %10.4f %6.1f%%\n", s.name.c_str(), s.totalMs,
                      f.frames > 0 ? s.totalMs / f.frames : 0.0, 100.0 * s.share);
        out += line;
    }
    out += "\nterminal bytes per present   median " + printf1("%.0f", f.bytesPerPresent.median) + "   p99 " +
           printf1("%.0f", f.bytesPerPresent.p99) + "   max " + printf1("%.0f", f.bytesPerPresent.max) + "   mean " +
           printf1("%.0f", f.bytesPerPresent.mean) + "\n";
    out += "  first present of a frame  mean " + printf1("%.0f", f.firstPresentMeanBytes) + "\n";
    out += "  later presents (phase)    mean " + printf1("%.0f", f.repeatPresentMeanBytes) + "\n";
    out += "terminal bytes per second    " + printf1("%.0f", f.bytesPerSecond) + " at 25 frames a second\n";
    out += "ms per present (build + encode)   median " + printf1("%.3f", f.presentMs.median) + "   p99 " +
           printf1("%.3f", f.presentMs.p99) + "   p99.9 " + printf1("%.3f", f.presentMs.p999) + "   max " +
           printf1("%.3f", f.presentMs.max) + "\n";
    out += "digest of all terminal bytes      " + hex64(f.bytesDigest) + "\n";
    return out;
}

std::string formatJson(const BenchFigures& f, const std::string& sceneName) {
    // Each Summary is rendered as one JSON object, with all five fields printed at the caller's
    // precision.
    auto summary = [](const Summary& s, const char* format) {
        return std::string("{\"median\": ") + printf1(format, s.median) + ", \"p99\": " + printf1(format, s.p99) +
               ", \"p999\": " + printf1(format, s.p999) + ", \"max\": " + printf1(format, s.max) + ", \"mean\": " + printf1(format, s.mean) + "}";
    };
    std::string escapedScene;
    // A quote or backslash is prefixed with a backslash, and characters below 0x20 are dropped
    // rather than escaped.
    for (char c : sceneName) {
        if (c == '"' || c == '\\') escapedScene += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) escapedScene += c;
    }
    std::string out = "{\n";
    out += "  \"scene\": \"" + escapedScene + "\",\n";
    out += "  \"frames\": " + std::to_string(f.frames) + ",\n";
    out += "  \"presentsPerFrame\": " + std::to_string(f.presentsPerFrame) + ",\n";
    out += "  \"threads\": " + std::to_string(f.threads) + ",\n";
    out += "  \"frameMs\": " + summary(f.frameMs, "%.4f") + ",\n";
    out += "  \"cpuMsPerFrame\": " + printf1("%.4f", f.cpuMsPerFrame) + ",\n";
    out += "  \"fps\": {\"render\": " + printf1("%.2f", f.renderFps) + ", \"withPresents\": " +
           printf1("%.2f", f.withPresentsFps) + "},\n";
    out += "  \"stages\": [\n";
    for (size_t i = 0; i < f.stages.size(); ++i) {
        const StageShare& s = f.stages[i];
        // Every entry except the last is followed by a comma, which keeps the array valid JSON.
        out += "    {\"name\": \"" + s.name + "\", \"totalMs\": " + printf1("%.3f", s.totalMs) +
               ", \"share\": " + printf1("%.4f", s.share) + "}" + (i + 1 < f.stages.size() ? ",\n" : "\n");
    }
    out += "  ],\n";
    out += "  \"bytesPerPresent\": " + summary(f.bytesPerPresent, "%.1f") + ",\n";
    out += "  \"firstPresentMeanBytes\": " + printf1("%.1f", f.firstPresentMeanBytes) + ",\n";
    out += "  \"repeatPresentMeanBytes\": " + printf1("%.1f", f.repeatPresentMeanBytes) + ",\n";
    out += "  \"bytesPerSecond\": " + printf1("%.1f", f.bytesPerSecond) + ",\n";
    out += "  \"presentMs\": " + summary(f.presentMs, "%.4f") + ",\n";
    // The digest is written as a hex string, which keeps all 64 bits exact instead of a number
    // that could lose precision.
    out += "  \"bytesDigest\": \"" + hex64(f.bytesDigest) + "\"\n";
    out += "}\n";
    return out;
}

}  // namespace glyph::tools
