// Assimp's XML readers (COLLADA and others) and its ASCII FBX reader recurse
// once per level of element or brace nesting; a file nested a million deep
// overflows even the reading thread's large stack. Such files are measured
// before Assimp sees them.
#pragma once

#include <optional>
#include <string>

#include "confined_io.h"

namespace import {

constexpr int kMaxTextNesting = 1024;

// For a file that opens like XML, or an FBX file in text form, the reason
// its nesting is too deep, or nothing.
std::optional<std::string> checkTextNesting(const std::string& path, ConfinedIOSystem& io);

}  // namespace import
