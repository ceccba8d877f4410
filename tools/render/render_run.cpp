// Output formats as sinks that take one captured frame at a time, so even
// a run over the whole flight holds at most one frame (plus a sheet) in memory.
#include "tools/render/render_run.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "scene/scene.h"
#include "scene/scene_file.h"
#include "tools/render/ansi_text.h"
#include "tools/render/cast_recording.h"
#include "tools/render/contact_sheet.h"
#include "tools/render/flight_session.h"
#include "tools/render/gif_animation.h"
#include "tools/render/glyph_drawing.h"
#include "tools/render/output_file.h"
#include "tools/render/png_file.h"
#include "tools/render/progress_line.h"
#include "tools/render/raw_format.h"
#include "tools/render/terminal_picture.h"

namespace glyph::tools {

namespace {

namespace fs = std::filesystem;

// GIF delays are hundredths of a second; a frame step is 40 ms.
constexpr int32_t kCentisecondsPerFrame = 4;

// Five-digit zero padding keeps the frames in order when listed by name: frame 7 with "png" gives
// frame-00007.png. A number with more digits is written in full and still fits the 32-byte buffer.
std::string frameFileName(int32_t frameNumber, const char* extension) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05d.%s", frameNumber, extension);
    return name;
}

// The picture of the frame just rendered, in half blocks from the captured
// cells or in finer glyphs from the session's colour buffer.
class PictureSource {
public:
    // Holds the session by reference, so the session must outlive every sink built from this
    // source. Phase, glyph mode and scale are copied from the options.
    PictureSource(const FlightSession& session, const RenderOptions& o)
        : session_(session), phase_(o.phase), glyphs_(o.glyphs), scale_(o.scale) {}
    ConsolePicture of(const FrameCapture& capture) const {
        // Half blocks come from the capture's attribute cells in the chosen phase. Every other
        // glyph mode reads the session's current target, which is only right while that target
        // still holds the frame just captured; runRender keeps this true by adding each capture
        // right after rendering it.
        if (glyphs_ == GlyphMode::Half) return consolePicture(capture, phase_);
        return glyphPicture(session_.target(), glyphs_, scale_);
    }

private:
    const FlightSession& session_;
    Phase phase_;
    GlyphMode glyphs_;
    int32_t scale_;
};

// runRender calls add once per chosen frame in list order and finish once after the last. A
// non-empty returned string is an error message that stops the run.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    // `index` is the frame's position in the chosen list.
    virtual std::string add(const FrameCapture& capture, size_t index) = 0;
    // Formats that write one file per frame have nothing left to do at the end.
    virtual std::string finish() { return {}; }
};

class RawSink : public FrameSink {
public:
    RawSink(fs::path dir, bool hires) : dir_(std::move(dir)), hires_(hires) {}
    std::string add(const FrameCapture& capture, size_t) override {
        // hires is passed through to the encoder, and runRender also uses it to decide whether the
        // capture is taken at high resolution.
        const std::vector<uint8_t> bytes = encodeRaw(capture, hires_);
        return writeFileAtomically(dir_ / frameFileName(capture.frameNumber, "raw"), bytes.data(), bytes.size());
    }

private:
    fs::path dir_;
    bool hires_;
};

class PngSink : public FrameSink {
public:
    PngSink(fs::path dir, PictureSource source, int32_t scale)
        : dir_(std::move(dir)), source_(source), scale_(scale) {}
    std::string add(const FrameCapture& capture, size_t) override {
        const Image image = renderPicture(source_.of(capture), scale_);
        return writePngFile(dir_ / frameFileName(capture.frameNumber, "png"), image);
    }

private:
    fs::path dir_;
    PictureSource source_;
    int32_t scale_;
};

// The classic 16-colour text stays exactly as it was; the other modes take
// the cells the player would write to an 80 x 50 terminal in that mode.
class AnsiSink : public FrameSink {
public:
    AnsiSink(fs::path dir, const FlightSession& session, const RenderOptions& o)
        : dir_(std::move(dir)), session_(session), phase_(o.phase), mode_{o.glyphs, o.color}, picture_(mode_) {}
    std::string add(const FrameCapture& capture, size_t) override {
        // Even takes the even-phase attributes; both Odd and Blend take the odd ones.
        const std::vector<uint16_t>& attributes =
            phase_ == Phase::Even ? capture.evenAttributes : capture.oddAttributes;
        std::string text;
        // The classic text encodes the attributes directly. Half blocks in the console palette go
        // through halfBlockCells so the colour form can differ. Every remaining mode rebuilds
        // picture_ from the session's target for this frame.
        if (mode_.glyphs == GlyphMode::Half && mode_.color == ColorMode::Ansi16) {
            text = encodeAnsi(attributes);
        } else if (hasDitherPhases(mode_)) {
            text = encodeAnsiCells(halfBlockCells(attributes), colorFormOf(mode_.color));
        } else {
            picture_.build(session_.target(), session_.tables());
            text = encodeAnsiCells(picture_.cells(), colorFormOf(mode_.color));
        }
        return writeFileAtomically(dir_ / frameFileName(capture.frameNumber, "ans"), text.data(), text.size());
    }

private:
    fs::path dir_;
    const FlightSession& session_;
    Phase phase_;
    PictureMode mode_;
    TerminalPicture picture_;
};

class SheetSink : public FrameSink {
public:
    SheetSink(fs::path file, PictureSource source, const RenderOptions& o)
        : file_(std::move(file)), source_(source), sheet_(static_cast<int32_t>(o.frames.size()), o.columns, o.scale) {}
    std::string add(const FrameCapture& capture, size_t) override {
        // Nothing reaches disk until finish, so a run that fails part way leaves no sheet.
        sheet_.add(source_.of(capture), capture.frameNumber);
        return {};
    }
    std::string finish() override {
        return writePngFile(file_, sheet_.image());
    }

private:
    fs::path file_;
    PictureSource source_;
    ContactSheet sheet_;
};

// Each picture stays up until the next chosen frame would be shown, so a
// list with a step of k plays at the flight's speed with k x 40 ms frames.
class GifSink : public FrameSink {
public:
    GifSink(fs::path file, PictureSource source, const RenderOptions& o)
        : output_(std::move(file)), source_(source), frames_(o.frames) {
        // A failure to open is kept rather than thrown, and is returned from the first add or from
        // finish, so it is reported through the run's usual error path.
        opened_ = gif_.open(output_.temporaryPath().string(), o.scale, output_.target().string());
    }
    std::string add(const FrameCapture& capture, size_t index) override {
        if (!opened_.empty()) return opened_;
        return gif_.add(source_.of(capture), delayOf(index));
    }
    std::string finish() override {
        if (!opened_.empty()) return opened_;
        // The output file is committed only after close returned no message.
        if (std::string message = gif_.close(); !message.empty()) return message;
        return output_.commit();
    }

private:
    // The delay is the gap to the next chosen frame, or for the last frame the gap from the one
    // before, times 4 cs. Frames {10, 13, 20} give 12, 28 and 28; a list of one frame gives 4.
    int32_t delayOf(size_t index) const {
        int32_t gap = 1;
        if (index + 1 < frames_.size()) gap = frames_[index + 1] - frames_[index];
        else if (index > 0) gap = frames_[index] - frames_[index - 1];
        return gap * kCentisecondsPerFrame;
    }

    OutputFile output_;
    PictureSource source_;
    std::vector<int32_t> frames_;
    GifAnimation gif_;
    std::string opened_;
};

// The player's presents of each chosen frame until the next one is due, as
// the player's terminal receives them.
class CastSink : public FrameSink {
public:
    CastSink(fs::path file, const FlightSession& session, const RenderOptions& o, int32_t frameLimit)
        : session_(session),
          mode_{o.glyphs, o.color},
          picture_(mode_),
          recording_(file, o.phase, frameLimit, mode_),
          frames_(o.frames) {
        opened_ = recording_.open();
    }
    std::string add(const FrameCapture& capture, size_t index) override {
        if (!opened_.empty()) return opened_;
        // next is the frame at which this frame's presents stop: the following chosen frame, or
        // one past this frame when it is the last.
        const int32_t next = index + 1 < frames_.size() ? frames_[index + 1] : capture.frameNumber + 1;
        // Dither modes are recorded from the capture itself; the other modes need picture_ rebuilt
        // from the session's target first.
        if (hasDitherPhases(mode_)) return recording_.add(capture, next);
        picture_.build(session_.target(), session_.tables());
        return recording_.add(capture, next, &picture_);
    }
    std::string finish() override { return opened_.empty() ? recording_.finish() : opened_; }

private:
    const FlightSession& session_;
    PictureMode mode_;
    TerminalPicture picture_;
    CastRecording recording_;
    std::vector<int32_t> frames_;
    std::string opened_;
};

// Creates the folder and proves a file can be made in it.
std::string prepareOutputDir(const fs::path& dir) {
    // An existing folder does not make create_directories fail. The directory check then rejects a
    // path that exists as something else, and the probe file catches a folder that cannot be
    // written to.
    std::error_code error;
    fs::create_directories(dir, error);
    if (error) return "cannot create the output folder '" + dir.string() + "': " + error.message();
    if (!fs::is_directory(dir, error)) return "the output path '" + dir.string() + "' is not a folder";
    const fs::path probe = dir / ".glyphmotor-render-probe";
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        if (!out) return "cannot write into the output folder '" + dir.string() + "'";
    }
    // A failure to remove the probe is not reported.
    fs::remove(probe, error);
    return {};
}

// Sheet, GIF and cast each write one file named o.name inside the folder; raw, PNG and ANSI write
// one file per frame into it.
std::unique_ptr<FrameSink> makeSink(const RenderOptions& o, const FlightSession& session, int32_t frameLimit) {
    const fs::path dir(o.outDir);
    const PictureSource source(session, o);
    switch (o.format) {
        case OutputFormat::Raw: return std::make_unique<RawSink>(dir, o.hires);
        case OutputFormat::Png: return std::make_unique<PngSink>(dir, source, o.scale);
        case OutputFormat::Ansi: return std::make_unique<AnsiSink>(dir, session, o);
        case OutputFormat::Sheet: return std::make_unique<SheetSink>(dir / o.name, source, o);
        case OutputFormat::Gif: return std::make_unique<GifSink>(dir / o.name, source, o);
        case OutputFormat::Cast: return std::make_unique<CastSink>(dir / o.name, session, o, frameLimit);
    }
    // Reached only for a value outside the six enumerators.
    return nullptr;
}

}  // namespace

int runRender(const RenderOptions& options, std::ostream& errors, bool showProgress) {
    std::unique_ptr<FlightSession> session;
    if (options.scenePath.empty()) {
        session = std::make_unique<FlightSession>();
    } else {
        Scene scene;
        // A scene file that fails to load counts as a usage error, not a write failure.
        if (const auto refusal = loadSceneFile(options.scenePath, scene)) {
            errors << *refusal << '\n';
            return kExitUsage;
        }
        session = std::make_unique<FlightSession>(std::move(scene));
    }
    // The player's loop renders frames up to the first at or beyond the
    // scene's limit, and a cast follows that loop.
    const int32_t frameLimit = session->scene().timeline.frameLimit;
    // The list is ascending, so its last entry is the highest frame asked for. A frame equal to
    // the limit is still accepted.
    if (options.format == OutputFormat::Cast && options.frames.back() > frameLimit) {
        errors << "glyphmotor-render: --format cast follows the player's clock, which stops at frame "
               << frameLimit << " in this scene\n";
        return kExitUsage;
    }
    // The folder is prepared before any sink is made, because the GIF and cast sinks open their
    // files in their constructors.
    if (std::string message = prepareOutputDir(options.outDir); !message.empty()) {
        errors << "glyphmotor-render: " << message << '\n';
        return kExitUsage;
    }

    std::unique_ptr<FrameSink> sink = makeSink(options, *session, frameLimit);
    // The overlay is only changed when the option was given; otherwise the scene's own setting
    // stays.
    if (options.overlay) session->showOverlay(*options.overlay);
    ProgressLine progress(static_cast<int64_t>(options.frames.size()), showProgress);
    // Only the raw format ever asks for a high-resolution capture.
    const bool hires = options.format == OutputFormat::Raw && options.hires;
    for (size_t i = 0; i < options.frames.size(); ++i) {
        session->render(options.frames[i]);
        // The capture is taken right after render, while the session's target still holds this
        // frame, which PictureSource, AnsiSink and CastSink read.
        if (std::string message = sink->add(session->capture(hires), i); !message.empty()) {
            progress.finish();
            errors << "glyphmotor-render: " << message << '\n';
            return kExitWriteFailed;
        }
        // Progress counts frames the sink has accepted, so it reaches the total only when every
        // frame was added.
        progress.update(static_cast<int64_t>(i + 1));
    }
    progress.finish();
    // Formats that gather frames write their file here, so a write failure can still come after
    // every frame was added.
    if (std::string message = sink->finish(); !message.empty()) {
        errors << "glyphmotor-render: " << message << '\n';
        return kExitWriteFailed;
    }
    return kExitDone;
}

}  // namespace glyph::tools
