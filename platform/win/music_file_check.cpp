// The named music file checked with the player's own file and decoder: the
// same refusal of folders, pipes and devices, and the same stream headers.
#include "platform/music_file_check.h"

#include "platform/win/music_file.h"
#include "platform/win/ogg_decoder.h"

namespace glyph {

std::optional<std::string> musicFileRefusal(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return std::string("cannot open: no such file");
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::string("a folder, not a regular file");
    win::MusicFile file;
    if (!file.open(path, nullptr)) return std::string("cannot open, or not a regular file");
    win::OggDecoder decoder;
    if (!decoder.open(file)) return std::string("not an Ogg Vorbis file this player can play");
    return std::nullopt;
}

}  // namespace glyph
