// Writes WAD files with the writer for read_wad.cmake to read back: each
// with its lump's bytes beside it and the name expected in its directory, as
// hex, in manifest.txt.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "outputs/wad_file.h"

namespace {

struct Sample {
    const char* given;
    const char* expectedName;  // as the directory must hold it, NUL padding aside
    std::size_t lumpBytes;
};

// The same size and seed give the same bytes on each run, as unsigned arithmetic wraps. Seed 0
// starts from state 1, and its first byte is 0x3C.
std::vector<std::uint8_t> lumpOf(std::size_t size, std::size_t seed) {
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t state = static_cast<std::uint32_t>(seed) * 2654435761u + 1;
    for (auto& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

// A failed open leaves the stream in a failed state, so the result covers that too.
bool writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Gives 16 digits for the 8-byte name field, zeros after the end of the name: "F" becomes
// 4600000000000000.
std::string hexOfName(const std::string& name) {
    std::string hex;
    for (std::size_t i = 0; i < 8; ++i) {
        char text[3];
        // Without the cast a negative char would widen to more than two digits.
        std::snprintf(text, sizeof text, "%02x", i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
        hex += text;
    }
    return hex;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wad_samples DIR\n");
        return 2;
    }
    // Covers an empty lump, one longer than 16 bits can count, and a name that fills all 8 bytes
    // and so has no NUL.
    const Sample samples[] = {
        {"DBIGFONT", "DBIGFONT", 4000}, {"bigfont", "BIGFONT", 1}, {"f", "F", 0},
        {"vile[1", "VILE[1", 777},       {"a\\b_c-d]", "A\\B_C-D]", 70000},
    };
    const std::filesystem::path dir = argv[1];
    // Deletes the whole folder with its content, so DIR must hold nothing else of use. Samples of
    // an earlier run cannot remain.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream manifest(dir / "manifest.txt");
    for (std::size_t i = 0; i < std::size(samples); ++i) {
        const auto lump = lumpOf(samples[i].lumpBytes, i);
        std::string error;
        const auto wad = morvane::wadWithOneLump(samples[i].given, lump, &error);
        const std::string stem = "sample" + std::to_string(i);
        if (!wad || !writeFile(dir / (stem + ".wad"), *wad) || !writeFile(dir / (stem + ".lump"), lump)) {
            std::fprintf(stderr, "%s: %s\n", samples[i].given, wad ? "cannot write the files" : error.c_str());
            return 1;
        }
        // Written after both files, so a line names files that were made.
        manifest << stem << ".wad " << stem << ".lump " << hexOfName(samples[i].expectedName) << "\n";
    }
    // A manifest that could not be opened or written is noticed here.
    return manifest.flush() ? 0 : 1;
}
