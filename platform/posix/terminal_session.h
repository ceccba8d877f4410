// The terminal behind the console calls: the input's key-at-a-time mode,
// the alternate screen that shows the active screen buffer, the title, the
// cursor and window requests, and the restore that puts the terminal back.
// Works on any pair of descriptors, so it can be run over a pseudo-terminal.
#pragma once

#include <termios.h>

#include <csignal>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/screen_buffer.h"
#include "platform/posix/terminal_encoder.h"

namespace glyph::term {

class TerminalSession {
public:
    static constexpr size_t kMaxBuffers = 64;

    TerminalSession(int inputFd, int outputFd);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Looks at both descriptors and, when the input is a terminal this
    // process may change, switches it to unbuffered keys without echo and
    // without signal keys (Ctrl-C arrives as a key). Runs once.
    void start();
    bool isStarted() const { return started_; }
    bool isOutputTerminal() const { return outputIsTerminal_; }
    bool isInputTerminal() const { return inputIsTerminal_; }

    // Null when the buffer limit is reached.
    ScreenBuffer* createBuffer();
    // The buffer a handle stands for, or null for any other value.
    ScreenBuffer* findBuffer(const void* handle) const;

    // Shows the buffer on the alternate screen (entered on first use).
    void activate(ScreenBuffer& buffer);
    bool resizeBuffer(ScreenBuffer& buffer, int columns, int rows);
    bool writeCells(ScreenBuffer& buffer, const CHAR_INFO* source, COORD sourceSize, COORD sourceOrigin,
                    SMALL_RECT& region);
    void setCursor(ScreenBuffer& buffer, bool visible, DWORD size);
    bool writeTrueColorCells(ScreenBuffer& buffer, const TrueColorCell* source, COORD sourceSize,
                             COORD sourceOrigin, SMALL_RECT& region);
    // How console colours are written; a change repaints the picture.
    void setColorForm(TerminalColorForm form);
    // The buffer's size, and the terminal's as the window onto it.
    void bufferInfo(const ScreenBuffer& buffer, CONSOLE_SCREEN_BUFFER_INFO& info) const;

    void setTitle(const char* title);
    const std::string& title() const { return title_; }
    bool hasTitle() const { return hasTitle_; }
    // Maximise, restore or minimise the terminal window, where the terminal
    // supports the request; other commands are ignored.
    void sendWindowCommand(int command);

    // True when a byte (or a hang-up) waits on the input terminal; the
    // byte is left where it is. Never true when the input is no terminal.
    bool isKeyWaiting() const;

    // The terminal changed size: the next frame repaints all of it.
    void terminalResized();
    // The process was stopped and continued: modes, screen and picture
    // are set up again.
    void resumed();

    // Main screen, visible cursor, default colours, auto-wrap, the title
    // and input modes as they were. Async-signal-safe and idempotent;
    // discardInput also drops unread keys (so the key that ended the
    // flight does not land in the shell) and may wait for output to drain.
    void restore(bool discardInput);

private:
    void refresh();
    void send(std::string_view bytes);
    void enterScreen();
    void applyCursor();
    void readTerminalSize();

    const int inputFd_;
    const int outputFd_;
    bool started_ = false;
    bool inputIsTerminal_ = false;
    bool outputIsTerminal_ = false;

    // Read by the signal handlers' restore; set only on the main thread.
    volatile sig_atomic_t keyModeSet_ = 0;
    volatile sig_atomic_t screenEntered_ = 0;
    volatile sig_atomic_t titlePushed_ = 0;
    termios savedModes_{};
    termios keyModes_{};
    bool keyModesKnown_ = false;

    std::vector<std::unique_ptr<ScreenBuffer>> buffers_;
    ScreenBuffer* active_ = nullptr;
    TerminalEncoder encoder_;
    int cursorShown_ = -1;  // what the terminal shows: 0 hidden, 1 visible, -1 unknown
    std::string title_;
    bool hasTitle_ = false;
    std::string titleBytes_;
};

}  // namespace glyph::term
