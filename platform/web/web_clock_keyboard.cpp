// The tick count, the sleep and the plain flight's keyboard test in a web
// page (the explore mode reads its keys in web_input.cpp). The sleep hands
// control back to the browser (Asyncify unwinds and later resumes the frame
// loop), so the page keeps drawing and receiving keys meanwhile.
#include <emscripten.h>

#include "platform/console_api.h"
#include "platform/web/browser_host.h"

DWORD GetTickCount() { return glyph_host_ticks(); }

void Sleep(DWORD milliseconds) { emscripten_sleep(milliseconds); }

int _kbhit() { return glyph_host_key_waiting() != 0 ? 1 : 0; }
