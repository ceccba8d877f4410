// Walks the script exactly as the loader consumes it (a replica of its
// unterminated line buffer, runs that take lines without looking at their
// keyword, the counts of the last "vc"/"ic" across meshes) and checks every
// index, count and line boundary the loader would use, before it does, and
// the form of every field the loader scans.
#include "scene/scene_validator.h"

#include <cfloat>
#include <string_view>
#include <vector>

#include "scene/camera.h"
#include "scene/scene_loader.h"
#include "scene/script_fields.h"
#include "scene/script_syntax.h"
#include "scene/timeline_check.h"

namespace glyph {

namespace {

// What the loader's mesh will hold when it is finalised.
struct MeshCheck {
    int32_t vertexCount = 0;
    int32_t faceCount = 0;
    bool verticesFilled = true;
    bool facesFilled = true;
    int32_t vertexCountLine = 0;
    int32_t faceCountLine = 0;
    // The extreme face indices since the faces were allocated, and where.
    int32_t lowestIndex = 0;
    int32_t highestIndex = 0;
    int32_t lowestIndexLine = 0;
    int32_t highestIndexLine = 0;
    bool anyIndex = false;
    PackedColor color = 0;
    int32_t colorLine = 0;
};

// The fields each command's scan pattern reads.
struct CommandForm {
    const char* keyword;
    int32_t count;
    FieldKind kind;
};

constexpr CommandForm kVertexForm{"v", 3, FieldKind::Real};
constexpr CommandForm kFaceForm{"i", 3, FieldKind::Integer};
constexpr CommandForm kMatrixRowForm{"m", 3, FieldKind::Real};
constexpr CommandForm kNumberedForms[] = {
    kVertexForm,
    kFaceForm,
    {"cp", 3, FieldKind::Real},
    {"cr", 4, FieldKind::Real},
    {"d", 1, FieldKind::ColorWord},
    {"vc", 1, FieldKind::Integer},
    {"ic", 1, FieldKind::Integer},
    {"mr", 1, FieldKind::Integer},
    kMatrixRowForm,
    {"mc", 1, FieldKind::Integer},
    {"c", 3, FieldKind::Real},
};

// As the loader recognises a command: its keyword and the blank after it.
bool startsWithCommand(const char* text, const char* keyword) {
    const std::string withBlank = std::string(keyword) + " ";
    return matchPrefix(text, withBlank.c_str(), static_cast<int32_t>(withBlank.size()));
}

class ScriptChecker {
public:
    ScriptChecker(const uint8_t* data, size_t size, const std::string& fileName)
        : data_(data), size_(size), fileName_(fileName), line_(kLineBufferSize + 1, '\0') {}

    std::optional<std::string> run();

private:
    bool fail(int32_t lineNumber, const std::string& reason) {
        // The open mesh's face indices are judged only when it closes; a
        // fault among them on an earlier line is the first fault.
        if (meshOpen_) {
            if (const auto earlier = indexFault(); earlier && earlier->line < lineNumber)
                return report(earlier->line, earlier->reason);
        }
        return report(lineNumber, reason);
    }
    bool report(int32_t lineNumber, const std::string& reason) {
        // Faults before the first line (no data at all) are reported on line 1.
        error_ = fileName_ + ":" + std::to_string(lineNumber > 0 ? lineNumber : 1) + ": " + reason;
        return false;
    }
    struct Fault {
        int32_t line;
        std::string reason;
    };
    // A face index of the current mesh outside its vertices, as they are now.
    std::optional<Fault> indexFault() const;
    bool endByteAt(size_t position) const { return position < size_ && data_[position] == kScriptEndByte; }

    bool takeLine();
    std::string_view currentLine() const { return std::string_view(line_.data(), lineLength_); }
    bool checkForm(const CommandForm& form);
    bool takeFollowingLines(int32_t count, bool another, const CommandForm& form, const std::string& what);
    bool executeLine(bool another);
    bool requireMesh(const char* keyword);
    bool checkRun(bool another, bool isVertexRun);
    void noteFaceIndices(const char* text);
    bool closeMesh();

    const uint8_t* data_;
    size_t size_;
    std::string fileName_;
    std::vector<char> line_;  // the loader's line buffer, with its zero guard byte
    size_t position_ = 0;
    size_t lineLength_ = 0;  // of the current line, CR included
    int32_t lineNumber_ = 0;
    std::string error_;

    std::vector<PackedColor> palette_;
    int32_t positionKey_ = 0;
    int32_t rotationKey_ = 0;
    bool vertexRunKnown_ = false;
    bool faceRunKnown_ = false;
    int32_t vertexRunLength_ = 0;
    int32_t faceRunLength_ = 0;
    bool meshOpen_ = false;
    MeshCheck mesh_;
    int32_t meshes_ = 0;
    size_t allocatedElements_ = 0;
    int32_t glowMeshes_ = 0;
    TimelineCheck timeline_;
    std::optional<float> lensNear_;  // the last "c" line's, which the loader keeps
};

std::string quoted(const char* keyword) { return std::string("\"") + keyword + "\""; }

// A lens the projection can use, as the clipping rows must give: the
// distances and the field of view as the loader stores them, a near plane in
// front of the eye, a far one beyond it and a view of some width.
std::optional<std::string> lensFault(const char* line) {
    float values[3];
    scanLensLine(line, values);
    const float nearDistance = fromThousandths(values[0]);
    const float farDistance = fromThousandths(values[1]);
    const float fieldOfView = fromThousandths(values[2]);
    if (!(nearDistance > 0.0f)) return std::string("lens near distance not above 0");
    if (!(farDistance > nearDistance)) return std::string("lens far distance not beyond the near distance");
    if (!(fieldOfView > 0.0f)) return std::string("lens field of view not above 0");
    // The camera halves it and divides by the half: it must stay a normal float.
    if (!(static_cast<double>(fieldOfView) * 0.5 >= static_cast<double>(FLT_MIN)))
        return std::string("lens field of view too small to project");
    return std::nullopt;
}

// One line as the loader copies it: up to the LF, CR included, stale bytes
// of longer earlier lines left behind it. Also requires the byte the loader
// reads next to exist.
bool ScriptChecker::takeLine() {
    if (position_ >= size_) return fail(lineNumber_, "script ends without the end byte 0xFF");
    size_t end = position_;
    while (end < size_ && data_[end] != '\n') ++end;
    ++lineNumber_;
    if (end >= size_) return fail(lineNumber_, "data ends inside a line, without the end byte 0xFF");
    const size_t length = end - position_;
    if (length > static_cast<size_t>(kLineBufferSize))
        return fail(lineNumber_, "line longer than " + std::to_string(kLineBufferSize) + " bytes");
    if (length == 0 || data_[end - 1] != '\r') return fail(lineNumber_, "line ended by a bare LF");
    for (size_t i = 0; i < length; ++i) line_[i] = static_cast<char>(data_[position_ + i]);
    lineLength_ = length;
    position_ = end + 1;
    if (position_ >= size_) return fail(lineNumber_, "script ends without the end byte 0xFF");
    return true;
}

bool ScriptChecker::checkForm(const CommandForm& form) {
    const auto reason = checkNumberFields(currentLine(), form.keyword, form.count, form.kind);
    return reason ? fail(lineNumber_, *reason) : true;
}

// The further lines of a run or of the "m" block: taken without a look at
// the end byte, so none may start on it, nor may the main loop afterwards;
// and scanned with the command's pattern, so each must be such a line.
bool ScriptChecker::takeFollowingLines(int32_t count, bool another, const CommandForm& form, const std::string& what) {
    const int32_t startLine = lineNumber_;
    for (int32_t k = 0; k < count; ++k) {
        if (endByteAt(position_) || !another) return fail(startLine, what + " reaches the end of the script");
        if (!takeLine()) return false;
        if (!startsWithCommand(line_.data(), form.keyword))
            return fail(lineNumber_, what + " interrupted by another line");
        if (!checkForm(form)) return false;
        if (std::string_view(form.keyword) == kFaceForm.keyword) noteFaceIndices(line_.data());
    }
    if (another && endByteAt(position_)) return fail(startLine, what + " reaches the end of the script");
    return true;
}

bool ScriptChecker::requireMesh(const char* keyword) {
    if (meshOpen_) return true;
    return fail(lineNumber_, quoted(keyword) + " line before the first \"n\" line");
}

void ScriptChecker::noteFaceIndices(const char* text) {
    int32_t indices[3];
    scanFaceLine(text, indices);
    for (int32_t index : indices) {
        if (!mesh_.anyIndex || index < mesh_.lowestIndex) {
            mesh_.lowestIndex = index;
            mesh_.lowestIndexLine = lineNumber_;
        }
        if (!mesh_.anyIndex || index > mesh_.highestIndex) {
            mesh_.highestIndex = index;
            mesh_.highestIndexLine = lineNumber_;
        }
        mesh_.anyIndex = true;
    }
}

bool ScriptChecker::checkRun(bool another, bool isVertexRun) {
    const char* keyword = isVertexRun ? "v" : "i";
    const char* countKeyword = isVertexRun ? "vc" : "ic";
    if (!requireMesh(keyword)) return false;
    if (!(isVertexRun ? vertexRunKnown_ : faceRunKnown_))
        return fail(lineNumber_, quoted(keyword) + " line before any " + quoted(countKeyword) + " line");
    const int32_t length = isVertexRun ? vertexRunLength_ : faceRunLength_;
    const int32_t capacity = isVertexRun ? mesh_.vertexCount : mesh_.faceCount;
    if (length <= 0)
        return fail(lineNumber_, quoted(keyword) + " line after " + (isVertexRun ? "a " : "an ") + quoted(countKeyword) +
                                     " count of 0");
    if (length > capacity) {
        return fail(lineNumber_, "run of " + std::to_string(length) + " " + quoted(keyword) + " lines exceeds the mesh's " +
                                     std::to_string(capacity) + (isVertexRun ? " vertices" : " faces"));
    }
    if (isVertexRun) {
        mesh_.verticesFilled = true;
    } else {
        mesh_.facesFilled = true;
        noteFaceIndices(line_.data());
    }
    return takeFollowingLines(length - 1, another, isVertexRun ? kVertexForm : kFaceForm,
                              std::string("run of ") + std::to_string(length) + " " + quoted(keyword) + " lines");
}

std::optional<ScriptChecker::Fault> ScriptChecker::indexFault() const {
    if (mesh_.faceCount <= 0 || !mesh_.anyIndex) return std::nullopt;
    const std::string vertices = " outside the mesh's " + std::to_string(mesh_.vertexCount) + " vertices";
    if (mesh_.lowestIndex < 0)
        return Fault{mesh_.lowestIndexLine, "vertex index " + std::to_string(mesh_.lowestIndex) + vertices};
    if (mesh_.highestIndex >= mesh_.vertexCount)
        return Fault{mesh_.highestIndexLine, "vertex index " + std::to_string(mesh_.highestIndex) + vertices};
    return std::nullopt;
}

bool ScriptChecker::closeMesh() {
    if (!meshOpen_) return true;
    meshOpen_ = false;
    if (!mesh_.verticesFilled) {
        return fail(mesh_.vertexCountLine,
                    "no \"v\" lines fill the mesh's " + std::to_string(mesh_.vertexCount) + " vertices");
    }
    if (!mesh_.facesFilled)
        return fail(mesh_.faceCountLine, "no \"i\" lines fill the mesh's " + std::to_string(mesh_.faceCount) + " faces");
    if (const auto fault = indexFault()) return fail(fault->line, fault->reason);
    if ((mesh_.color & 0xFF000000u) != 0) {
        ++glowMeshes_;
        if (glowMeshes_ > kMaxGlowMeshes)
            return fail(mesh_.colorLine, "more than " + std::to_string(kMaxGlowMeshes) + " glow meshes");
    }
    return true;
}

bool ScriptChecker::executeLine(bool another) {
    const char* text = line_.data();
    for (const CommandForm& form : kNumberedForms) {
        if (startsWithCommand(text, form.keyword)) {
            if (!checkForm(form)) return false;
            break;
        }
    }
    if (matchPrefix(text, "v ", 2)) return checkRun(another, true);
    if (matchPrefix(text, "i ", 2)) return checkRun(another, false);
    if (matchPrefix(text, "cp ", 3) || matchPrefix(text, "cr ", 3)) {
        const bool isPosition = text[1] == 'p';
        int32_t& key = isPosition ? positionKey_ : rotationKey_;
        if (key >= kMaxCameraKeys) {
            return fail(lineNumber_, quoted(isPosition ? "cp" : "cr") + " line for key " + std::to_string(key) +
                                         ", beyond the " + std::to_string(kMaxCameraKeys) + " keys");
        }
        ++key;
        return true;
    }
    if (matchPrefix(text, "d ", 2)) {
        if (static_cast<int32_t>(palette_.size()) >= kPaletteCapacity)
            return fail(lineNumber_, "more than " + std::to_string(kPaletteCapacity) + " palette entries");
        palette_.push_back(scanColorLine(text));
        return true;
    }
    if (matchPrefix(text, "n ", 2)) {
        if (!closeMesh()) return false;
        if (++meshes_ > kMaxMeshes) return fail(lineNumber_, "more than " + std::to_string(kMaxMeshes) + " meshes");
        const size_t fields = fieldsAfterKeyword(currentLine(), 1).size();
        if (fields == 0) return fail(lineNumber_, "mesh name missing");
        if (fields > 1) return fail(lineNumber_, "mesh name with a blank");
        const int32_t length = scanNameLength(text);
        if (length > kMaxNameLength)
            return fail(lineNumber_, "mesh name longer than " + std::to_string(kMaxNameLength) + " characters");
        mesh_ = MeshCheck{};
        meshOpen_ = true;
        return true;
    }
    if (matchPrefix(text, "vc ", 3) || matchPrefix(text, "ic ", 3)) {
        const bool isVertices = text[0] == 'v';
        if (!requireMesh(isVertices ? "vc" : "ic")) return false;
        const int32_t count = isVertices ? scanVertexCountLine(text) : scanFaceCountLine(text);
        if (count < 0 || count > kMaxMeshElements) {
            return fail(lineNumber_, std::string(isVertices ? "vertex" : "face") + " count " + std::to_string(count) +
                                         " outside 0 to " + std::to_string(kMaxMeshElements));
        }
        // A count line allocates (and clears) its elements even when a later
        // count line replaces them unfilled; a filled element costs a line of
        // about ten bytes, so the counts together stay under the script's size.
        allocatedElements_ += count;
        if (allocatedElements_ > size_) {
            return fail(lineNumber_, "vertex and face counts add up to more than the script's " + std::to_string(size_) +
                                         " bytes");
        }
        if (isVertices) {
            vertexRunKnown_ = true;
            vertexRunLength_ = count;
            mesh_.vertexCount = count;
            mesh_.verticesFilled = count == 0;
            mesh_.vertexCountLine = lineNumber_;
        } else {
            faceRunKnown_ = true;
            faceRunLength_ = count;
            mesh_.faceCount = count;
            mesh_.facesFilled = count == 0;
            mesh_.faceCountLine = lineNumber_;
            mesh_.anyIndex = false;
        }
        return true;
    }
    if (matchPrefix(text, "mr ", 3)) {
        if (!requireMesh("mr")) return false;
        const int32_t index = scanMaterialLine(text);
        if (index < 0 || index >= static_cast<int32_t>(palette_.size())) {
            return fail(lineNumber_, "palette index " + std::to_string(index) + " outside the palette's " +
                                         std::to_string(palette_.size()) + " entries");
        }
        mesh_.color = palette_[static_cast<size_t>(index)];
        mesh_.colorLine = lineNumber_;
        return true;
    }
    if (matchPrefix(text, "m ", 2)) return takeFollowingLines(3, another, kMatrixRowForm, "\"m\" block");
    if (TimelineCheck::owns(text)) {
        if (const auto reason = timeline_.check(currentLine(), lineNumber_)) return fail(lineNumber_, *reason);
    }
    if (matchPrefix(text, "c ", 2)) {
        if (const auto reason = lensFault(text)) return fail(lineNumber_, *reason);
        float lens[3];
        scanLensLine(text, lens);
        lensNear_ = fromThousandths(lens[0]);
    }
    return true;  // "mc" and lines without a keyword need nothing
}

std::optional<std::string> ScriptChecker::run() {
    if (endByteAt(0)) {
        // A byte order mark of UTF-16 text begins with the end byte.
        if (size_ > 1) return fileName_ + ":1: starts with the byte 0xFF, as UTF-16 text does; scripts are 8-bit text";
        return fileName_ + ":1: no lines before the end byte";
    }
    bool another = true;
    while (another) {
        if (!takeLine()) return error_;
        another = !endByteAt(position_);
        if (!executeLine(another)) return error_;
    }
    if (!closeMesh()) return error_;
    if (const auto fault = timeline_.finish(lensNear_)) {
        report(fault->first, fault->second);
        return error_;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> validateScene(const uint8_t* data, size_t size, const std::string& fileName) {
    ScriptChecker checker(data, size, fileName);
    return checker.run();
}

}  // namespace glyph
