// Reads a model file through Assimp into a SourceModel.
#pragma once

#include <optional>
#include <string>

#include "source_model.h"

namespace import {

struct ReadRequest {
    std::string path;
    std::string cameraName;  // empty: the first camera
};

// The reason the file cannot be imported, or nothing.
std::optional<std::string> readModel(const ReadRequest& request, SourceModel& model);

}  // namespace import
