// A scene script built a line at a time: each line formatted printf-style
// (at most 159 characters) and ended with CR LF, as the player's scripts are.
#pragma once

#include <cstdio>
#include <string>
#include <utility>

namespace flightkit {

class ScriptLines {
public:
    template <typename... Args>
    void add(const char* format, Args... args) {
        char line[160];
        std::snprintf(line, sizeof line, format, args...);
        text_ += line;
        text_ += "\r\n";
    }
    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

}  // namespace flightkit
