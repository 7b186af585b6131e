// Benchmarks of the portable core on hand-made input: the row encoder, the two
// filters and the FON2 writer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/bench_pictures.h"
#include "filters/border_filter.h"
#include "filters/threshold_filter.h"
#include "common/atomic_file.h"
#include "fon2/fon2_writer.h"
#include "fon2/row_encoder.h"
#include "glyphs/character_set.h"

namespace morvane::bench {
namespace {

void encodeRows(benchmark::State& state, const std::vector<std::uint8_t>& pixels, std::size_t width) {
    std::vector<std::uint8_t> out;
    out.reserve(pixels.size() * 2);
    for (auto _ : state) {
        out.clear();
        for (std::size_t at = 0; at < pixels.size(); at += width) {
            encodeRow(pixels.data() + at, width, out);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(pixels.size()));
    state.counters["rows"] = static_cast<double>(pixels.size() / width);
    state.counters["outBytes"] = static_cast<double>(out.size());
}

void BM_EncodeRow_RingGlyph(benchmark::State& state) {
    const Glyph glyph = ringGlyph();
    encodeRows(state, glyph.pixels, static_cast<std::size_t>(glyph.width));
}
BENCHMARK(BM_EncodeRow_RingGlyph);

void BM_EncodeRow_DialogPicture(benchmark::State& state) {
    const Glyph glyph = dialogPicture();
    encodeRows(state, glyph.pixels, static_cast<std::size_t>(glyph.width));
}
BENCHMARK(BM_EncodeRow_DialogPicture);

void BM_EncodeRow_Alternating(benchmark::State& state) {
    encodeRows(state, alternatingRow(static_cast<std::size_t>(state.range(0))), static_cast<std::size_t>(state.range(0)));
}
BENCHMARK(BM_EncodeRow_Alternating)->Arg(24)->Arg(100)->Arg(1000);

void BM_EncodeRow_Pairs(benchmark::State& state) {
    encodeRows(state, pairsRow(static_cast<std::size_t>(state.range(0))), static_cast<std::size_t>(state.range(0)));
}
BENCHMARK(BM_EncodeRow_Pairs)->Arg(24)->Arg(100)->Arg(1000);

void BM_EncodeRow_LongRun(benchmark::State& state) {
    encodeRows(state, uniformRow(static_cast<std::size_t>(state.range(0))), static_cast<std::size_t>(state.range(0)));
}
BENCHMARK(BM_EncodeRow_LongRun)->Arg(24)->Arg(100)->Arg(1000);

// Each run starts from the same picture; restoring it is a copy into the
// existing buffer, a few hundred nanoseconds at most for 200 x 200.
template <typename FilterT>
void applyFilter(benchmark::State& state, const FilterT& filter, const Glyph& picture) {
    Glyph work = picture;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        std::copy(picture.pixels.begin(), picture.pixels.end(), work.pixels.begin());
        const std::uint64_t before = allocationCount();
        filter.apply(work);
        allocations += allocationCount() - before;
        benchmark::DoNotOptimize(work.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(picture.pixels.size()));
    state.counters["allocsPerApply"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_BorderApply_Glyph24(benchmark::State& state) {
    BorderFilter filter;
    setBusyKernel(filter);
    applyFilter(state, filter, ringGlyph());
}
BENCHMARK(BM_BorderApply_Glyph24);

void BM_BorderApply_DialogPicture(benchmark::State& state) {
    BorderFilter filter;
    setBusyKernel(filter);
    applyFilter(state, filter, dialogPicture());
}
BENCHMARK(BM_BorderApply_DialogPicture);

void BM_ThresholdApply_Glyph24(benchmark::State& state) {
    ThresholdFilter filter;
    filter.low = 4;
    filter.high = 20;
    applyFilter(state, filter, ringGlyph());
}
BENCHMARK(BM_ThresholdApply_Glyph24);

void BM_ThresholdApply_DialogPicture(benchmark::State& state) {
    ThresholdFilter filter;
    filter.low = 4;
    filter.high = 20;
    applyFilter(state, filter, dialogPicture());
}
BENCHMARK(BM_ThresholdApply_DialogPicture);

// The built-in set, every character a copy of the ring glyph.
GlyphFont ringFont() {
    GlyphFont font;
    const Glyph ring = ringGlyph();
    font.height = ring.height;
    for (char c : defaultCharacterSet()) {
        Glyph glyph = ring;
        glyph.byte = static_cast<std::uint8_t>(c);
        glyph.character = *glyph.byte;
        font.glyphs.push_back(std::move(glyph));
    }
    return font;
}

void BM_Fon2Bytes_RingFont(benchmark::State& state) {
    const GlyphFont font = ringFont();
    for (auto _ : state) {
        benchmark::DoNotOptimize(fon2Bytes(font));
    }
}
BENCHMARK(BM_Fon2Bytes_RingFont);

void BM_WriteFon2_RingFont(benchmark::State& state) {
    const GlyphFont font = ringFont();
    const std::string fileName = (std::filesystem::temp_directory_path() / "morvane-bench-ring.fon2").string();
    for (auto _ : state) {
        if (!replaceFile(fileName, fon2Bytes(font))) {
            state.SkipWithError("writing the file failed");
            break;
        }
    }
    std::error_code ec;
    std::filesystem::remove(fileName, ec);
}
BENCHMARK(BM_WriteFon2_RingFont);

}  // namespace
}  // namespace morvane::bench
