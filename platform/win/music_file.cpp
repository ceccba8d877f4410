// The kind of the file is asked twice: by name, which answers without
// opening (Wine reports nothing for a host FIFO or device), and again by
// the open handle, in case the name was replaced in between.
#include "platform/win/music_file.h"

namespace glyph::win {

namespace {

constexpr DWORD kNotRegular = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;
// One read call never asks for more than this, so a stop is seen soon.
constexpr int64_t kMaxReadBytes = 1 << 20;

bool namesRegularFile(const char* fileName) {
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (!GetFileAttributesExA(fileName, GetFileExInfoStandard, &attributes)) return false;
    return (attributes.dwFileAttributes & kNotRegular) == 0;
}

bool isRegularFile(HANDLE file) {
    if (GetFileType(file) != FILE_TYPE_DISK) return false;
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information)) return false;
    return (information.dwFileAttributes & kNotRegular) == 0;
}

}  // namespace

MusicFile::~MusicFile() { close(); }

bool MusicFile::open(const char* fileName, HANDLE abandon) {
    close();
    if (fileName == nullptr || fileName[0] == '\0' || !namesRegularFile(fileName)) return false;
    file = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    if (!isRegularFile(file)) {
        close();
        return false;
    }
    abandonRequest = abandon;
    return true;
}

int64_t MusicFile::read(void* buffer, int64_t capacity) {
    if (file == INVALID_HANDLE_VALUE || capacity < 0) return -1;
    if (abandonRequest != nullptr && WaitForSingleObject(abandonRequest, 0) == WAIT_OBJECT_0) return -1;
    const DWORD wanted = static_cast<DWORD>(capacity < kMaxReadBytes ? capacity : kMaxReadBytes);
    DWORD got = 0;
    if (!ReadFile(file, buffer, wanted, &got, nullptr)) return -1;
    return got;
}

void MusicFile::close() {
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
    abandonRequest = nullptr;
}

}  // namespace glyph::win
