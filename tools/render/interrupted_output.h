// An interrupted run leaves no hidden temporary file behind: the temporary
// files being written are listed where a signal handler can reach them, and
// Ctrl-C, SIGTERM, SIGHUP or SIGQUIT removes them before the run ends the way
// that signal ends it.
#pragma once

namespace glyph::tools {

// Installs the handlers once; until then nothing is removed on a signal.
void removeTemporaryFilesWhenInterrupted();

// The temporary file named by `path` is being written; returns a slot for
// forgetTemporaryFile, or -1 when the path is too long or every slot is
// taken (the file is then not removed on a signal).
int rememberTemporaryFile(const char* path);
void forgetTemporaryFile(int slot);

}  // namespace glyph::tools
