// The importer's command line.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace import {

struct ImportOptions {
    std::string input;
    std::string output;
    std::string cameraName;
    std::vector<std::pair<int32_t, int32_t>> flashes;
    int32_t stillSeconds = 10;
    double maxViewError = 0.5;  // picture pixels
    bool help = false;
    bool version = false;
};

// The options, or an error message in error.
ImportOptions parseImportOptions(const std::vector<std::string>& args, std::string& error);

const char* importUsage();

}  // namespace import
