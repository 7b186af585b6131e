#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "builder/build_limits.h"
#include "cli/commands.h"
#include "fon2/fon2_reader.h"

namespace morvane::testing {

// A fresh folder of the test's own that is also the working folder while the
// test runs, so that "chars.txt" and "dbigfont.fon2" mean files in it.
class WorkingFolder {
public:
    WorkingFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("morvane-cli-") + info->test_suite_name() + "-" + info->name();
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        // A random part: the same test of another tree may run at the same time.
        path_ = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(std::random_device{}()));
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
inline GlyphFont readBack(const std::string& fileName) {
    std::string error;
    const auto font = readFon2(readBytes(fileName), kGlyphByteBudget, &error);
    EXPECT_TRUE(font.has_value()) << fileName << ": " << error;
    return font.value_or(GlyphFont{});
}

inline const Glyph* glyphOf(const GlyphFont& font, std::uint8_t code) { return glyphOfByte(font, code); }

// Fonts that the test machines have: fonts-dejavu-core and fonts-liberation.
inline constexpr const char* kDejaVuSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace morvane::testing
