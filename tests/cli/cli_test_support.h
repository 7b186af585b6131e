#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>

#include <cstdlib>
#endif

#include <gtest/gtest.h>

#include "cli/commands.h"
#include "fon2/fon2_reader.h"

namespace morvane::testing {

#ifndef _WIN32
// Builds keep fontconfig's answers in $XDG_CACHE_HOME: every test program
// gets a folder of its own there, never the user's cache.
class PrivateFaceCache final : public ::testing::Environment {
public:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("morvane-cli-cache-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        ::setenv("XDG_CACHE_HOME", folder_.c_str(), 1);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

private:
    std::filesystem::path folder_;
};
inline ::testing::Environment* const kPrivateFaceCache = ::testing::AddGlobalTestEnvironment(new PrivateFaceCache);
#endif

// A fresh folder of the test's own that is also the working folder while the
// test runs, so that "chars.txt" and "dbigfont.fon2" mean files in it. The
// process id in its name keeps two checkouts' runs of a test apart.
class WorkingFolder {
public:
    WorkingFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
#ifdef _WIN32
        const int process = ::_getpid();
#else
        const int process = static_cast<int>(::getpid());
#endif
        std::string name = std::string("morvane-cli-") + info->test_suite_name() + "-" + info->name() + "-" +
                           std::to_string(process);
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~WorkingFolder() {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ec)) {
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, ec);
        }
        std::filesystem::remove_all(path_, ec);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // The names of the files in the folder, sorted.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline CliRun runCli(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    CliRun run;
    run.status = morvane::runCli(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

inline void writeText(const std::string& fileName, const std::string& bytes) {
    std::ofstream file(fileName, std::ios::binary);
    file << bytes;
}

inline std::vector<std::uint8_t> readBytes(const std::string& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The written font, decoded; fails the test when it does not read back.
inline Fon2File readBack(const std::string& fileName) {
    std::string error;
    const auto font = readFon2File(fileName, &error);
    EXPECT_TRUE(font.has_value()) << fileName << ": " << error;
    return font.value_or(Fon2File{});
}

inline const Fon2Glyph* glyphOf(const Fon2File& font, std::uint8_t code) {
    for (const Fon2Glyph& glyph : font.glyphs) {
        if (glyph.code == code) {
            return &glyph;
        }
    }
    return nullptr;
}

// Fonts that the test machines have: fonts-dejavu-core and fonts-liberation.
inline constexpr const char* kDejaVuSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace morvane::testing
