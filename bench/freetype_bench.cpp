// Benchmarks of the font build on the FreeType surface: the start-up font, and
// every code at height 99 with a Border and a Threshold filter. Besides plain
// times they report two shares, each as a median over the iterations:
// - restShare: the part of buildFont that is neither rasterising nor reading
//   pixels. The builder's calls on the surface are recorded once and then
//   replayed on a fresh surface without the builder; buildFont's time minus
//   the replay's is the builder's own work (cells, glyph buffers, luminance,
//   palette indices).
// - tailShare: filtering plus encoding plus writing as a part of the whole
//   build (buildFont with the chain, then fon2Bytes and replaceFile: encoding and
//   writing) into a new file, as a build does. Filters are timed by a wrapper
//   around each; encoding is every glyph encoded once more on its own.
//   Replacing an existing file costs more on ext4, which pushes the new
//   file's data out when it is renamed over another: BM_WriteFon2_Startup
//   shows that case.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/bench_pictures.h"
#include "bench/sample_stats.h"
#include "bench/timed_surface.h"
#include "filters/border_filter.h"
#include "filters/filter_chain.h"
#include "filters/threshold_filter.h"
#include "common/atomic_file.h"
#include "fon2/fon2_writer.h"
#include "glyphs/glyph_packets.h"
#include "glyphs/character_set.h"
#include "builder/font_builder.h"
#include "glyphs/font_request.h"
#include "platform/freetype/freetype_text_surface.h"

namespace morvane::bench {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

FontRequest tallRequest() {
    FontRequest request = startupFontRequest();
    request.height = 99;
    return request;
}

std::unique_ptr<FreeTypeTextSurface> openOrSkip(benchmark::State& state, const FontRequest& request) {
    std::string error;
    auto surface = openFreeTypeSurface(request, &error);
    if (!surface) {
        state.SkipWithError(("no surface: " + error).c_str());
    }
    return surface;
}

std::string benchFile(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

std::size_t pixelCount(const GlyphFont& font) {
    std::size_t count = 0;
    for (const Glyph& glyph : font.glyphs) {
        count += static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height);
    }
    return count;
}

// The built font's glyphs as whole pixels instead of packets, for the
// benchmarks that time the chain and the encoder on real glyphs.
GlyphFont withPixels(GlyphFont font) {
    for (Glyph& glyph : font.glyphs) {
        glyph.pixels = wholePixels(glyph);
        std::vector<std::uint8_t>().swap(glyph.packets);
    }
    return font;
}

void BM_OpenSurface_Startup(benchmark::State& state) {
    for (auto _ : state) {
        auto surface = openOrSkip(state, startupFontRequest());
        benchmark::DoNotOptimize(surface.get());
    }
}
BENCHMARK(BM_OpenSurface_Startup)->Unit(benchmark::kMicrosecond);

// Every run gets a surface of its own, opened outside the timing, so that no
// advance or glyph cached by an earlier run makes the build look cheaper.
void buildOnFreshSurfaces(benchmark::State& state, const FontRequest& request, const std::string& characters,
                          const FilterChain* chain) {
    std::uint64_t allocations = 0;
    std::size_t glyphs = 0;
    std::size_t pixels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto surface = openOrSkip(state, request);
        if (!surface) {
            break;
        }
        const std::uint64_t before = allocationCount();
        state.ResumeTiming();
        std::optional<GlyphFont> font = buildFont(*surface, chain, characters, 0);
        state.PauseTiming();
        allocations += allocationCount() - before;
        if (font) {
            glyphs = font->glyphs.size();
            pixels = pixelCount(*font);
        }
        font.reset();
        surface.reset();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["glyphs"] = static_cast<double>(glyphs);
    state.counters["pixels"] = static_cast<double>(pixels);
    state.counters["allocsPerBuild"] = static_cast<double>(allocations) / runs;
    state.counters["perGlyph"] = benchmark::Counter(runs * static_cast<double>(glyphs),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BuildFont_Startup(benchmark::State& state) {
    buildOnFreshSurfaces(state, startupFontRequest(), defaultCharacterSet(), nullptr);
}
BENCHMARK(BM_BuildFont_Startup)->Unit(benchmark::kMillisecond);

void BM_BuildFont_All255_Height99(benchmark::State& state) {
    buildOnFreshSurfaces(state, tallRequest(), allCodes(), nullptr);
}
BENCHMARK(BM_BuildFont_All255_Height99)->Unit(benchmark::kMillisecond);

// The same chain with each filter timed into the given totals.
FilterChain timedBorderAndThreshold(std::int64_t& borderNs, std::int64_t& thresholdNs) {
    FilterChain chain = borderAndThreshold();
    chain.filters.front() = std::make_unique<TimedFilter>(std::move(chain.filters.front()), borderNs);
    chain.filters.back() = std::make_unique<TimedFilter>(std::move(chain.filters.back()), thresholdNs);
    return chain;
}

void BM_BuildFont_All255_Height99_BorderThreshold(benchmark::State& state) {
    const FilterChain chain = borderAndThreshold();
    buildOnFreshSurfaces(state, tallRequest(), allCodes(), &chain);
}
BENCHMARK(BM_BuildFont_All255_Height99_BorderThreshold)->Unit(benchmark::kMillisecond);

void restShare(benchmark::State& state, const FontRequest& request, const std::string& characters) {
    std::vector<SurfaceCall> calls;
    {
        auto surface = openOrSkip(state, request);
        if (!surface) {
            return;
        }
        RecordingSurface recorder(*surface);
        benchmark::DoNotOptimize(buildFont(recorder, nullptr, characters, 0));
        calls = recorder.calls();
    }
    std::vector<double> builds;
    std::vector<double> replays;
    std::size_t round = 0;
    for (auto _ : state) {
        auto first = openOrSkip(state, request);
        auto second = openOrSkip(state, request);
        if (!first || !second) {
            break;
        }
        const auto timeBuild = [&] {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(buildFont(*first, nullptr, characters, 0));
            return secondsSince(start);
        };
        const auto timeReplay = [&] {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(replaySurfaceCalls(*second, calls));
            return secondsSince(start);
        };
        // Whichever runs second finds FreeType's data warmer: they take turns.
        double build = 0;
        double replay = 0;
        if (round++ % 2 == 0) {
            build = timeBuild();
            replay = timeReplay();
        } else {
            replay = timeReplay();
            build = timeBuild();
        }
        replays.push_back(replay);
        builds.push_back(build);
        state.SetIterationTime(build);
    }
    const double build = median(builds);
    const double surface = median(replays);
    state.counters["buildMs"] = build * 1e3;
    state.counters["surfaceMs"] = surface * 1e3;
    state.counters["restMs"] = (build - surface) * 1e3;
    state.counters["restShare"] = build > 0 ? (build - surface) / build : 0.0;
}

void BM_RestShare_Startup(benchmark::State& state) { restShare(state, startupFontRequest(), defaultCharacterSet()); }
BENCHMARK(BM_RestShare_Startup)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RestShare_All255_Height99(benchmark::State& state) { restShare(state, tallRequest(), allCodes()); }
BENCHMARK(BM_RestShare_All255_Height99)->UseManualTime()->Unit(benchmark::kMillisecond);

// Encoding the whole font from its pixels.
double encodeSeconds(const GlyphFont& built) {
    const GlyphFont font = withPixels(built);
    std::vector<std::uint8_t> out;
    out.reserve(pixelCount(font) * 5 / 4);
    const auto start = Clock::now();
    for (const Glyph& glyph : font.glyphs) {
        encodeGlyph(glyph, out);
    }
    benchmark::DoNotOptimize(out.data());
    return secondsSince(start);
}

void BM_TailShare_All255_Height99(benchmark::State& state) {
    std::int64_t borderNs = 0;
    std::int64_t thresholdNs = 0;
    const FilterChain chain = timedBorderAndThreshold(borderNs, thresholdNs);
    const std::string characters = allCodes();
    const std::string fileName = benchFile("morvane-bench-tall.fon2");
    std::vector<double> wholes, draws, builds, writes, borders, thresholds, encodes;
    std::size_t glyphs = 0;
    std::size_t round = 0;
    for (auto _ : state) {
        auto drawSurface = openOrSkip(state, tallRequest());
        auto buildSurface = openOrSkip(state, tallRequest());
        if (!drawSurface || !buildSurface) {
            break;
        }
        std::error_code removed;
        std::filesystem::remove(fileName, removed);
        // The drawing alone, on a surface of its own. Whichever of the two
        // builds runs second finds more of FreeType's data in the caches and
        // is some 0.2 ms faster, so they take turns at going first.
        const auto drawAlone = [&] {
            const auto drawStart = Clock::now();
            benchmark::DoNotOptimize(buildFont(*drawSurface, nullptr, characters, 0));
            return secondsSince(drawStart);
        };
        const bool drawFirst = (round++ % 2) == 0;
        const double draw = drawFirst ? drawAlone() : 0.0;

        borderNs = 0;
        thresholdNs = 0;
        const auto start = Clock::now();
        std::optional<GlyphFont> font = buildFont(*buildSurface, &chain, characters, 0);
        const auto built = Clock::now();
        if (!font || !replaceFile(fileName, fon2Bytes(*font))) {
            state.SkipWithError("build or write failed");
            break;
        }
        const auto written = Clock::now();
        draws.push_back(drawFirst ? draw : drawAlone());
        wholes.push_back(std::chrono::duration<double>(written - start).count());
        builds.push_back(std::chrono::duration<double>(built - start).count());
        writes.push_back(std::chrono::duration<double>(written - built).count());
        borders.push_back(static_cast<double>(borderNs) * 1e-9);
        thresholds.push_back(static_cast<double>(thresholdNs) * 1e-9);
        encodes.push_back(encodeSeconds(*font));
        glyphs = font->glyphs.size();
        state.SetIterationTime(wholes.back());
    }
    std::error_code ec;
    std::filesystem::remove(fileName, ec);
    const double whole = median(wholes);
    const double draw = median(draws);
    const double perGlyph = glyphs > 0 ? 1e6 / static_cast<double>(glyphs) : 0.0;
    state.counters["wholeMs"] = whole * 1e3;
    state.counters["drawMs"] = draw * 1e3;
    state.counters["buildMs"] = median(builds) * 1e3;
    state.counters["writeMs"] = median(writes) * 1e3;
    // What the user waits for beyond the drawing: the chain and the file.
    state.counters["tailShare"] = whole > 0 ? (whole - draw) / whole : 0.0;
    state.counters["usPerGlyph_whole"] = whole * perGlyph;
    state.counters["usPerGlyph_border"] = median(borders) * perGlyph;
    state.counters["usPerGlyph_threshold"] = median(thresholds) * perGlyph;
    state.counters["usPerGlyph_encode"] = median(encodes) * perGlyph;
    state.counters["usPerGlyph_write"] = median(writes) * perGlyph;
}
BENCHMARK(BM_TailShare_All255_Height99)->UseManualTime()->Unit(benchmark::kMillisecond);

// The tall font's glyphs as the builder leaves them before the chain, for
// timing the chain and the encoder alone on real glyphs.
const GlyphFont& tallFontUnfiltered() {
    static const GlyphFont font = [] {
        std::string error;
        auto surface = openFreeTypeSurface(tallRequest(), &error);
        std::optional<GlyphFont> built =
            surface ? buildFont(*surface, nullptr, allCodes(), 0) : std::optional<GlyphFont>{};
        return built ? withPixels(std::move(*built)) : GlyphFont{};
    }();
    return font;
}

void BM_Chain_All255_Height99(benchmark::State& state) {
    const GlyphFont& source = tallFontUnfiltered();
    if (source.glyphs.empty()) {
        state.SkipWithError("no tall font");
        return;
    }
    const FilterChain chain = borderAndThreshold();
    std::vector<double> times;
    for (auto _ : state) {
        std::vector<Glyph> glyphs = source.glyphs;
        const auto start = Clock::now();
        for (Glyph& glyph : glyphs) {
            for (const auto& filter : chain.filters) {
                filter->apply(glyph);
            }
        }
        const double took = secondsSince(start);
        times.push_back(took);
        state.SetIterationTime(took);
        benchmark::DoNotOptimize(glyphs.data());
    }
    state.counters["usPerGlyph"] = median(times) * 1e6 / static_cast<double>(source.glyphs.size());
}
BENCHMARK(BM_Chain_All255_Height99)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_Fon2Bytes_All255_Height99(benchmark::State& state) {
    const GlyphFont& font = tallFontUnfiltered();
    for (auto _ : state) {
        benchmark::DoNotOptimize(fon2Bytes(font));
    }
    state.counters["usPerGlyph"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(font.glyphs.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Fon2Bytes_All255_Height99)->Unit(benchmark::kMicrosecond);

GlyphFont startupFont() {
    std::string error;
    auto surface = openFreeTypeSurface(startupFontRequest(), &error);
    if (!surface) {
        return {};
    }
    std::optional<GlyphFont> font = buildFont(*surface, nullptr, defaultCharacterSet(), 0);
    return font ? withPixels(std::move(*font)) : GlyphFont{};
}

void BM_EncodeRow_StartupFontRows(benchmark::State& state) {
    const GlyphFont font = startupFont();
    if (font.glyphs.empty()) {
        state.SkipWithError("no start-up font");
        return;
    }
    std::vector<std::uint8_t> out;
    out.reserve(pixelCount(font) * 2);
    std::size_t rows = 0;
    for (auto _ : state) {
        out.clear();
        rows = 0;
        for (const Glyph& glyph : font.glyphs) {
            const auto width = static_cast<std::size_t>(glyph.width);
            for (std::size_t at = 0; at < glyph.pixels.size(); at += width) {
                encodeRow(glyph.pixels.data() + at, width, out);
                ++rows;
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(pixelCount(font)));
    state.counters["perRow"] = benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(rows),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EncodeRow_StartupFontRows)->Unit(benchmark::kMicrosecond);

void BM_Fon2Bytes_Startup(benchmark::State& state) {
    const GlyphFont font = startupFont();
    if (font.glyphs.empty()) {
        state.SkipWithError("no start-up font");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(fon2Bytes(font));
    }
}
BENCHMARK(BM_Fon2Bytes_Startup)->Unit(benchmark::kMicrosecond);

void BM_WriteFon2_Startup(benchmark::State& state) {
    const GlyphFont font = startupFont();
    const std::string fileName = benchFile("morvane-bench-startup.fon2");
    for (auto _ : state) {
        if (!replaceFile(fileName, fon2Bytes(font))) {
            state.SkipWithError("writing the file failed");
            break;
        }
    }
    std::error_code ec;
    std::filesystem::remove(fileName, ec);
}
BENCHMARK(BM_WriteFon2_Startup)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace morvane::bench
