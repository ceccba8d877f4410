// In a web page the music comes from the page, never from a name typed on a
// command line: there is nothing to check.
#include "platform/music_file_check.h"

namespace glyph {

std::optional<std::string> musicFileRefusal(const char*) { return std::nullopt; }

}  // namespace glyph
