// The only way the importer reads files: Assimp, the glTF check and the
// texture reader all open through this, so nothing outside the model's own
// folder (and its subfolders) is ever read, and nothing that is not a
// regular file is ever opened in a way that could block or touch a device.
#pragma once

#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace import {

// The largest file the importer reads, model or companion.
constexpr uint64_t kMaxFileBytes = uint64_t{1} << 30;

class ConfinedIOSystem : public Assimp::IOSystem {
public:
    // modelPath: the file the user named; its folder is the confinement.
    explicit ConfinedIOSystem(const std::string& modelPath);

    bool Exists(const char* path) const override;
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* path, const char* mode = "rb") override;
    void Close(Assimp::IOStream* stream) override;

    // A whole file into memory, or false (a refusal is recorded when the
    // reason is the confinement or the size).
    bool readAll(const std::string& path, std::vector<uint8_t>& bytes);

    // The first reference the confinement refused, as one line; it makes the
    // whole import fail even where the reader would have gone on without it.
    const std::optional<std::string>& refusal() const { return refusal_; }
    void refuse(const std::string& reason) const;

    // The files opened so far, as device and inode, so that the output can
    // be kept from replacing any of them.
    const std::vector<std::pair<uint64_t, uint64_t>>& opened() const { return opened_; }

private:
    enum class Verdict { Allowed, Missing, Refused };
    Verdict judge(const std::string& path, std::string& resolved) const;
    // An open descriptor on a regular file, or -1.
    int openChecked(const std::string& path, uint64_t& size);

    std::string root_;       // the model's folder, canonical, with a trailing '/'
    std::string modelFile_;  // the model itself, canonical
    mutable std::optional<std::string> refusal_;
    std::vector<std::pair<uint64_t, uint64_t>> opened_;
};

}  // namespace import
