// One pass over the script, line by line: each line is judged on its own
// bytes (up to its LF, CR included) and, once every bound it touches has been
// checked, executed into the scene. Every line must end in CR LF, so a field
// scan never runs past a line's CR: the values read are those a copy into an
// unterminated line buffer would give, without the buffer.
#include "scene/scene_parser.h"

#include <cfloat>
#include <cstring>
#include <string_view>

#include "scene/camera.h"
#include "scene/mesh.h"
#include "scene/scene.h"
#include "scene/script_fields.h"
#include "scene/script_syntax.h"
#include "scene/timeline_check.h"

namespace glyph {

bool matchPrefix(const char* text, const char* keyword, int32_t length) {
    for (int32_t i = 0; i < length; ++i) {
        if (text[i] != keyword[i]) return false;
    }
    return true;
}

namespace {

enum class Command { None, Vertex, Face, KeyPosition, KeyRotation, Color, Name, VertexCount, FaceCount, Material,
                     MatrixRow, PaletteCount, Lens, Timeline };

// The fields each command's scan pattern reads.
struct CommandForm {
    const char* keyword;
    int32_t count;
    FieldKind kind;
};

constexpr CommandForm kVertexForm{"v", 3, FieldKind::Real};
constexpr CommandForm kFaceForm{"i", 3, FieldKind::Integer};
constexpr CommandForm kMatrixRowForm{"m", 3, FieldKind::Real};

const CommandForm* formOf(Command command) {
    static constexpr CommandForm kKeyPositionForm{"cp", 3, FieldKind::Real};
    static constexpr CommandForm kKeyRotationForm{"cr", 4, FieldKind::Real};
    static constexpr CommandForm kColorForm{"d", 1, FieldKind::ColorWord};
    static constexpr CommandForm kVertexCountForm{"vc", 1, FieldKind::Integer};
    static constexpr CommandForm kFaceCountForm{"ic", 1, FieldKind::Integer};
    static constexpr CommandForm kMaterialForm{"mr", 1, FieldKind::Integer};
    static constexpr CommandForm kPaletteCountForm{"mc", 1, FieldKind::Integer};
    static constexpr CommandForm kLensForm{"c", 3, FieldKind::Real};
    switch (command) {
        case Command::Vertex: return &kVertexForm;
        case Command::Face: return &kFaceForm;
        case Command::KeyPosition: return &kKeyPositionForm;
        case Command::KeyRotation: return &kKeyRotationForm;
        case Command::Color: return &kColorForm;
        case Command::VertexCount: return &kVertexCountForm;
        case Command::FaceCount: return &kFaceCountForm;
        case Command::Material: return &kMaterialForm;
        case Command::MatrixRow: return &kMatrixRowForm;
        case Command::PaletteCount: return &kPaletteCountForm;
        case Command::Lens: return &kLensForm;
        default: return nullptr;
    }
}

bool startsWith(std::string_view line, const char* prefix, size_t length) {
    return line.size() >= length && matchPrefix(line.data(), prefix, static_cast<int32_t>(length));
}

// A keyword counts only with the blank after it, so no keyword is a prefix
// of another. The line is never empty: it ends with its CR.
Command commandOf(std::string_view line) {
    switch (line[0]) {
        case 'v':
            if (startsWith(line, "v ", 2)) return Command::Vertex;
            if (startsWith(line, "vc ", 3)) return Command::VertexCount;
            break;
        case 'i':
            if (startsWith(line, "i ", 2)) return Command::Face;
            if (startsWith(line, "ic ", 3)) return Command::FaceCount;
            break;
        case 'c':
            if (startsWith(line, "cp ", 3)) return Command::KeyPosition;
            if (startsWith(line, "cr ", 3)) return Command::KeyRotation;
            if (startsWith(line, "c ", 2)) return Command::Lens;
            break;
        case 'd':
            if (startsWith(line, "d ", 2)) return Command::Color;
            break;
        case 'n':
            if (startsWith(line, "n ", 2)) return Command::Name;
            break;
        case 'm':
            if (startsWith(line, "mr ", 3)) return Command::Material;
            if (startsWith(line, "m ", 2)) return Command::MatrixRow;
            if (startsWith(line, "mc ", 3)) return Command::PaletteCount;
            break;
        case 't':
            if (startsWith(line, "tl ", 3) || startsWith(line, "tc ", 3) || startsWith(line, "tf ", 3) ||
                startsWith(line, "to ", 3))
                return Command::Timeline;
            break;
        default: break;
    }
    return Command::None;
}

// What the open mesh will hold when it is finalised.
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
    int32_t colorLine = 0;
};

std::string quoted(const char* keyword) { return std::string("\"") + keyword + "\""; }

float thousandths(const NumberFields& values, int i) { return fromThousandths(values.real[i]); }

// A lens the projection can use, as the clipping rows must give: a near
// plane in front of the eye, a far one beyond it and a view of some width.
std::optional<std::string> lensFault(float nearDistance, float farDistance, float fieldOfView) {
    if (!(nearDistance > 0.0f)) return std::string("lens near distance not above 0");
    if (!(farDistance > nearDistance)) return std::string("lens far distance not beyond the near distance");
    if (!(fieldOfView > 0.0f)) return std::string("lens field of view not above 0");
    // The camera halves it and divides by the half: it must stay a normal float.
    if (!(static_cast<double>(fieldOfView) * 0.5 >= static_cast<double>(FLT_MIN)))
        return std::string("lens field of view too small to project");
    return std::nullopt;
}

// The format's short-lived loader, one per script: the state of one pass.
class SceneLoader {
public:
    SceneLoader(const uint8_t* data, size_t size, const std::string& fileName, Scene& scene)
        : data_(data), size_(size), fileName_(fileName), scene_(scene) {}

    std::optional<std::string> run();

private:
    struct Fault {
        int32_t line;
        std::string reason;
    };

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
    // A face index of the open mesh outside its vertices, as they are now.
    std::optional<Fault> indexFault() const;
    bool endByteAt(size_t position) const { return position < size_ && data_[position] == kScriptEndByte; }

    bool takeLine();
    bool readForm(const CommandForm& form, NumberFields& values);
    bool takeFollowingLines(int32_t count, bool another, const CommandForm& form, const std::string& what,
                            NumberFields* rows);
    bool executeLine(bool another);
    bool requireMesh(const char* keyword);
    bool executeRun(bool another, bool isVertexRun, const NumberFields& first);
    void noteFaceIndices(const NumberFields& values);
    void storeRunLine(bool isVertexRun, int32_t index, const NumberFields& values);
    bool closeMesh();
    bool executeKey(bool isPosition, const NumberFields& values);
    bool executeColor(const NumberFields& values);
    bool executeName();
    bool executeCount(bool isVertices, const NumberFields& values);
    bool executeMaterial(const NumberFields& values);
    bool executeMatrix(bool another, const NumberFields& first);
    bool executeLens(const NumberFields& values);
    bool executeTimeline();

    const uint8_t* data_;
    size_t size_;
    const std::string& fileName_;
    Scene& scene_;
    std::string_view line_;  // the current line's own bytes, CR included
    size_t position_ = 0;
    int32_t lineNumber_ = 0;
    std::string error_;

    int32_t paletteSize_ = 0;
    int32_t positionKey_ = 0;
    int32_t rotationKey_ = 0;
    bool vertexRunKnown_ = false;
    bool faceRunKnown_ = false;
    int32_t vertexRunLength_ = 0;
    int32_t faceRunLength_ = 0;
    bool meshOpen_ = false;
    Mesh* mesh_ = nullptr;
    MeshCheck check_;
    int32_t meshes_ = 0;
    size_t allocatedElements_ = 0;
    int32_t glowMeshes_ = 0;
    TimelineCheck timeline_;
    std::optional<float> lensNear_;  // the last "c" line's
};

// One line up to its LF, CR included. Also requires the byte after the LF
// to exist, as the end byte or the next line's first byte.
bool SceneLoader::takeLine() {
    if (position_ >= size_) return fail(lineNumber_, "script ends without the end byte 0xFF");
    const void* lf = std::memchr(data_ + position_, '\n', size_ - position_);
    ++lineNumber_;
    if (lf == nullptr) return fail(lineNumber_, "data ends inside a line, without the end byte 0xFF");
    const size_t end = static_cast<size_t>(static_cast<const uint8_t*>(lf) - data_);
    const size_t length = end - position_;
    if (length > static_cast<size_t>(kLineBufferSize))
        return fail(lineNumber_, "line longer than " + std::to_string(kLineBufferSize) + " bytes");
    if (length == 0 || data_[end - 1] != '\r') return fail(lineNumber_, "line ended by a bare LF");
    line_ = std::string_view(reinterpret_cast<const char*>(data_ + position_), length);
    position_ = end + 1;
    if (position_ >= size_) return fail(lineNumber_, "script ends without the end byte 0xFF");
    return true;
}

bool SceneLoader::readForm(const CommandForm& form, NumberFields& values) {
    const auto reason = readNumberFields(line_, form.keyword, form.count, form.kind, values);
    return reason ? fail(lineNumber_, *reason) : true;
}

// The further lines of a run or of the "m" block: taken without a look at
// the end byte, so none may start on it, nor may the main loop afterwards;
// and scanned with the command's pattern, so each must be such a line. Each
// line's values go to the mesh being filled, or into rows when given.
bool SceneLoader::takeFollowingLines(int32_t count, bool another, const CommandForm& form, const std::string& what,
                                      NumberFields* rows) {
    const int32_t startLine = lineNumber_;
    const size_t keywordLength = std::strlen(form.keyword);
    for (int32_t k = 0; k < count; ++k) {
        if (endByteAt(position_) || !another) return fail(startLine, what + " reaches the end of the script");
        if (!takeLine()) return false;
        if (line_.size() <= keywordLength || std::memcmp(line_.data(), form.keyword, keywordLength) != 0 ||
            line_[keywordLength] != ' ')
            return fail(lineNumber_, what + " interrupted by another line");
        NumberFields values;
        if (!readForm(form, values)) return false;
        if (rows != nullptr) {
            rows[k] = values;
        } else {
            const bool isVertexRun = form.keyword[0] == 'v';
            if (!isVertexRun) noteFaceIndices(values);
            storeRunLine(isVertexRun, k + 1, values);
        }
    }
    if (another && endByteAt(position_)) return fail(startLine, what + " reaches the end of the script");
    return true;
}

bool SceneLoader::requireMesh(const char* keyword) {
    if (meshOpen_) return true;
    return fail(lineNumber_, quoted(keyword) + " line before the first \"n\" line");
}

void SceneLoader::noteFaceIndices(const NumberFields& values) {
    for (int i = 0; i < 3; ++i) {
        const int32_t index = static_cast<int32_t>(values.integer[i]);
        if (!check_.anyIndex || index < check_.lowestIndex) {
            check_.lowestIndex = index;
            check_.lowestIndexLine = lineNumber_;
        }
        if (!check_.anyIndex || index > check_.highestIndex) {
            check_.highestIndex = index;
            check_.highestIndexLine = lineNumber_;
        }
        check_.anyIndex = true;
    }
}

// The run's length was checked against the mesh's allocation before its
// first line is stored.
void SceneLoader::storeRunLine(bool isVertexRun, int32_t index, const NumberFields& values) {
    if (isVertexRun) {
        mesh_->setVertex(index, thousandths(values, 0), thousandths(values, 1), thousandths(values, 2));
    } else {
        mesh_->setFace(index, static_cast<int32_t>(values.integer[0]), static_cast<int32_t>(values.integer[1]),
                       static_cast<int32_t>(values.integer[2]));
    }
}

bool SceneLoader::executeRun(bool another, bool isVertexRun, const NumberFields& first) {
    const char* keyword = isVertexRun ? "v" : "i";
    const char* countKeyword = isVertexRun ? "vc" : "ic";
    if (!requireMesh(keyword)) return false;
    if (!(isVertexRun ? vertexRunKnown_ : faceRunKnown_))
        return fail(lineNumber_, quoted(keyword) + " line before any " + quoted(countKeyword) + " line");
    const int32_t length = isVertexRun ? vertexRunLength_ : faceRunLength_;
    const int32_t capacity = isVertexRun ? check_.vertexCount : check_.faceCount;
    if (length <= 0)
        return fail(lineNumber_, quoted(keyword) + " line after " + (isVertexRun ? "a " : "an ") + quoted(countKeyword) +
                                     " count of 0");
    if (length > capacity) {
        return fail(lineNumber_, "run of " + std::to_string(length) + " " + quoted(keyword) + " lines exceeds the mesh's " +
                                     std::to_string(capacity) + (isVertexRun ? " vertices" : " faces"));
    }
    if (isVertexRun) {
        check_.verticesFilled = true;
    } else {
        check_.facesFilled = true;
        noteFaceIndices(first);
    }
    storeRunLine(isVertexRun, 0, first);
    return takeFollowingLines(length - 1, another, isVertexRun ? kVertexForm : kFaceForm,
                              std::string("run of ") + std::to_string(length) + " " + quoted(keyword) + " lines",
                              nullptr);
}

std::optional<SceneLoader::Fault> SceneLoader::indexFault() const {
    if (check_.faceCount <= 0 || !check_.anyIndex) return std::nullopt;
    const std::string vertices = " outside the mesh's " + std::to_string(check_.vertexCount) + " vertices";
    if (check_.lowestIndex < 0)
        return Fault{check_.lowestIndexLine, "vertex index " + std::to_string(check_.lowestIndex) + vertices};
    if (check_.highestIndex >= check_.vertexCount)
        return Fault{check_.highestIndexLine, "vertex index " + std::to_string(check_.highestIndex) + vertices};
    return std::nullopt;
}

// Judges the open mesh as it stands; finalising it is left to the caller,
// once the mesh is known to index only its own vertices.
bool SceneLoader::closeMesh() {
    if (!meshOpen_) return true;
    meshOpen_ = false;
    if (!check_.verticesFilled) {
        return fail(check_.vertexCountLine,
                    "no \"v\" lines fill the mesh's " + std::to_string(check_.vertexCount) + " vertices");
    }
    if (!check_.facesFilled)
        return fail(check_.faceCountLine, "no \"i\" lines fill the mesh's " + std::to_string(check_.faceCount) + " faces");
    if (const auto fault = indexFault()) return fail(fault->line, fault->reason);
    if (mesh_->isGlow()) {
        ++glowMeshes_;
        if (glowMeshes_ > kMaxGlowMeshes)
            return fail(check_.colorLine, "more than " + std::to_string(kMaxGlowMeshes) + " glow meshes");
    }
    return true;
}

bool SceneLoader::executeKey(bool isPosition, const NumberFields& values) {
    int32_t& key = isPosition ? positionKey_ : rotationKey_;
    if (key >= kMaxCameraKeys) {
        return fail(lineNumber_, quoted(isPosition ? "cp" : "cr") + " line for key " + std::to_string(key) +
                                     ", beyond the " + std::to_string(kMaxCameraKeys) + " keys");
    }
    Camera& camera = scene_.camera;
    if (isPosition) {
        camera.setKeyPosition(key, thousandths(values, 0), thousandths(values, 1), thousandths(values, 2));
    } else {
        camera.setKeyRotation(key, thousandths(values, 0), thousandths(values, 1), thousandths(values, 2),
                              thousandths(values, 3));
    }
    ++key;
    return true;
}

bool SceneLoader::executeColor(const NumberFields& values) {
    if (paletteSize_ >= kPaletteCapacity)
        return fail(lineNumber_, "more than " + std::to_string(kPaletteCapacity) + " palette entries");
    scene_.palette[paletteSize_++] = static_cast<PackedColor>(values.integer[0]);
    return true;
}

bool SceneLoader::executeName() {
    if (!closeMesh()) return false;
    if (++meshes_ > kMaxMeshes) return fail(lineNumber_, "more than " + std::to_string(kMaxMeshes) + " meshes");
    const std::vector<std::string_view> fields = fieldsAfterKeyword(line_, 1);
    if (fields.empty()) return fail(lineNumber_, "mesh name missing");
    if (fields.size() > 1) return fail(lineNumber_, "mesh name with a blank");
    // The name ends where a C string would: at white space or a zero byte.
    std::string_view name = fields[0];
    name = name.substr(0, name.find('\0'));
    if (name.size() > static_cast<size_t>(kMaxNameLength))
        return fail(lineNumber_, "mesh name longer than " + std::to_string(kMaxNameLength) + " characters");
    if (mesh_ != nullptr) mesh_->finalize();
    mesh_ = scene_.newMesh();
    char text[kMaxNameLength + 1] = {};
    std::memcpy(text, name.data(), name.size());
    mesh_->setName(text);
    check_ = MeshCheck{};
    meshOpen_ = true;
    return true;
}

bool SceneLoader::executeCount(bool isVertices, const NumberFields& values) {
    if (!requireMesh(isVertices ? "vc" : "ic")) return false;
    const int32_t count = static_cast<int32_t>(values.integer[0]);
    if (count < 0 || count > kMaxMeshElements) {
        return fail(lineNumber_, std::string(isVertices ? "vertex" : "face") + " count " + std::to_string(count) +
                                     " outside 0 to " + std::to_string(kMaxMeshElements));
    }
    // A count line allocates (and clears) its elements even when a later
    // count line replaces them unfilled; a filled element costs a line of
    // about ten bytes, so the counts together stay under the script's size.
    allocatedElements_ += static_cast<size_t>(count);
    if (allocatedElements_ > size_) {
        return fail(lineNumber_, "vertex and face counts add up to more than the script's " + std::to_string(size_) +
                                     " bytes");
    }
    if (isVertices) {
        vertexRunKnown_ = true;
        vertexRunLength_ = count;
        check_.vertexCount = count;
        check_.verticesFilled = count == 0;
        check_.vertexCountLine = lineNumber_;
        mesh_->allocateVertices(count);
    } else {
        faceRunKnown_ = true;
        faceRunLength_ = count;
        check_.faceCount = count;
        check_.facesFilled = count == 0;
        check_.faceCountLine = lineNumber_;
        check_.anyIndex = false;
        mesh_->allocateFaces(count);
    }
    return true;
}

bool SceneLoader::executeMaterial(const NumberFields& values) {
    if (!requireMesh("mr")) return false;
    const int32_t index = static_cast<int32_t>(values.integer[0]);
    if (index < 0 || index >= paletteSize_) {
        return fail(lineNumber_, "palette index " + std::to_string(index) + " outside the palette's " +
                                     std::to_string(paletteSize_) + " entries");
    }
    mesh_->color = scene_.palette[index];
    check_.colorLine = lineNumber_;
    return true;
}

// Four rows in script layout: rotation rows a, b, c and the position d.
bool SceneLoader::executeMatrix(bool another, const NumberFields& first) {
    NumberFields rows[4];
    rows[0] = first;
    if (!takeFollowingLines(3, another, kMatrixRowForm, "\"m\" block", rows + 1)) return false;
    Matrix4 script;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) script[row][column] = thousandths(rows[row], column);
    }
    scene_.camera.view = Camera::scriptToView(script);
    return true;
}

bool SceneLoader::executeLens(const NumberFields& values) {
    const float nearDistance = thousandths(values, 0);
    const float farDistance = thousandths(values, 1);
    const float fieldOfView = thousandths(values, 2);
    if (const auto reason = lensFault(nearDistance, farDistance, fieldOfView)) return fail(lineNumber_, *reason);
    scene_.camera.setLens(nearDistance, farDistance, fieldOfView);
    lensNear_ = nearDistance;
    return true;
}

// The block's keywords are outside the format's table: its first line
// replaces the embedded flight's timeline, the rows after it add to it.
bool SceneLoader::executeTimeline() {
    if (const auto reason = timeline_.check(line_, lineNumber_)) return fail(lineNumber_, *reason);
    const std::string text(line_);
    Timeline& timeline = scene_.timeline;
    switch (text[1]) {
        case 'l': {
            const TimelineFields fields = scanTimelineLengthLine(text.c_str());
            timeline = Timeline{};
            timeline.frameLimit = fields.first;
            timeline.fixedCameraAfter = fields.second;
            break;
        }
        case 'c': {
            const TimelineFields fields = scanClippingLine(text.c_str());
            timeline.clipping.push_back(
                {fields.first, fromThousandths(fields.nearDistance), fromThousandths(fields.farDistance)});
            break;
        }
        case 'f': {
            const TimelineFields fields = scanFlashLine(text.c_str());
            timeline.flashes.push_back({fields.first, fields.second, fields.word});
            break;
        }
        default: timeline.showOverlay = scanOverlayLine(text.c_str()); break;
    }
    return true;
}

bool SceneLoader::executeLine(bool another) {
    const Command command = commandOf(line_);
    NumberFields values;
    if (const CommandForm* form = formOf(command)) {
        if (!readForm(*form, values)) return false;
    }
    switch (command) {
        case Command::Vertex: return executeRun(another, true, values);
        case Command::Face: return executeRun(another, false, values);
        case Command::KeyPosition: return executeKey(true, values);
        case Command::KeyRotation: return executeKey(false, values);
        case Command::Color: return executeColor(values);
        case Command::Name: return executeName();
        case Command::VertexCount: return executeCount(true, values);
        case Command::FaceCount: return executeCount(false, values);
        case Command::Material: return executeMaterial(values);
        case Command::MatrixRow: return executeMatrix(another, values);
        case Command::Lens: return executeLens(values);
        case Command::Timeline: return executeTimeline();
        case Command::PaletteCount:  // read by the format, used by nobody
        case Command::None: return true;
    }
    return true;
}

std::optional<std::string> SceneLoader::run() {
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
    // The camera is built before the last mesh is finalised.
    scene_.camera.buildFrameMatrices();
    if (mesh_ != nullptr) mesh_->finalize();
    return std::nullopt;
}

}  // namespace

std::optional<std::string> parseScene(const uint8_t* data, size_t size, const std::string& fileName, Scene& scene) {
    SceneLoader loader(data, size, fileName, scene);
    std::optional<std::string> refusal = loader.run();
    if (refusal) scene.clear();
    return refusal;
}

}  // namespace glyph
