// The terminal behind the console calls: the input's key-at-a-time mode,
// the alternate screen that shows the active screen buffer, the title, the
// cursor and window requests, and the restore that puts the terminal back.
// All of it only while the process is the terminal's foreground job. Works
// on any pair of descriptors, so it can be run over a pseudo-terminal.
#pragma once

#include <termios.h>

#include <csignal>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vt/console_terminal.h"
#include "platform/vt/pixel_encoder.h"
#include "platform/vt/screen_buffer.h"
#include "platform/vt/terminal_encoder.h"

namespace glyph::term {

class TerminalSession final : public ConsoleTerminal {
public:
    TerminalSession(int inputFd, int outputFd);
    ~TerminalSession() override;
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Looks at both descriptors and takes the terminal if this process is
    // its foreground job (followForeground). Runs once.
    void start();
    bool isStarted() const { return started_; }
    bool isOutputTerminal() const { return outputIsTerminal_; }
    bool isInputTerminal() const { return inputIsTerminal_; }

    // New buffers take the terminal's size.
    ScreenBuffer* createBuffer() override;
    ScreenBuffer* findBuffer(const void* handle) const override;

    // Shows the buffer on the alternate screen (entered on first use).
    void activate(ScreenBuffer& buffer) override;
    bool resizeBuffer(ScreenBuffer& buffer, int columns, int rows) override;
    bool writeCells(ScreenBuffer& buffer, const CHAR_INFO* source, COORD sourceSize, COORD sourceOrigin,
                    SMALL_RECT& region) override;
    void setCursor(ScreenBuffer& buffer, bool visible, DWORD size) override;
    bool writeTrueColorCells(ScreenBuffer& buffer, const TrueColorCell* source, COORD sourceSize,
                             COORD sourceOrigin, SMALL_RECT& region) override;
    // A change of form repaints the picture.
    bool setColorForm(TerminalColorForm form) override;
    void bufferInfo(const ScreenBuffer& buffer, CONSOLE_SCREEN_BUFFER_INFO& info) const override;
    bool writeGlyphCells(ScreenBuffer& buffer, const GlyphColorCell* source, COORD sourceSize, COORD sourceOrigin,
                         SMALL_RECT& region) override;

    void setTitle(const char* title) override;
    const std::string& title() const override { return title_; }
    bool hasTitle() const override { return hasTitle_; }
    void sendWindowCommand(int command) override;

    bool sendQuery(std::string_view bytes) override;
    void terminalCells(int& columns, int& rows) const override;
    void noteGraphics(const TerminalGraphicsInfo& info) override;
    // From the window size's pixel fields where the terminal fills them,
    // else from the cell size it answered to the query.
    bool cellPixels(COORD& cell) const override;
    // A sixel picture must end above the buffer's last row: a terminal
    // scrolls when a sixel image reaches it.
    bool writePixels(ScreenBuffer& buffer, PixelProtocol protocol, const uint32_t* pixels, COORD size, COORD cell,
                     COORD offset) override;
    // Waits up to ms for a byte on the input terminal.
    void waitForInput(int ms) const;

    // True when a byte (or a hang-up) waits on the input terminal; the
    // byte is left where it is. Never true when the input is no terminal,
    // nor while the process is not the foreground job (the keys waiting
    // then are the shell's).
    bool isKeyWaiting() const;

    // Asks the terminal which process group is in the foreground. When it
    // is this process's (again), the key mode (unbuffered keys without
    // echo; Ctrl-C and Ctrl-\ arrive as keys, only the suspend key keeps
    // its signal), the title,
    // the window request, the alternate screen and the whole picture are
    // put on the terminal; a job brought back with `fg` may get no
    // SIGCONT, so this check is the only sign of it. While another group
    // is in the foreground nothing is drawn and no key is read. A terminal
    // that is not the process's controlling one counts as foreground.
    void followForeground();
    bool isForeground() const { return foreground_; }

    // Reads what the input terminal has now, without waiting: the number of
    // bytes read, 0 when none is there (or the process is not the
    // foreground job), -1 when the terminal has hung up.
    int readInput(char* bytes, int capacity);

    // Mouse reports (button presses, drags and the wheel, in the SGR form)
    // on or off; they go off again with every restore and come back when
    // the terminal is taken again.
    void setMouseReporting(bool on);
    bool isMouseReporting() const { return mouseWanted_; }

    // The terminal changed size: the next frame repaints all of it.
    void terminalResized();
    // The process was stopped and continued: the next followForeground
    // sets modes, screen and picture up again, even where the session
    // believes they are still in place (a SIGSTOP gives no chance to put
    // them back, and the shell may have changed them meanwhile).
    void resumed();

    // Main screen, visible cursor, default colours, auto-wrap, the window
    // as it was before a maximise request, the title and input modes as
    // they were. Async-signal-safe, idempotent and never waits; with
    // discardInput the unread keys are dropped too, so keys meant for the
    // flight (the one that ended it, or those typed before a signal ended
    // or stopped it) do not land in the shell.
    void restore(bool discardInput);

private:
    bool canDraw() const { return outputIsTerminal_ && foreground_; }
    void takeTerminal();
    void refresh();
    void send(std::string_view bytes);
    void enterScreen(bool again);
    void applyCursor();
    struct TerminalSize {
        int columns;
        int rows;
    };
    TerminalSize terminalSize() const;
    void readTerminalSize();
    void sendPicture(bool cellsRepainted);
    // Whether a picture of width x height pixels at cell and offset lies
    // within columns x rows cells of the size the terminal gives now (a
    // sixel one above the last row).
    bool fitsCells(PixelProtocol protocol, int width, int height, COORD cell, COORD offset, int columns,
                   int rows) const;

    const int inputFd_;
    const int outputFd_;
    bool started_ = false;
    bool inputIsTerminal_ = false;
    bool outputIsTerminal_ = false;
    bool foreground_ = false;  // as last asked; decides what may touch the terminal
    bool retake_ = false;      // set everything up again at the next foreground check

    // Read by the signal handlers' restore; set only on the main thread.
    volatile sig_atomic_t keyModeSet_ = 0;
    volatile sig_atomic_t screenEntered_ = 0;
    volatile sig_atomic_t titlePushed_ = 0;
    volatile sig_atomic_t maximised_ = 0;
    volatile sig_atomic_t mouseOn_ = 0;
    // The picture in pixels on the terminal: 0 none, 1 sixel, 2 kitty.
    volatile sig_atomic_t pictureShown_ = 0;
    bool mouseWanted_ = false;
    termios savedModes_{};
    termios keyModes_{};
    bool keyModesKnown_ = false;
    bool maximiseWanted_ = false;

    std::vector<std::unique_ptr<ScreenBuffer>> buffers_;
    ScreenBuffer* active_ = nullptr;
    TerminalEncoder encoder_;
    int cursorShown_ = -1;  // what the terminal shows: 0 hidden, 1 visible, -1 unknown
    std::string title_;
    bool hasTitle_ = false;
    std::string titleBytes_;

    // The picture in pixels over the active buffer's cells, and whether the
    // terminal shows it as it is.
    struct Picture {
        const ScreenBuffer* buffer = nullptr;
        PixelProtocol protocol = PixelProtocol::Sixel;
        int width = 0;
        int height = 0;
        COORD cell{0, 0};
        COORD offset{0, 0};
        std::vector<uint32_t> pixels;
        bool sent = false;
    };
    Picture picture_;
    PixelEncoder pixelEncoder_;
    COORD answeredCell_{0, 0};
};

}  // namespace glyph::term
