// Line endings of a script read from disk. The format's lines end in CR LF;
// a file whose every line ends in LF alone (as text written on Linux or
// macOS) is unambiguous and is given the CR of each line. A file that mixes
// the two is refused, as it may be a script damaged in transfer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glyph {

struct LineEndingFault {
    int32_t line;  // from 1
    std::string reason;
};

// Looks at the script part of the bytes: up to the first end byte 0xFF that
// begins a line. Every LF there preceded by CR: nothing changes. None: a CR
// is put before each LF. Both kinds: the first line that differs from the
// first line's ending, and why; the bytes are left as they were.
std::optional<LineEndingFault> giveLinesCrLf(std::vector<uint8_t>& bytes, const std::string& fileName);

}  // namespace glyph
