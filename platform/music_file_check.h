// The check of a music file the user named, made before the terminal is
// touched: a name that will not play is an error the user should hear of,
// not a flight that is silent for no visible reason. Each backend answers
// with the decoder it plays through.
#pragma once

#include <optional>
#include <string>

namespace glyph {

// Why the file cannot be played as the music ("cannot open: No such file or
// directory", "a folder, not a regular file", "not an Ogg Vorbis file"), or
// nothing when it can. Reads no more than the stream's headers and never
// waits on a FIFO or a device.
std::optional<std::string> musicFileRefusal(const char* path);

}  // namespace glyph
