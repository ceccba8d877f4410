// Assimp does the parsing; here the scene graph is walked without recursion,
// node transforms are applied to the triangles, materials become colours and
// the camera node's animation is sampled frame by frame.
#include "model_reader.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <assimp/Importer.hpp>
#include <cmath>
#include <filesystem>
#include <map>
#include <new>

#include "assimp_scene_check.h"
#include "confined_io.h"
#include "gltf_check.h"
#include "large_stack.h"
#include "model_check.h"
#include "model_kind.h"
#include "nesting_check.h"
#include "texture_mean.h"

#include "tools/render/progress_line.h"

namespace import {

namespace {

Point pointOf(const aiVector3D& v) { return {v.x, v.y, v.z}; }

uint8_t channel(double value) {
    const double clamped = std::clamp(value, 0.0, 1.0);
    return static_cast<uint8_t>(std::lround(clamped * 255.0));
}

struct MaterialColour {
    Rgb base;
    Rgb emissive;
    bool glow = false;
};

MaterialColour materialColour(const aiScene& scene, const aiMaterial& material, const std::string& modelPath,
                              ConfinedIOSystem& io, SourceModel& model) {
    MaterialColour colour;
    aiColor4D base(0.8f, 0.8f, 0.8f, 1.0f);
    if (material.Get(AI_MATKEY_BASE_COLOR, base) != AI_SUCCESS) material.Get(AI_MATKEY_COLOR_DIFFUSE, base);
    colour.base = {base.r, base.g, base.b};
    aiColor3D emissive(0.0f, 0.0f, 0.0f);
    if (material.Get(AI_MATKEY_COLOR_EMISSIVE, emissive) == AI_SUCCESS &&
        std::max({emissive.r, emissive.g, emissive.b}) > 0.0f) {
        colour.glow = true;
        colour.emissive = {emissive.r, emissive.g, emissive.b};
    }
    aiString texture;
    const bool hasTexture = material.GetTexture(aiTextureType_BASE_COLOR, 0, &texture) == AI_SUCCESS ||
                            material.GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS;
    if (hasTexture) {
        const std::string name = material.GetName().C_Str();
        Rgb mean;
        if (textureMean(scene, io, modelPath, texture, mean)) {
            colour.base = {colour.base.r * mean.r, colour.base.g * mean.g, colour.base.b * mean.b};
            model.averagedTextures.push_back(name);
        } else {
            model.unreadTextures.push_back(name);
        }
    }
    return colour;
}

// Every node's transform to the root, walked with an explicit stack so that a
// deep hierarchy cannot exhaust the call stack.
void placeMeshes(const aiScene& scene, const aiMatrix4x4& upright, const std::vector<MaterialColour>& colours,
                 SourceModel& model) {
    std::vector<std::pair<const aiNode*, aiMatrix4x4>> pending{{scene.mRootNode, upright * scene.mRootNode->mTransformation}};
    while (!pending.empty()) {
        const auto [node, global] = pending.back();
        pending.pop_back();
        for (unsigned c = 0; c < node->mNumChildren; ++c)
            pending.push_back({node->mChildren[c], global * node->mChildren[c]->mTransformation});
        for (unsigned m = 0; m < node->mNumMeshes; ++m) {
            const aiMesh& source = *scene.mMeshes[node->mMeshes[m]];
            if (!(source.mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) continue;
            SourceMesh mesh;
            mesh.name = source.mName.length > 0 ? source.mName.C_Str() : node->mName.C_Str();
            mesh.vertices.reserve(source.mNumVertices);
            for (unsigned v = 0; v < source.mNumVertices; ++v) mesh.vertices.push_back(pointOf(global * source.mVertices[v]));
            for (unsigned f = 0; f < source.mNumFaces; ++f) {
                const aiFace& face = source.mFaces[f];
                if (face.mNumIndices != 3) continue;
                const std::array<uint32_t, 3> t = {face.mIndices[0], face.mIndices[1], face.mIndices[2]};
                const Point normal = flightkit::crossProduct(mesh.vertices[t[1]] - mesh.vertices[t[0]],
                                                             mesh.vertices[t[2]] - mesh.vertices[t[0]]);
                if (!(flightkit::length(normal) > 0.0)) continue;  // degenerate
                mesh.faces.push_back(t);
            }
            if (mesh.faces.empty()) continue;
            const MaterialColour& colour = colours[source.mMaterialIndex < colours.size() ? source.mMaterialIndex : 0];
            Rgb rgb = colour.glow ? colour.emissive : colour.base;
            if (!colour.glow && source.HasVertexColors(0)) {
                Rgb sum;
                for (unsigned v = 0; v < source.mNumVertices; ++v) {
                    sum.r += source.mColors[0][v].r;
                    sum.g += source.mColors[0][v].g;
                    sum.b += source.mColors[0][v].b;
                }
                const double n = source.mNumVertices;
                rgb = {rgb.r * sum.r / n, rgb.g * sum.g / n, rgb.b * sum.b / n};
            }
            mesh.rgb = {channel(rgb.r), channel(rgb.g), channel(rgb.b)};
            mesh.glow = colour.glow;
            model.triangleCount += mesh.faces.size();
            model.meshes.push_back(std::move(mesh));
        }
    }
}

// The key at or before a time, searched onward from the last answer: the
// frames are sampled in increasing time, so a whole flight walks each key
// list once instead of from its start on every frame.
template <typename Key>
size_t keyBefore(const Key* keys, unsigned count, double time, size_t& cursor) {
    if (cursor >= count || keys[cursor].mTime > time) cursor = 0;
    while (cursor + 1 < count && keys[cursor + 1].mTime <= time) ++cursor;
    return cursor;
}

// How far the time lies from key i toward the next key, 0 to 1; false at
// the last key or when the time is not past key i, where key i holds.
template <typename Key>
bool fractionToNext(const Key* keys, size_t count, size_t i, double time, float& fraction) {
    if (i + 1 >= count || !(time > keys[i].mTime)) return false;
    const double span = keys[i + 1].mTime - keys[i].mTime;
    fraction = static_cast<float>(std::clamp((time - keys[i].mTime) / span, 0.0, 1.0));
    return true;
}

struct ChannelCursor {
    const aiNodeAnim* channel = nullptr;
    size_t position = 0, rotation = 0, scaling = 0;
};

// A node's local transform at a time, from its animation channel.
aiMatrix4x4 animatedLocal(ChannelCursor& cursor, double time) {
    const aiNodeAnim& channel = *cursor.channel;
    aiVector3D position(0.0f), scaling(1.0f);
    aiQuaternion rotation;
    if (channel.mNumPositionKeys > 0) {
        const size_t i = keyBefore(channel.mPositionKeys, channel.mNumPositionKeys, time, cursor.position);
        position = channel.mPositionKeys[i].mValue;
        if (float f = 0.0f; fractionToNext(channel.mPositionKeys, channel.mNumPositionKeys, i, time, f))
            position += (channel.mPositionKeys[i + 1].mValue - position) * f;
    }
    if (channel.mNumRotationKeys > 0) {
        const size_t i = keyBefore(channel.mRotationKeys, channel.mNumRotationKeys, time, cursor.rotation);
        rotation = channel.mRotationKeys[i].mValue;
        if (float f = 0.0f; fractionToNext(channel.mRotationKeys, channel.mNumRotationKeys, i, time, f)) {
            aiQuaternion::Interpolate(rotation, channel.mRotationKeys[i].mValue, channel.mRotationKeys[i + 1].mValue, f);
            rotation.Normalize();
        }
    }
    if (channel.mNumScalingKeys > 0) {
        const size_t i = keyBefore(channel.mScalingKeys, channel.mNumScalingKeys, time, cursor.scaling);
        scaling = channel.mScalingKeys[i].mValue;
        if (float f = 0.0f; fractionToNext(channel.mScalingKeys, channel.mNumScalingKeys, i, time, f))
            scaling += (channel.mScalingKeys[i + 1].mValue - scaling) * f;
    }
    return aiMatrix4x4(scaling, rotation, position);
}

// The animation that moves the camera node or one of its ancestors.
const aiAnimation* cameraAnimation(const aiScene& scene, const std::vector<const aiNode*>& chain) {
    for (unsigned a = 0; a < scene.mNumAnimations; ++a) {
        const aiAnimation& animation = *scene.mAnimations[a];
        for (unsigned c = 0; c < animation.mNumChannels; ++c)
            for (const aiNode* node : chain)
                if (animation.mChannels[c]->mNodeName == node->mName) return &animation;
    }
    return nullptr;
}

NodeMatrix nodeMatrixOf(const aiMatrix4x4& m) {
    return {m.a1, m.a2, m.a3, m.a4, m.b1, m.b2, m.b3, m.b4, m.c1, m.c2, m.c3, m.c4, m.d1, m.d2, m.d3, m.d4};
}

KeyPose poseOf(const aiCamera& camera, const aiMatrix4x4& global, bool atNodeOrigin) {
    aiMatrix3x3 turn(global);
    const Point eye = pointOf(global * (atNodeOrigin ? aiVector3D(0.0f) : camera.mPosition));
    const Point look = flightkit::unitVector(pointOf(turn * camera.mLookAt));
    const Point up = pointOf(turn * camera.mUp);
    const Point back = look * -1.0;
    const Point right = flightkit::unitVector(flightkit::crossProduct(up, back));
    return {eye, {right, flightkit::crossProduct(back, right), back}};
}

std::string cameraList(const std::vector<std::string>& names) {
    if (names.empty()) return "the file has no camera";
    std::string list = "the file's cameras: ";
    for (size_t i = 0; i < names.size(); ++i) list += (i > 0 ? ", " : "") + names[i];
    return list;
}

// Progress on a terminal for flights long enough to keep the user waiting.
constexpr int32_t kProgressFrames = 5000;

std::optional<std::string> sampleCamera(const aiScene& scene, const aiMatrix4x4& upright, bool gltf,
                                        const std::string& wanted, SourceModel& model) {
    SourceCamera& out = model.camera;
    const aiCamera* camera = nullptr;
    for (unsigned i = 0; i < scene.mNumCameras; ++i) {
        model.cameraNames.push_back(scene.mCameras[i]->mName.C_Str());
        if (camera == nullptr && (wanted.empty() || wanted == scene.mCameras[i]->mName.C_Str())) camera = scene.mCameras[i];
    }
    if (camera == nullptr) {
        if (!wanted.empty()) return "no camera named " + wanted + "; " + cameraList(model.cameraNames);
        return std::nullopt;
    }
    const aiNode* node = scene.mRootNode->FindNode(camera->mName);
    if (node == nullptr) return "camera " + std::string(camera->mName.C_Str()) + " is in no node";
    std::vector<const aiNode*> chain;  // the camera's node first, the root last
    for (const aiNode* n = node; n != nullptr; n = n->mParent) chain.push_back(n);

    out.present = true;
    out.name = camera->mName.C_Str();
    // Assimp's glTF reader stores the vertical angle times the aspect in
    // the horizontal field, and copies the node's translation into the
    // camera's position, which the node transform applies already. Its
    // COLLADA and FBX readers store the whole horizontal angle (not the
    // half its documentation names) and a position in the node.
    const double aspect = camera->mAspect > 0.0f ? camera->mAspect : 1.0;
    out.verticalFov = gltf ? camera->mHorizontalFOV / aspect
                           : 2.0 * std::atan(std::tan(camera->mHorizontalFOV / 2.0) / aspect);
    out.nearDistance = camera->mClipPlaneNear;
    out.farDistance = camera->mClipPlaneFar;
    out.localPosition = gltf ? Point{} : pointOf(camera->mPosition);
    out.localLook = pointOf(camera->mLookAt);
    out.localUp = pointOf(camera->mUp);

    const aiAnimation* animation = cameraAnimation(scene, chain);
    std::map<std::string, ChannelCursor> channels;
    double seconds = 0.0, ticksPerSecond = 25.0;
    if (animation != nullptr) {
        ticksPerSecond = animation->mTicksPerSecond > 0.0 ? animation->mTicksPerSecond : 25.0;
        seconds = animation->mDuration / ticksPerSecond;
        for (unsigned c = 0; c < animation->mNumChannels; ++c)
            channels[animation->mChannels[c]->mNodeName.C_Str()].channel = animation->mChannels[c];
    }
    if (!(seconds >= 0.0) || seconds > 3600.0) return "camera animation longer than an hour";
    const int32_t frames = static_cast<int32_t>(std::floor(seconds * kFramesPerSecond + 1e-6)) + 1;
    std::vector<ChannelCursor*> chainChannels;  // root first
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const auto found = channels.find((*it)->mName.C_Str());
        chainChannels.push_back(found != channels.end() ? &found->second : nullptr);
    }
    glyph::tools::ProgressLine progress(frames, frames >= kProgressFrames && glyph::tools::ProgressLine::wanted());
    out.keys.reserve(static_cast<size_t>(frames));
    out.nodeFrames.reserve(static_cast<size_t>(frames));
    for (int32_t frame = 0; frame < frames; ++frame) {
        const double ticks = static_cast<double>(frame) / kFramesPerSecond * ticksPerSecond;
        aiMatrix4x4 global = upright;
        for (size_t n = 0; n < chainChannels.size(); ++n) {
            const aiNode* link = chain[chain.size() - 1 - n];
            global = global * (chainChannels[n] != nullptr ? animatedLocal(*chainChannels[n], ticks) : link->mTransformation);
        }
        out.keys.push_back(poseOf(*camera, global, gltf));
        out.nodeFrames.push_back(nodeMatrixOf(global));
        progress.update(frame + 1);
    }
    progress.finish();
    return std::nullopt;
}

// A rotation that turns the file's up axis to +y. Assimp turns COLLADA's
// up axis itself; FBX states its axes in metadata and is read as written;
// glTF and OBJ are y-up by definition.
aiMatrix4x4 uprightOf(const aiScene& scene, bool fbx) {
    int32_t axis = 1, sign = 1;
    if (fbx && scene.mMetaData != nullptr) {
        scene.mMetaData->Get("UpAxis", axis);
        scene.mMetaData->Get("UpAxisSign", sign);
    }
    const float s = sign < 0 ? -1.0f : 1.0f;
    switch (axis) {
        case 0:  // x up: turn about z
            return aiMatrix4x4(0, -s, 0, 0, s, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
        case 2:  // z up: turn about x
            return aiMatrix4x4(1, 0, 0, 0, 0, 0, s, 0, 0, -s, 0, 0, 0, 0, 0, 1);
        default:
            return sign < 0 ? aiMatrix4x4(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1) : aiMatrix4x4();
    }
}

const char* const kOutOfMemory = "needs more memory than the importer allows";

// Every file goes through the confined IO system; glTF files, and XML or text
// FBX files' nesting, are checked before Assimp reads them, and what Assimp
// built is bounded before it is walked.
std::optional<std::string> readConfined(const ReadRequest& request, SourceModel& model) {
    auto* io = new ConfinedIOSystem(request.path);
    Assimp::Importer importer;
    importer.SetIOHandler(io);  // the importer owns it
    if (const auto reason = checkIfGltf(request.path, *io)) return reason;
    if (const auto reason = checkTextNesting(request.path, *io)) return reason;
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    // Polygons are cut into triangles only once their corners are counted:
    // the cutting takes time that grows with the square of a polygon's corners.
    const aiScene* scene = importer.ReadFile(request.path, aiProcess_ValidateDataStructure);
    if (io->refusal()) return io->refusal();
    if (scene != nullptr && scene->mRootNode != nullptr) {
        if (const auto reason = checkPolygons(*scene)) return reason;
        scene = importer.ApplyPostProcessing(aiProcess_Triangulate | aiProcess_SortByPType);
    }
    if (scene == nullptr || scene->mRootNode == nullptr) {
        // Assimp turns every exception into its error text, running out of memory included.
        if (std::string(importer.GetErrorString()).find("bad_alloc") != std::string::npos) return kOutOfMemory;
        return notReadable(request.path);
    }
    if (const auto reason = checkAssimpScene(*scene)) return reason;
    std::vector<MaterialColour> colours;
    for (unsigned m = 0; m < scene->mNumMaterials; ++m)
        colours.push_back(materialColour(*scene, *scene->mMaterials[m], request.path, *io, model));
    if (io->refusal()) return io->refusal();
    if (colours.empty()) colours.push_back(MaterialColour{{0.8, 0.8, 0.8}, {}, false});
    std::string extension = std::filesystem::path(request.path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    model.gltf = extension == ".gltf" || extension == ".glb";
    const aiMatrix4x4 upright = uprightOf(*scene, extension == ".fbx");
    placeMeshes(*scene, upright, colours, model);
    if (model.triangleCount == 0) return "no triangles";
    if (const auto reason = sampleCamera(*scene, upright, model.gltf, request.cameraName, model)) return reason;
    model.filesRead = io->opened();
    return checkSourceModel(model);
}

}  // namespace

std::optional<std::string> readModel(const ReadRequest& request, SourceModel& model) {
    std::error_code error;
    if (!std::filesystem::exists(request.path, error)) return "no such file";
    if (!std::filesystem::is_regular_file(request.path, error)) return "not a regular file";
    std::optional<std::string> reason;
    runOnLargeStack([&] {
        try {
            reason = readConfined(request, model);
        } catch (const std::bad_alloc&) {
            reason = kOutOfMemory;
        } catch (...) {
            reason = notReadable(request.path);
        }
    });
    return reason;
}

}  // namespace import
