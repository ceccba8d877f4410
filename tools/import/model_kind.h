// The kind of model a file is, named from its extension, for messages.
#pragma once

#include <string>

namespace import {

// "not a readable glTF binary file" and the like.
std::string notReadable(const std::string& path);

}  // namespace import
