// Fuzz target: any bytes as a model file (binary glTF, glTF or OBJ, told
// apart by their first bytes) in a folder of its own, read by the importer
// through its confined IO system. Beside the model lie a buffer, a texture,
// a material library and a FIFO; outside its folder lies a buffer it must
// never read. What is accepted must be finite, its faces must index their
// own vertices, and no file read may be the one outside.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "gltf_camera.h"
#include "model_reader.h"

namespace {

namespace fs = std::filesystem;

fs::path fuzzRoot() { return fs::temp_directory_path() / ("glyph-import-fuzz-" + std::to_string(::getpid())); }

struct Folder {
    fs::path model;  // the folder the model is written to
    std::pair<uint64_t, uint64_t> outside{};
};

void write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One triangle at z = -5 and two camera keys, the buffer the seed glTF
// files name as scene.bin.
std::string sceneBuffer() {
    const float floats[] = {-10, -10, -5, 10, -10, -5, 0, 10, -5, 0, 1, 0, 0, 0, 0, 0, 1};
    return std::string(reinterpret_cast<const char*>(floats), sizeof floats);
}

const Folder& folder() {
    static const Folder made = [] {
        Folder f;
        const fs::path root = fuzzRoot();
        f.model = root / "model";
        fs::create_directories(f.model / "sub");
        write(f.model / "scene.bin", sceneBuffer());
        write(f.model / "sub" / "scene.bin", sceneBuffer());
        write(f.model / "tex.ppm", "P6 2 1 255\n\xff\x00\x00\x00\x00\xff");
        write(f.model / "paint.mtl", "newmtl Paint\nKd 1 0.5 0\nmap_Kd tex.ppm\n");
        ::mkfifo((f.model / "pipe").c_str(), 0600);
        write(root / "scene.bin", sceneBuffer());
        struct stat info {};
        if (::stat((root / "scene.bin").c_str(), &info) == 0) f.outside = {info.st_dev, info.st_ino};
        std::atexit([] {
            std::error_code error;
            fs::remove_all(fuzzRoot(), error);
        });
        return f;
    }();
    return made;
}

bool finite(const import::Point& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

// Assimp's readers leak what they had built when they give up on a bad file.
extern "C" const char* __lsan_default_suppressions() { return "leak:libassimp.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Folder& f = folder();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string name = "model.obj";
    if (bytes.compare(0, 4, "glTF") == 0) {
        name = "model.glb";
    } else {
        const size_t first = bytes.find_first_not_of(" \t\r\n");
        if (first != std::string::npos && bytes[first] == '{') name = "model.gltf";
    }
    const fs::path path = f.model / name;
    write(path, bytes);
    import::SourceModel model;
    const bool accepted = !import::readModel({path.string(), ""}, model).has_value();
    // The view check reads an accepted glTF camera a second time, from the
    // file's own JSON and buffers: outside input too. Non-finite poses are
    // the check's to refuse; here only crashes and leaks count.
    if (accepted && model.gltf && model.camera.present) {
        import::GltfCameraPath camera;
        (void)import::readGltfCamera(path.string(), model.camera.name, 50, camera);
    }
    fs::remove(path);
    for (const auto& file : model.filesRead)
        if (file == f.outside) std::abort();
    if (!accepted) return 0;
    for (const import::SourceMesh& mesh : model.meshes) {
        for (const import::Point& v : mesh.vertices)
            if (!finite(v)) std::abort();
        for (const auto& face : mesh.faces)
            for (uint32_t v : face)
                if (v >= mesh.vertices.size()) std::abort();
    }
    for (const import::KeyPose& key : model.camera.keys)
        if (!finite(key.position) || !finite(key.basis.back)) std::abort();
    return 0;
}
