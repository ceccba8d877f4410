// libpng reports errors by longjmp to the point set in writePng; nothing
// with a destructor is created between that point and the writes.
#include "tools/render/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/render/output_file.h"

namespace glyph::tools {

namespace {

// Shared by the write, flush and error callbacks through libpng's io and error pointers: message
// holds libpng's error text and file is the open stream.
struct Failure {
    char message[256] = {};
    std::FILE* file = nullptr;
    int writeErrno = 0;  // set when the system refused a write
};

// libpng's own writer reports only "Write Error"; this one keeps errno.
void writeBytes(png_structp png, png_bytep data, size_t length) {
    auto* failure = static_cast<Failure*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, failure->file) != length) {
        failure->writeErrno = errno;
        // png_error ends in onPngError, which records the text and jumps back to the setjmp in
        // encode.
        png_error(png, "write failed");
    }
}

void flushBytes(png_structp png) {
    auto* failure = static_cast<Failure*>(png_get_io_ptr(png));
    // A flush failure is only recorded, and an earlier write errno stays first.
    if (std::fflush(failure->file) != 0 && failure->writeErrno == 0) failure->writeErrno = errno;
}

void onPngError(png_structp png, png_const_charp text) {
    auto* failure = static_cast<Failure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", text);
    png_longjmp(png, 1);
}

// Warnings are dropped.
void onPngWarning(png_structp, png_const_charp) {}

bool encode(const Image& image, png_bytep* rows, Failure& failure) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onPngError, onPngWarning);
    if (png == nullptr) {
        std::snprintf(failure.message, sizeof failure.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // The branch runs when png_create_info_struct fails or when onPngError jumps back here; with
    // no recorded text the message becomes out of memory.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (failure.message[0] == '\0') std::snprintf(failure.message, sizeof failure.message, "out of memory");
        return false;
    }
    png_set_write_fn(png, &failure, writeBytes, flushBytes);
    // 8 bits per channel in RGB, so each row is width x 3 bytes.
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::string writePng(const std::string& path, const Image& image, const std::string& shownName) {
    const std::string& name = shownName.empty() ? path : shownName;
    // An empty image is refused before any file is opened or created.
    if (image.width <= 0 || image.height <= 0) return name + ": cannot write an empty image";
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    for (int32_t y = 0; y < image.height; ++y) {
        // Row y starts y x width x 3 bytes in: with width 640, row 2 starts at byte 3840.
        rows[y] = const_cast<png_bytep>(&image.rgb[static_cast<size_t>(y) * image.width * 3]);
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return name + ": " + std::strerror(errno);
    Failure failure;
    failure.file = file;
    const bool encoded = encode(image, rows.data(), failure);
    int writeErrno = failure.writeErrno;
    if (std::fflush(file) != 0 && writeErrno == 0) writeErrno = errno;
    if (std::fclose(file) != 0 && writeErrno == 0) writeErrno = errno;
    // A system write error outranks libpng's text: on a full disk writeBytes stores ENOSPC,
    // libpng's message is only write failed, and the caller sees the system's reason.
    if (writeErrno != 0) return name + ": " + std::strerror(writeErrno);
    if (!encoded) return name + ": " + failure.message;
    return {};
}

std::string writePngFile(const std::filesystem::path& target, const Image& image) {
    OutputFile output(target);
    // The message names the target, not the hidden temporary path; on failure output's destructor
    // removes the temporary file.
    if (std::string message = writePng(output.temporaryPath().string(), image, target.string()); !message.empty()) {
        return message;
    }
    return output.commit();
}

}  // namespace glyph::tools
