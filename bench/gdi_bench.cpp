// Times the font build on the GDI surface under Windows (or Wine), as the
// program's start-up and Create action run it: font, surface, build, file.
// Google Benchmark has no Windows build here, so this is a plain timer that
// prints medians of repeated runs.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_pictures.h"
#include "bench/sample_stats.h"
#include "filters/border_filter.h"
#include "filters/filter_chain.h"
#include "filters/threshold_filter.h"
#include "common/atomic_file.h"
#include "fon2/fon2_writer.h"
#include "glyphs/character_set.h"
#include "builder/font_builder.h"
#include "glyphs/font_request.h"
#include "platform/gdi/gdi_font.h"
#include "platform/gdi/gdi_text_surface.h"

namespace morvane::bench {
namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Case {
    const char* name;
    FontRequest request;
    std::string characters;
    const FilterChain* chain;
    PixelReadback readback;
};

// One whole Create: the font, the surface, the build and the file, and the
// release of the GDI objects. Returns false when any step fails.
bool createOnce(HDC screen, const Case& c, const std::string& fileName, std::size_t* glyphCount) {
    HFONT font = createFontFromRequest(c.request);
    if (font == nullptr) {
        return false;
    }
    bool ok = false;
    {
        GdiTextSurface surface(screen, font, c.readback);
        if (surface.valid()) {
            std::optional<GlyphFont> built = buildFont(surface, c.chain, c.characters, 0);
            if (built && replaceFile(fileName, fon2Bytes(*built))) {
                *glyphCount = built->glyphs.size();
                ok = true;
            }
        }
    }
    ::DeleteObject(font);
    return ok;
}

int run(int repeats) {
    HDC screen = ::GetDC(nullptr);
    const FilterChain chain = borderAndThreshold();
    FontRequest tall = startupFontRequest();
    tall.height = 99;
    const Case cases[] = {
        {"startup font, 161 chars, one-call readback", startupFontRequest(), defaultCharacterSet(), nullptr,
         PixelReadback::wholeSurface},
        {"startup font, 161 chars, GetPixel per point", startupFontRequest(), defaultCharacterSet(), nullptr,
         PixelReadback::perPoint},
        {"height 99, 255 codes, Border+Threshold, one-call readback", tall, allCodes(), &chain,
         PixelReadback::wholeSurface},
    };
    char tempDir[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, tempDir);
    const std::string fileName = std::string(tempDir) + "morvane-bench-gdi.fon2";
    int status = 0;
    std::printf("%-58s %10s %10s %10s %8s\n", "case", "median ms", "min ms", "max ms", "glyphs");
    for (const Case& c : cases) {
        std::size_t glyphs = 0;
        std::vector<double> samples;
        bool ok = createOnce(screen, c, fileName, &glyphs);  // warm-up: font cache, file system
        for (int i = 0; ok && i < repeats; ++i) {
            const auto start = Clock::now();
            ok = createOnce(screen, c, fileName, &glyphs);
            samples.push_back(millisecondsSince(start));
        }
        if (!ok) {
            std::printf("%-58s failed\n", c.name);
            status = 1;
            continue;
        }
        const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
        std::printf("%-58s %10.3f %10.3f %10.3f %8zu\n", c.name, median(samples), *low, *high, glyphs);
    }
    ::DeleteFileA(fileName.c_str());
    ::ReleaseDC(nullptr, screen);
    return status;
}

}  // namespace
}  // namespace morvane::bench

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::atoi(argv[1]) : 21;
    return morvane::bench::run(repeats > 0 ? repeats : 21);
}
