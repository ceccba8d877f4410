// Where a recording may go: a new name or a regular file, never a folder,
// a device, a FIFO, a link or the file the flight is read from; written
// whole under its name, or not at all, leaving an old file as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/recording_file.h"

namespace glyph {
namespace {

namespace fs = std::filesystem;

class RecordingFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("glyph-recording-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(folder / "scene.txt") << "mc 0\r\n";
        std::ofstream(folder / "old.txt") << "old";
        fs::create_directory(folder / "sub");
        fs::create_symlink(folder / "old.txt", folder / "link.txt");
        ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    }
    void TearDown() override {
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder);
    }
    std::string at(const char* name) const { return (folder / name).string(); }
    fs::path folder;
};

TEST_F(RecordingFileTest, RefusesWhatARenameWouldDestroy) {
    const std::vector<std::string> inputs = {at("scene.txt"), ""};
    struct Case {
        const char* name;
        const char* refusal;  // nullptr: accepted
    };
    const Case cases[] = {
        {"new.txt", nullptr},
        {"old.txt", nullptr},
        {"sub", "is a folder, not a regular file"},
        {"fifo", "is a FIFO, not a regular file"},
        {"link.txt", "is a symbolic link, not a regular file"},
        {"scene.txt", "is the file the flight is read from"},
        {"missing/new.txt", "is in no folder that exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto refusal = recordingRefusal(at(c.name), inputs);
        if (c.refusal == nullptr) {
            EXPECT_EQ(refusal, std::nullopt);
        } else {
            EXPECT_EQ(refusal, std::optional<std::string>(c.refusal));
        }
    }
    EXPECT_EQ(recordingRefusal("/dev/null", {}), std::optional<std::string>("is a device, not a regular file"));
}

TEST_F(RecordingFileTest, WritesWholeOrLeavesTheOldFile) {
    std::string reason;
    ASSERT_TRUE(writeRecording(at("old.txt"), "mc 1\r\n", reason)) << reason;
    std::ifstream written(folder / "old.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "mc 1\r\n");
    // A folder that takes no new file: nothing changes, nothing is left.
    if (geteuid() != 0) {
        fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_FALSE(writeRecording(at("old.txt"), "mc 2\r\n", reason));
        EXPECT_FALSE(reason.empty());
        fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    }
    EXPECT_FALSE(writeRecording(at("missing/x.txt"), "mc 2\r\n", reason));
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().string().find("partial"), std::string::npos) << entry.path();
    std::ifstream kept(folder / "old.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "mc 1\r\n");
}

}  // namespace
}  // namespace glyph
