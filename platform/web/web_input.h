// Console input in a web page: the bytes the page's terminal emulator sends
// for keys and mouse reports, read through the input decoder the POSIX
// terminal uses, behind the console's input calls.
#pragma once

#include "platform/console_api.h"

namespace glyph::web {

// SetConsoleMode on the page's input handle: the mouse flag switches the
// terminal emulator's mouse reports on and off. False for any other handle.
bool setInputMode(HANDLE handle, DWORD mode);

}  // namespace glyph::web
