// A test fixture that runs the importer and the render tool as a user would,
// in a fresh folder of its own, keeping each command's output and errors.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace import::testing {

class ImportToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("glyph-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Runs a command line, keeping its standard output and error.
    int run(const std::string& command) {
        const std::string line = command + " >" + (dir_ / "stdout").string() + " 2>" + (dir_ / "stderr").string();
        const int status = std::system(line.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int import(const std::filesystem::path& input, const std::filesystem::path& output, const std::string& extra = "") {
        std::string line = GLYPH_IMPORT_TOOL " '";
        line += input.string() + "' -o '" + output.string() + "' " + extra;
        return run(line);
    }
    std::string text(const std::string& name) const {
        std::ifstream in(dir_ / name);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path dir_;
};

}  // namespace import::testing
