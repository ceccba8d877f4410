// A web backend header that uses the terminal layer (allowed) and reaches
// into the POSIX backend (refused).
#pragma once

#include "platform/vt/screen_buffer.h"
#include "platform/posix/terminal_session.h"
