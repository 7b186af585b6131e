// Reading a filter file: the time per line stays the same however long the
// file, up to generated chains of hundreds of thousands of lines.
#include <benchmark/benchmark.h>

#include <string>

#include "filters/filter_file.h"

namespace morvane::bench {
namespace {

std::string filterLines(std::int64_t count) {
    static const char* const kLines[] = {
        "Border 0 0 0 0 0  0 -3 -3 -3 0  0 -3 -3 0  0 -3 -3 -3 0  0 0 0 0 0 when upper char\n",
        "Threshold low 2 high 28 when in \"aeiou\\xC0\"\n",
        "Threshold\n",
    };
    std::string text;
    for (std::int64_t i = 0; i < count; ++i) {
        text += kLines[i % 3];
    }
    return text;
}

// Every byte stands for the character of its own number, as in Latin-1.
CodePageCharacters latin1() {
    CodePageCharacters codePage;
    codePage.name = "ISO 8859-1";
    for (std::size_t byte = 0; byte < codePage.characters.size(); ++byte) {
        codePage.characters[byte] = static_cast<char32_t>(byte);
    }
    return codePage;
}

void BM_ParseFilterText(benchmark::State& state) {
    const std::string text = filterLines(state.range(0));
    const CodePageCharacters codePage = latin1();
    for (auto _ : state) {
        std::string error;
        auto chain = parseFilterText(text, "bench.txt", codePage, &error);
        benchmark::DoNotOptimize(chain);
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseFilterText)->RangeMultiplier(4)->Range(1000, 256000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace morvane::bench
