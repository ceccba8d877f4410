// An interrupted render removes the temporary file it was writing and still
// ends the way the signal ends a process. Each case runs in a child process,
// since the signal ends it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "tests/tools/tool_test_support.h"
#include "tools/render/interrupted_output.h"
#include "tools/render/output_file.h"

namespace glyph::tools {
namespace {

using testing::TempDir;

// Forks a child that starts writing `target` through an OutputFile (and,
// with `committedFirst`, finishes another file before), then raises `signal`.
int interruptedChild(const std::filesystem::path& target, const std::filesystem::path& committedFirst, int signal) {
    const pid_t child = ::fork();
    if (child == 0) {
        removeTemporaryFilesWhenInterrupted();
        if (!committedFirst.empty()) {
            OutputFile done(committedFirst);
            std::ofstream(done.temporaryPath()) << "whole";
            if (!done.commit().empty()) ::_exit(3);
        }
        OutputFile output(target);
        std::ofstream(output.temporaryPath()) << "half a recording";
        ::raise(signal);
        ::_exit(4);  // reached only if the signal did not end the process
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

TEST(InterruptedRender, RemovesTheTemporaryFileAndEndsByTheSignal) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        TempDir dir;
        const auto target = dir.path() / "flight.cast";
        const auto earlier = dir.path() / "frame-00000.png";
        const int status = interruptedChild(target, earlier, signal);
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_FALSE(std::filesystem::exists(OutputFile::temporaryPathFor(target)));
        EXPECT_FALSE(std::filesystem::exists(target));
        // A file finished before the signal stays.
        EXPECT_TRUE(std::filesystem::is_regular_file(earlier));
    }
}

}  // namespace
}  // namespace glyph::tools
