// The music file, opened and read on the stream's own thread. Only a regular
// file on disk is music: a directory, a pipe or FIFO, or a device is refused
// before anything is read from it, so no read can wait on a writer.
#pragma once

#include <cstdint>

#include "platform/console_api.h"
#include "platform/win/ogg_decoder.h"

namespace glyph::win {

class MusicFile final : public ByteSource {
public:
    MusicFile() = default;
    ~MusicFile() override;
    MusicFile(const MusicFile&) = delete;
    MusicFile& operator=(const MusicFile&) = delete;

    // Opens `fileName` for reading; false when it is missing, unreadable or
    // not a regular file. Once `abandon` is signalled every read fails.
    bool open(const char* fileName, HANDLE abandon);
    int64_t read(void* buffer, int64_t capacity) override;
    void close();

private:
    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE abandonRequest = nullptr;
};

}  // namespace glyph::win
