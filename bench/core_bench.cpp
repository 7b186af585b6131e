// Benchmarks of the portable core on hand-made input: the row encoder, the two
// filters, the FON2 writer and the file replacement.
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
#include "glyphs/glyph_packets.h"
#include "glyphs/character_set.h"

namespace morvane::bench {
namespace {

// The pixel count has to be a multiple of a non-zero width: each step hands encodeRow a full width
// of bytes, so a shorter last row would be read past its end.
void encodeRows(benchmark::State& state, const std::vector<std::uint8_t>& pixels, std::size_t width) {
    std::vector<std::uint8_t> out;
    // Room for twice the input is set aside before timing starts, and clear() keeps that buffer,
    // so output up to this size costs no reallocation inside the loop.
    out.reserve(pixels.size() * 2);
    for (auto _ : state) {
        out.clear();
        for (std::size_t at = 0; at < pixels.size(); at += width) {
            encodeRow(pixels.data() + at, width, out);
        }
        // The pointer escapes and memory counts as read, so the optimiser can't drop the writes
        // into the buffer.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Throughput is counted in input bytes over all iterations, while outBytes below is the
    // encoded size of the last pass alone.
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
    // Length and width are the same number, so each pass encodes exactly one row.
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
    // The copy in the loop writes into this glyph's existing pixels, so a filter run here has to
    // leave their number unchanged.
    Glyph work = picture;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        std::copy(picture.pixels.begin(), picture.pixels.end(), work.pixels.begin());
        // The counter is read right around apply, which keeps allocations made elsewhere in the
        // loop out of allocsPerApply.
        const std::uint64_t before = allocationCount();
        filter.apply(work);
        allocations += allocationCount() - before;
        benchmark::DoNotOptimize(work.pixels.data());
        benchmark::ClobberMemory();
    }
    // An item is one pixel: 480 per pass for the ring glyph, 40000 for the dialog picture. That
    // makes the rates of the two sizes comparable.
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
    // The same limits as in the 24-pixel benchmark, so the two differ only in the picture.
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
        // Where char is signed, codes above 127 are negative; the cast brings them back to 128 to
        // 255, and character is then taken from the byte, not from c, to get the same number.
        glyph.byte = static_cast<std::uint8_t>(c);
        glyph.character = *glyph.byte;
        font.glyphs.push_back(std::move(glyph));
    }
    return font;
}

void BM_Fon2Bytes_RingFont(benchmark::State& state) {
    const GlyphFont font = ringFont();
    for (auto _ : state) {
        // The font is built once, outside the loop; passing the result on keeps the call from
        // being optimised away.
        benchmark::DoNotOptimize(fon2Bytes(font));
    }
}
BENCHMARK(BM_Fon2Bytes_RingFont);

void BM_WriteFon2_RingFont(benchmark::State& state) {
    const GlyphFont font = ringFont();
    const std::string fileName = (std::filesystem::temp_directory_path() / "morvane-bench-ring.fon2").string();
    for (auto _ : state) {
        // Both making the bytes and replacing the file are timed here; BM_Fon2Bytes_RingFont gives
        // the share of the first.
        if (!replaceFile(fileName, fon2Bytes(font))) {
            // SkipWithError only marks the run as failed, so the loop has to be left explicitly.
            state.SkipWithError("writing the file failed");
            break;
        }
    }
    // With an error code, a file that was never written doesn't turn the clean-up into an
    // exception.
    std::error_code ec;
    std::filesystem::remove(fileName, ec);
}
BENCHMARK(BM_WriteFon2_RingFont);

// A folder of its own holding `others` files besides the target: replacing
// a file looks for leftovers among the folder's names.
struct ReplaceFolder {
    std::filesystem::path folder;
    std::string target;
    explicit ReplaceFolder(std::int64_t others) {
        folder = std::filesystem::temp_directory_path() / ("morvane-bench-replace-" + std::to_string(others));
        // Files left by an interrupted run would add to the number of names, so the folder is
        // emptied before it is filled.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (std::int64_t i = 0; i < others; ++i) {
            std::FILE* file = std::fopen((folder / ("lump" + std::to_string(i) + ".lmp")).string().c_str(), "wb");
            if (file != nullptr) {
                std::fclose(file);
            }
        }
        // The target is only named, not created: the first pass of a benchmark creates it and
        // later ones replace it.
        target = (folder / "font.fon2").string();
    }
    ~ReplaceFolder() {
        // A removal that fails is reported here instead of thrown, since an exception leaving a
        // destructor ends the program.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// The start-up font's size of bytes through replaceFile (a lock on the
// target, leftovers removed, a free temporary name, rename) ...
void BM_ReplaceFile_32K(benchmark::State& state) {
    // The folder lives as long as this object, so it is removed on the failing path too.
    const ReplaceFolder place(state.range(0));
    const std::vector<std::uint8_t> bytes(32798, 7);
    for (auto _ : state) {
        if (!replaceFile(place.target, bytes)) {
            state.SkipWithError("replacing the file failed");
            break;
        }
    }
}
BENCHMARK(BM_ReplaceFile_32K)->Arg(0)->Arg(100)->Arg(1000);

// ... against the least that replaces it whole: a fixed temporary name
// written and renamed over the target.
void BM_WriteAndRename_32K(benchmark::State& state) {
    // The same file counts and byte size as BM_ReplaceFile_32K, so at equal arguments the
    // difference is what replaceFile's extra steps cost.
    const ReplaceFolder place(state.range(0));
    const std::vector<std::uint8_t> bytes(32798, 7);
    const std::string temporary = place.target + ".tmp";
    for (auto _ : state) {
        std::FILE* file = std::fopen(temporary.c_str(), "wb");
        const bool written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        // The order matters: a null file is caught before fclose, an opened one is closed even
        // after a short write, and the rename happens only once closing has flushed the buffered
        // bytes without error.
        if (file == nullptr || std::fclose(file) != 0 || !written ||
            std::rename(temporary.c_str(), place.target.c_str()) != 0) {
            state.SkipWithError("writing the file failed");
            break;
        }
    }
}
BENCHMARK(BM_WriteAndRename_32K)->Arg(0)->Arg(100)->Arg(1000);

}  // namespace
}  // namespace morvane::bench
