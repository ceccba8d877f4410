// The importer runs as a child process with the model's path as it was
// given, its script going to a private temporary file that is read back and
// removed. Its report (scale, view error) is not shown: the picture follows
// at once. Its refusals and progress line go to standard error.
#include "platform/model_import.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Passed to the spawn calls so the importer gets the player's environment.
extern char** environ;

namespace glyph {

namespace {

constexpr const char* kImporterName = "glyphmotor-import";
// This is also the status set for each failure this file finds itself.
constexpr int kExitBadInput = 2;

bool isExecutable(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Beside the player (an installed pair), in the build tree's tools folder,
// or on the PATH.
std::string importerPath(const char* playerPath) {
    std::string self;
    char link[4096];
    // readlink does not end the text with a terminating character, so its length bounds the copy.
    // When it fails, argv[0] is used only if it holds a slash, because a bare name tells no
    // folder.
    const ssize_t length = readlink("/proc/self/exe", link, sizeof link - 1);
    if (length > 0) self.assign(link, static_cast<size_t>(length));
    else if (playerPath != nullptr && std::strchr(playerPath, '/') != nullptr) self = playerPath;
    const size_t slash = self.rfind('/');
    if (slash != std::string::npos) {
        const std::string folder = self.substr(0, slash + 1);
        // Tries the player's folder, then tools/import/ under it. For example,
        // /opt/g/bin/glyphmotor leads to /opt/g/bin/glyphmotor-import, then to
        // /opt/g/bin/tools/import/glyphmotor-import.
        for (const char* place : {"", "tools/import/"}) {
            const std::string candidate = folder + place + kImporterName;
            if (isExecutable(candidate)) return candidate;
        }
    }
    // A bare name is later run through posix_spawnp, which searches the PATH.
    return kImporterName;
}

std::string readWhole(int fd) {
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        // The read is retried when a signal interrupts it; end of file or any other error keeps
        // what was read so far.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

}  // namespace

ImportedModel importModel(const char* playerPath, const std::string& modelPath) {
    ImportedModel result;
    // The result starts as failure, so every early return reports it.
    result.status = kExitBadInput;
    const char* folder = std::getenv("TMPDIR");
    std::string temporary = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") +
                            "/glyphmotor-model-XXXXXX";
    // mkstemp replaces the six X's in place and creates the file itself, so no other process can
    // claim the name first.
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        std::fprintf(stderr, "glyphmotor: no temporary file for the imported scene: %s\n", std::strerror(errno));
        return result;
    }
    const std::string importer = importerPath(playerPath);
    std::vector<std::string> arguments = {importer, modelPath, "-o", temporary};
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output goes to /dev/null, which hides its report, while its standard
    // error is inherited.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Closes the child's copy of the descriptor; the child reaches the file only through the -o
    // path.
    posix_spawn_file_actions_addclose(&actions, fd);
    pid_t child = 0;
    const int spawned = importer.find('/') != std::string::npos
                            ? posix_spawn(&child, importer.c_str(), &actions, nullptr, argv.data(), environ)
                            : posix_spawnp(&child, importer.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "glyphmotor: %s: cannot run %s to import it: %s\n", modelPath.c_str(), kImporterName,
                     std::strerror(spawned));
    } else {
        int status = 0;
        // The wait is retried when a signal interrupts it, so the child is always reaped.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status)) {
            result.status = WEXITSTATUS(status);
        } else {
            std::fprintf(stderr, "glyphmotor: %s: the import ended by signal %d\n", modelPath.c_str(),
                         WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            result.status = kExitBadInput;
        }
        // The importer renamed its finished script over the temporary name.
        if (result.status == 0) {
            // The file is opened by name, not read through fd, because fd still refers to the file
            // that was renamed over.
            const int script = open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
            if (script >= 0) {
                result.script = readWhole(script);
                close(script);
            }
            // An exit status of 0 with an unreadable or empty script still counts as failure.
            if (result.script.empty()) {
                std::fprintf(stderr, "glyphmotor: %s: the importer wrote no scene\n", modelPath.c_str());
                result.status = kExitBadInput;
            }
        }
    }
    // The temporary name is removed on every path once mkstemp has succeeded, including a failed
    // spawn.
    close(fd);
    unlink(temporary.c_str());
    return result;
}

}  // namespace glyph
