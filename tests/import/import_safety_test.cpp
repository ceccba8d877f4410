// The importer on hostile and damaged files, through the real program: each
// is refused with one line naming the file and exit status 2, within a time
// bound (a hang fails the test), without reading outside the model's folder
// and without writing anything. The output is never something the user
// would lose: special files, the model and its companions are refused, and
// write failures name the system's reason.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>

#include "hostile_models.h"

namespace import::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Gives each test its own temporary tree: model/ holds the files under test, out/ the outputs, and
// secret.bin and secret.ppm sit one level above model/, where no model may reach.
class ImportSafetyTest : public ::testing::Test {
public:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep folders of different tests and runs apart; a
        // leftover from an earlier run with the same id is removed first.
        dir_ = fs::temp_directory_path() / ("glyph-import-safety-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        folder_ = dir_ / "model";
        fs::create_directories(folder_);
        fs::create_directories(dir_ / "out");
        // A valid buffer and image outside the model's folder: reading them
        // would make an import that works.
        GltfModel secret = plainModel();
        // The marker replaces the first position float, so the secret buffer is a valid scene yet
        // differs from the plain one.
        const float marker = 4242.5f;
        std::memcpy(secret.buffer.data(), &marker, sizeof marker);
        writeBytes(dir_ / "secret.bin", std::string(secret.buffer.begin(), secret.buffer.end()));
        // A valid one-pixel image, so reading it would let an import succeed.
        writeBytes(dir_ / "secret.ppm", "P6 1 1 255\n\x10\x20\x30");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A command line bounded in time, its standard output and error kept.
    int run(const std::string& command) {
        // timeout ends a run that hangs after 60 seconds with a status no case expects, so a hang
        // fails. Output and error go to files in dir_, outside out/, so out/ stays as the tool
        // leaves it.
        const std::string line = "timeout 60 " + command + " >" + (dir_ / "stdout").string() + " 2>" +
                                 (dir_ / "stderr").string();
        const int status = std::system(line.c_str());
        // A run ended by a signal gives -1, which matches no expectation.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int import(const fs::path& input, const fs::path& output, const std::string& prefix = "") {
        // Paths are put in single quotes for the shell; the prefix lets a test run the tool inside
        // another command, as the ulimit test does.
        return run(prefix + std::string(GLYPH_IMPORT_TOOL) + " '" + input.string() + "' -o '" + output.string() + "'");
    }
    // Reads a file under dir_ whole; a file that cannot be opened reads as an empty string.
    std::string text(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // One triangle at z = -5 using material Paint from the named library. With mtl empty no
    // library is written, so the case can put its own file, a FIFO or one outside, under that
    // name.
    fs::path writeObj(const std::string& material, const std::string& mtl) {
        writeBytes(folder_ / "model.obj", "mtllib " + material + "\nusemtl Paint\nv -1 -1 -5\nv 1 -1 -5\nv 0 1 -5\nf 1 2 3\n");
        if (!mtl.empty()) writeBytes(folder_ / material, mtl);
        return folder_ / "model.obj";
    }

    fs::path dir_;
    fs::path folder_;
};

// Overwrites one float of the buffer at a byte offset, one of the k...At offsets or a multiple of
// four past it.
void setFloat(GltfModel& model, size_t at, float value) { std::memcpy(model.buffer.data() + at, &value, sizeof value); }

// An existing file is removed first, since mkfifo fails on a path that exists. A failed ASSERT
// here returns only from this helper, not from the test.
void makeFifo(const fs::path& path) {
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

// A node chain: node i holds node i + 1 (twice when doubled), the last
// holds the mesh; the camera stays a root of its own.
GltfModel nodeChain(int length, bool doubled) {
    // For length 3: node 0 holds 1, node 1 holds 2, node 2 holds the mesh, node 3 is the camera.
    // Doubled, every node names its child twice, so a walk that follows each listing meets
    // 2^(length - 1) paths; at 40 levels that is about 5.5e11.
    GltfModel model = plainModel();
    json nodes = json::array();
    for (int i = 0; i < length; ++i) {
        json node = json::object();
        if (i + 1 < length) node["children"] = doubled ? json{i + 1, i + 1} : json{i + 1};
        else node["mesh"] = 0;
        nodes.push_back(node);
    }
    nodes.push_back({{"name", "Eye"}, {"camera", 0}});
    model.json["nodes"] = nodes;
    // The scene's roots are the chain's head and the camera, now at index length.
    model.json["scenes"][0]["nodes"] = {0, length};
    // The animation must follow the camera to its new index, or it would target a chain node.
    model.json["animations"][0]["channels"][0]["target"]["node"] = length;
    return model;
}

// All three fixture forms must import, so that the refusals below come from the damage and not
// from a broken fixture.
TEST_F(ImportSafetyTest, ThePlainFixtureImports) {
    ASSERT_EQ(import(writeGltf(folder_, "model", plainModel()), dir_ / "out" / "a.txt"), 0) << text("stderr");
    writeBytes(folder_ / "model.glb", glbOf(plainModel()));
    ASSERT_EQ(import(folder_ / "model.glb", dir_ / "out" / "b.txt"), 0) << text("stderr");
    ASSERT_EQ(import(writeObj("paint.mtl", "newmtl Paint\nKd 1 0 0\nmap_Kd tex.ppm\n"), dir_ / "out" / "c.txt"), 0)
        << text("stderr");
}

// make builds a case's files into folder and returns the path handed to the tool; outside is dir_,
// the parent of folder; message is a piece of text the one error line must hold.
struct HostileCase {
    const char* name;
    std::function<fs::path(ImportSafetyTest&, const fs::path& folder, const fs::path& outside)> make;
    const char* message;
};

TEST_F(ImportSafetyTest, HostileModelsAreRefusedWithOneLine) {
    // Starts from the plain model, applies the damage, and writes model.gltf with scene.bin beside
    // it.
    const auto gltf = [](std::function<void(GltfModel&)> damage) {
        return [damage](ImportSafetyTest&, const fs::path& folder, const fs::path&) {
            GltfModel model = plainModel();
            damage(model);
            return writeGltf(folder, "model", model);
        };
    };
    // As gltf, but packs the damaged model into one model.glb, so no scene.bin is written.
    const auto glb = [](std::function<void(GltfModel&)> damage) {
        return [damage](ImportSafetyTest&, const fs::path& folder, const fs::path&) {
            GltfModel model = plainModel();
            damage(model);
            writeBytes(folder / "model.glb", glbOf(model));
            return folder / "model.glb";
        };
    };
    const HostileCase cases[] = {
        {"buffer outside the folder", gltf([](GltfModel& m) { m.json["buffers"][0]["uri"] = "../secret.bin"; }),
         "outside its folder"},
        {"buffer far outside the folder",
         gltf([](GltfModel& m) { m.json["buffers"][0]["uri"] = "../../../../../../../../../../etc/passwd"; }),
         "outside its folder"},
        {"buffer by absolute path",
         [](ImportSafetyTest&, const fs::path& folder, const fs::path& outside) {
             GltfModel model = plainModel();
             model.json["buffers"][0]["uri"] = (outside / "secret.bin").string();
             return writeGltf(folder, "model", model);
         },
         "outside its folder"},
        {"buffer through a link leading out",
         [](ImportSafetyTest&, const fs::path& folder, const fs::path& outside) {
             GltfModel model = plainModel();
             model.json["buffers"][0]["uri"] = "link.bin";
             // The link's name lies inside the folder and its target outside, so only the resolved
             // path shows where it leads.
             fs::create_symlink(outside / "secret.bin", folder / "link.bin");
             return writeGltf(folder, "model", model);
         },
         "outside its folder"},
        {"buffer is a FIFO",
         [](ImportSafetyTest&, const fs::path& folder, const fs::path&) {
             const fs::path model = writeGltf(folder, "model", plainModel());
             // writeGltf has just written scene.bin; it becomes a FIFO with no writer, which a
             // plain open for reading would wait on until the timeout.
             makeFifo(folder / "scene.bin");
             return model;
         },
         "not a regular file"},
        {"mtllib is a FIFO",
         [](ImportSafetyTest& test, const fs::path& folder, const fs::path&) {
             makeFifo(folder / "pipe.mtl");
             return test.writeObj("pipe.mtl", "");
         },
         "not a regular file"},
        {"texture is a FIFO",
         [](ImportSafetyTest& test, const fs::path& folder, const fs::path&) {
             makeFifo(folder / "pipe.ppm");
             return test.writeObj("paint.mtl", "newmtl Paint\nKd 1 1 1\nmap_Kd pipe.ppm\n");
         },
         "not a regular file"},
        {"texture outside the folder",
         [](ImportSafetyTest& test, const fs::path&, const fs::path&) {
             return test.writeObj("paint.mtl", "newmtl Paint\nKd 1 1 1\nmap_Kd ../secret.ppm\n");
         },
         "outside its folder"},
        {"mtllib outside the folder",
         [](ImportSafetyTest& test, const fs::path&, const fs::path& outside) {
             writeBytes(outside / "secret.mtl", "newmtl Paint\nKd 1 0 0\n");
             return test.writeObj("../secret.mtl", "");
         },
         "outside its folder"},
        {"20000 nested nodes",
         [](ImportSafetyTest&, const fs::path& folder, const fs::path&) {
             return writeGltf(folder, "model", nodeChain(20000, false));
         },
         "deeper than"},
        {"a child listed twice at every level",
         [](ImportSafetyTest&, const fs::path& folder, const fs::path&) {
             return writeGltf(folder, "model", nodeChain(40, true));
         },
         "a child more than once"},
        {"nodes in a cycle", gltf([](GltfModel& m) {
             // The two new nodes get indices 2 and 3 and name each other as their child; neither
             // is a scene root.
             m.json["nodes"].push_back({{"children", {3}}});
             m.json["nodes"].push_back({{"children", {2}}});
         }),
         "its own ancestor"},
        {"a sparse accessor without its parts", gltf([](GltfModel& m) { m.json["accessors"][0]["sparse"] = json::object(); }),
         "sparse"},
        {"a sparse index past the accessor", gltf([](GltfModel& m) {
             // The buffer grows from 68 to 84 bytes: index 7 in its two low bytes plus two bytes
             // of padding at 68, then one VEC3 of zeros at 72. Accessor 0 holds 3 elements, so
             // index 7 lies past it.
             const uint16_t index = 7;
             m.buffer.insert(m.buffer.end(), {static_cast<uint8_t>(index), 0, 0, 0});
             m.buffer.resize(m.buffer.size() + 12);
             m.json["buffers"][0]["byteLength"] = m.buffer.size();
             m.json["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 68}, {"byteLength", 4}});
             m.json["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 72}, {"byteLength", 12}});
             m.json["accessors"][0]["sparse"] = {{"count", 1},
                                                 {"indices", {{"bufferView", 3}, {"componentType", 5123}}},
                                                 {"values", {{"bufferView", 4}}}};
         }),
         "sparse index past"},
        {"an accessor past its view", gltf([](GltfModel& m) { m.json["accessors"][0]["count"] = 1000; }),
         "past the end of its buffer view"},
        {"a buffer shorter than it claims", gltf([](GltfModel& m) {
             // The view of 90000 bytes holds exactly 7500 VEC3 floats of 12 bytes, so the accessor
             // fits its view and only the buffer's claim is false.
             m.json["buffers"][0]["byteLength"] = 100000;
             m.json["bufferViews"][0]["byteLength"] = 90000;
             m.json["accessors"][0]["count"] = 7500;
         }),
         "claims 100000 bytes and holds 68"},
        {"200 million vertices of zeros in a small binary file", glb([](GltfModel& m) {
             // The new accessor, index 3, has no buffer view, so its 200 million VEC3 elements,
             // 2.4e9 bytes, come from no bytes of the file at all.
             m.json["accessors"].push_back({{"componentType", 5126}, {"count", 200000000}, {"type", "VEC3"}});
             m.json["meshes"][0]["primitives"][0]["attributes"]["NORMAL"] = 3;
         }),
         "count outside"},
        {"zero accessors adding up", glb([](GltfModel& m) {
             // Each accessor is 3e6 x 12 = 36e6 bytes, which alone may pass; the hundred together
             // come to 3.6e9 bytes, and that sum is what must be refused.
             for (int i = 0; i < 100; ++i) {
                 m.json["accessors"].push_back({{"componentType", 5126}, {"count", 3000000}, {"type", "VEC3"}});
                 m.json["meshes"][0]["primitives"].push_back({{"attributes", {{"POSITION", 3 + i}}}});
             }
         }),
         "add up to too many bytes"},
        {"one accessor placed by thousands of primitives", gltf([](GltfModel& m) {
             // Accessor 0 now covers a million VEC3 floats in a 12 MB view at offset 68. The first
             // primitive is copied 80 times, so 81 primitives place the same million vertices, 81
             // million in all.
             m.json["accessors"][0]["bufferView"] = 3;
             m.json["accessors"][0]["count"] = 1000000;
             // The added 12 MB are zeros, and writeGltf writes them to scene.bin as well.
             m.buffer.resize(68 + 12000000);
             m.json["buffers"][0]["byteLength"] = m.buffer.size();
             m.json["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 68}, {"byteLength", 12000000}});
             for (int i = 0; i < 80; ++i) m.json["meshes"][0]["primitives"].push_back(m.json["meshes"][0]["primitives"][0]);
         }),
         "elements, more than"},
        {"JSON nested 100000 deep",
         [](ImportSafetyTest&, const fs::path& folder, const fs::path&) {
             // writeGltf leaves scene.bin beside the model; model.gltf is then overwritten with
             // the same JSON plus an "extras" member of 100000 nested arrays, inserted just after
             // the opening brace.
             const GltfModel model = plainModel();
             writeGltf(folder, "model", model);
             std::string text = model.json.dump();
             text.insert(1, "\"extras\":" + std::string(100000, '[') + std::string(100000, ']') + ",");
             writeBytes(folder / "model.gltf", text);
             return folder / "model.gltf";
         },
         "nested deeper than"},
        {"a texture declaring 18900 x 18900 pixels",
         [](ImportSafetyTest&, const fs::path& folder, const fs::path&) {
             // The image declares 18900 x 18900 pixels, about 1.07e9 bytes as 8-bit RGB, while the
             // file holds only its header and 1 MiB of zeros.
             GltfModel model = plainModel();
             model.json["images"] = {{{"uri", "big.png"}}};
             model.json["textures"] = {{{"source", 0}}};
             model.json["materials"] = {{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}};
             model.json["meshes"][0]["primitives"][0]["material"] = 0;
             writeBytes(folder / "big.png", pngHeader(18900, 18900) + std::string(1 << 20, '\0'));
             return writeGltf(folder, "model", model);
         },
         "18900 x 18900 pixels"},
        {"a camera key that is not a number",
         gltf([](GltfModel& m) { setFloat(m, kTranslationsAt + 12, std::numeric_limits<float>::quiet_NaN()); }),
         "not a finite number at frame"},
        {"an infinite vertex", gltf([](GltfModel& m) { setFloat(m, kPositionsAt, std::numeric_limits<float>::infinity()); }),
         "vertex that is not a finite number"},
        {"a field of view of 1e-30", gltf([](GltfModel& m) { m.json["cameras"][0]["perspective"]["yfov"] = 1e-30; }),
         "field of view"},
        {"a field of view past 180 degrees", gltf([](GltfModel& m) { m.json["cameras"][0]["perspective"]["yfov"] = 3.2; }),
         "field of view"},
        {"a near distance of 1e-30", gltf([](GltfModel& m) { m.json["cameras"][0]["perspective"]["znear"] = 1e-30; }),
         "near distance"},
        {"glTF 1.0", gltf([](GltfModel& m) { m.json["asset"]["version"] = "1.0"; }), "only 2.x is read"},
        {"a truncated binary file",
         [](ImportSafetyTest&, const fs::path& folder, const fs::path&) {
             // Half the file keeps the header, whose total length now claims more bytes than
             // remain.
             const std::string whole = glbOf(plainModel());
             writeBytes(folder / "model.glb", whole.substr(0, whole.size() / 2));
             return folder / "model.glb";
         },
         "not a readable glTF binary file"},
        {"polygons of 10000 corners",
         [](ImportSafetyTest&, const fs::path& folder, const fs::path&) {
             // Ten thousand vertices on a star whose radius alternates between 1 and 1.3, and one
             // face naming all of them, written three times; OBJ counts vertices from 1, hence i +
             // 1.
             std::string obj, face = "f";
             for (int i = 0; i < 10000; ++i) {
                 const double angle = 2.0 * M_PI * i / 10000.0, radius = i % 2 == 0 ? 1.0 : 1.3;
                 obj += "v " + std::to_string(radius * std::cos(angle)) + " " + std::to_string(radius * std::sin(angle)) + " 0\n";
                 face += " " + std::to_string(i + 1);
             }
             writeBytes(folder / "model.obj", obj + face + "\n" + face + "\n" + face + "\n");
             return folder / "model.obj";
         },
         "too many corners"},
        {"COLLADA nested 100000 deep",
         [](ImportSafetyTest&, const fs::path& folder, const fs::path&) {
             // 100000 nested node elements inside one visual scene.
             std::string nodes;
             for (int i = 0; i < 100000; ++i) nodes += "<node>";
             for (int i = 0; i < 100000; ++i) nodes += "</node>";
             writeBytes(folder / "model.dae",
                        "<?xml version=\"1.0\"?>\n<COLLADA version=\"1.4.1\"><library_visual_scenes><visual_scene id=\"s\">" +
                            nodes + "</visual_scene></library_visual_scenes></COLLADA>\n");
             return folder / "model.dae";
         },
         "nested deeper than"},
        {"text FBX nested 100000 deep",
         [](ImportSafetyTest&, const fs::path& folder, const fs::path&) {
             // Objects plus 100000 opened "A: {" scopes, closed by 100001 braces.
             std::string scopes;
             for (int i = 0; i < 100000; ++i) scopes += "A: {\n";
             writeBytes(folder / "model.fbx", "; FBX 7.4.0 project file\nObjects:  {\n" + scopes + std::string(100001, '}') + "\n");
             return folder / "model.fbx";
         },
         "nested deeper than"},
        {"an OBJ that is not one",
         [](ImportSafetyTest&, const fs::path& folder, const fs::path&) {
             // Ten bytes, three control bytes then "garbage"; only the file's name and colon are
             // expected, not a particular reason.
             writeBytes(folder / "model.obj", std::string("\x00\x01\x02garbage", 10));
             return folder / "model.obj";
         },
         "model.obj: "},
    };
    // Each case starts from an empty model folder, so the FIFOs, links and files one case leaves
    // cannot sway the next.
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        const fs::path model = c.make(*this, folder_, dir_);
        const fs::path out = dir_ / "out" / "script.txt";
        // Status 2 is the refusal of a model; outputs refused in the tests below give 1.
        EXPECT_EQ(import(model, out), 2);
        const std::string err = text("stderr");
        // rfind at position 0 returns 0 only when the error begins with the model's path and ": ".
        EXPECT_EQ(err.rfind(model.string() + ": ", 0), 0u) << err;
        // A single newline means a single line, and that line ends the output.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(text("stdout"), "");
        // out/ must stay empty, so not even a partial or empty script.txt is left.
        EXPECT_TRUE(fs::is_empty(dir_ / "out")) << "left behind in " << out.parent_path();
    }
}

TEST_F(ImportSafetyTest, AnOutputThatWouldDestroySomethingIsRefused) {
    const fs::path model = writeGltf(folder_, "model", plainModel());
    // Kept to show afterwards that refusing the model as its own output left it unchanged.
    const std::string modelBytes = text("model/model.gltf");
    const fs::path fifo = dir_ / "out" / "fifo";
    makeFifo(fifo);
    fs::create_directories(dir_ / "out" / "folder");
    // Writing through this link would change secret.bin, whose size is checked after the runs.
    fs::create_symlink(dir_ / "secret.bin", dir_ / "out" / "link");
    struct Case {
        fs::path output;
        const char* message;
    };
    const Case cases[] = {
        {model, "is the input model"},
        {folder_ / "scene.bin", "is a file the model was read from"},
        {fifo, "is a FIFO, not a regular file"},
        {dir_ / "out" / "folder", "is a folder, not a regular file"},
        {dir_ / "out" / "link", "is a symbolic link, not a regular file"},
        {dir_ / "missing" / "script.txt", "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(import(model, c.output), 1);
        const std::string err = text("stderr");
        // The whole error output must be the output path, a colon, the message and one newline.
        EXPECT_EQ(err, c.output.string() + ": " + c.message + "\n");
    }
    EXPECT_EQ(text("model/model.gltf"), modelBytes);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(dir_ / "out" / "link"));
    // secret.bin still holds its 68 bytes, so nothing was written through the link.
    EXPECT_EQ(fs::file_size(dir_ / "secret.bin"), 68u);
    // Only what the refused runs were given is left in the output folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "out"), fs::directory_iterator()), 3);
}

TEST_F(ImportSafetyTest, AWriteFailureNamesTheSystemsReasonAndLeavesNothing) {
    const fs::path model = writeGltf(folder_, "model", plainModel());
    const fs::path out = dir_ / "out" / "script.txt";
    writeBytes(out, "an older script\n");
    // A file-size limit of one 512-byte block: the script does not fit.
    EXPECT_EQ(import(model, out, "sh -c 'ulimit -f 1; exec \"$0\" \"$@\"' "), 1);
    EXPECT_EQ(text("stderr"), out.string() + ": File too large\n");
    // The older script survives the failed write, and it is the only entry in out/, so no partial
    // output remains beside it.
    EXPECT_EQ(text("out/script.txt"), "an older script\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "out"), fs::directory_iterator()), 1);
    EXPECT_EQ(import(model, out), 0) << text("stderr");  // a regular file is replaced
    EXPECT_NE(text("out/script.txt"), "an older script\n");
}

}  // namespace
}  // namespace import::testing
