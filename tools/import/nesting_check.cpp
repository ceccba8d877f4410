/*
 * Decides from the first 64 bytes whether a file is XML (first non-space byte, after an optional
 * UTF-8 byte order mark, is '<') or text FBX (extension .fbx without the binary signature). Only
 * those files are read whole and measured by a scanner that never recurses: element depth for XML,
 * brace depth for FBX. Anything else passes unmeasured, and open or read failures return the I/O
 * system's refusal.
 */
#include "nesting_check.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

namespace import {

namespace {

bool isSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The deepest element nesting, counting an open tag as a level until its
// close tag; comments, CDATA, declarations and processing instructions do
// not nest, and quoted attribute values may hold '>'.
int xmlDepth(const std::vector<uint8_t>& text) {
    int depth = 0, deepest = 0;
    const size_t n = text.size();
    // Returns the index just past the first match of end at or after from, or n when there is
    // none, so an unclosed comment or tag ends the scan.
    auto skipTo = [&](size_t from, const char* end) {
        const size_t length = std::strlen(end);
        const auto found = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), end, end + length);
        return found == text.end() ? n : static_cast<size_t>(found - text.begin()) + length;
    };
    for (size_t i = 0; i < n;) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        // The bounds tests make sure the whole marker lies inside the text before memcmp reads it.
        if (i + 3 < n && std::memcmp(&text[i], "<!--", 4) == 0) {
            i = skipTo(i + 4, "-->");
        } else if (i + 8 < n && std::memcmp(&text[i], "<![CDATA[", 9) == 0) {
            i = skipTo(i + 9, "]]>");
        } else if (i + 1 < n && (text[i + 1] == '?' || text[i + 1] == '!')) {
            i = skipTo(i + 2, ">");
        } else if (i + 1 < n && text[i + 1] == '/') {
            // A stray close tag cannot push depth below zero, so it cannot cancel later opens.
            depth = std::max(depth - 1, 0);
            i = skipTo(i + 2, ">");
        } else {
            uint8_t quote = 0;
            size_t j = i + 1;
            for (; j < n; ++j) {
                if (quote != 0) {
                    if (text[j] == quote) quote = 0;
                } else if (text[j] == '"' || text[j] == '\'') {
                    quote = text[j];
                } else if (text[j] == '>') {
                    break;
                }
            }
            // A self-closing tag adds no level, while a tag cut off at the end of the text still
            // counts; for example <a><b/></a> gives deepest 1.
            if (j >= n || text[j - 1] != '/') deepest = std::max(deepest, ++depth);
            i = j + 1;
        }
    }
    return deepest;
}

// Brace nesting outside quoted strings and ';' comments.
int braceDepth(const std::vector<uint8_t>& text) {
    int depth = 0, deepest = 0;
    bool quoted = false, comment = false;
    // Strings have no escapes here: every '"' ends one, and a ';' inside a string starts no
    // comment.
    for (uint8_t c : text) {
        if (comment) {
            comment = c != '\n';
        } else if (quoted) {
            quoted = c != '"';
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';') {
            comment = true;
        } else if (c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == '}') {
            depth = std::max(depth - 1, 0);
        }
    }
    return deepest;
}

}  // namespace

std::optional<std::string> checkTextNesting(const std::string& path, ConfinedIOSystem& io) {
    Assimp::IOStream* stream = io.Open(path.c_str(), "rb");
    if (stream == nullptr) return io.refusal();
    std::vector<uint8_t> head(64);
    head.resize(stream->Read(head.data(), 1, head.size()));
    io.Close(stream);
    size_t first = 0;
    // A byte order mark is skipped so that a file beginning with it and then '<' still counts as
    // XML.
    if (head.size() >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) first = 3;
    while (first < head.size() && isSpace(head[first])) ++first;
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool xml = first < head.size() && head[first] == '<';
    static const char kBinaryFbx[] = "Kaydara FBX Binary";
    const bool textFbx = extension == ".fbx" &&
                         !(head.size() >= sizeof kBinaryFbx - 1 && std::memcmp(head.data(), kBinaryFbx, sizeof kBinaryFbx - 1) == 0);
    if (!xml && !textFbx) return std::nullopt;
    std::vector<uint8_t> text;
    if (!io.readAll(path, text)) return io.refusal();
    const int depth = xml ? xmlDepth(text) : braceDepth(text);
    if (depth > kMaxTextNesting) return "nested deeper than " + std::to_string(kMaxTextNesting) + " levels";
    return std::nullopt;
}

}  // namespace import
