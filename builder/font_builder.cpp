#include "builder/font_builder.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>

#include "common/parallel_work.h"
#include "filters/filter_chain.h"
#include "glyphs/character_set.h"

namespace morvane {
namespace {

// The character's cell plus the row and column before it, widened for an
// italic font whose slanted strokes reach past the advance width.
Rect glyphCell(TextSurface& surface, std::uint8_t ch, const SurfaceMetrics& metrics) {
    Rect cell = surface.measureCharacter(ch);
    if (metrics.tmItalic != 0) {
        cell.right += metrics.tmAveCharWidth;
    }
    cell.right += 1;
    cell.bottom += 1;
    return cell;
}

// A thread per 64 Ki pixels of glyphs or so: below that the chain is done
// sooner than threads are woken.
constexpr std::size_t kPixelsPerThread = 64 * 1024;

// While the font is drawn, helper threads finish the glyphs already drawn
// (the chain, then the sink), so that little is left when the drawing ends.
// Drawn glyphs are announced in batches: waking the helpers costs the
// drawing thread a system call, too much to pay for every glyph.
class FinishWhileDrawing {
public:
    FinishWhileDrawing(const FilterChain* chain, GlyphSink* sink, GlyphFont& font, std::size_t threads)
        : count_(font.glyphs.size()),
          finishing_(count_, threads, [this, chain, sink, &font](std::size_t i) {
              waitUntilDrawn(i);
              if (cancelled_.load(std::memory_order_relaxed)) {
                  return;
              }
              if (chain != nullptr) {
                  runFilterChain(*chain, font.glyphs[i]);
              }
              if (sink != nullptr) {
                  sink->glyphFinished(i, font.glyphs[i]);
              }
          }) {}

    // Announces everything, so that no helper waits for a glyph that will
    // never come, then finishes what is left; when the drawing stopped by an
    // exception, the glyphs left are not worth finishing.
    ~FinishWhileDrawing() {
        if (std::uncaught_exceptions() > exceptionsAtStart_) {
            cancelled_.store(true, std::memory_order_relaxed);
        }
        finish();
    }

    FinishWhileDrawing(const FinishWhileDrawing&) = delete;
    FinishWhileDrawing& operator=(const FinishWhileDrawing&) = delete;

    // Large batches while much is left to draw, small ones near the end,
    // where whatever is announced late is left over when the drawing stops.
    void drawn(std::size_t count) {
        const bool nearEnd = count + kLargeBatch >= count_;
        if (count % (nearEnd ? kSmallBatch : kLargeBatch) == 0) {
            announce(count);
        }
    }

    void finish() {
        announce(count_);
        finishing_.finish();
    }

private:
    static constexpr std::size_t kLargeBatch = 32;
    static constexpr std::size_t kSmallBatch = 4;

    void announce(std::size_t count) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            drawn_ = count;
        }
        ready_.notify_all();
    }

    void waitUntilDrawn(std::size_t index) {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [&] { return drawn_ > index; });
    }

    const std::size_t count_;
    const int exceptionsAtStart_ = std::uncaught_exceptions();
    std::atomic<bool> cancelled_{false};
    std::mutex mutex_;
    std::condition_variable ready_;
    std::size_t drawn_ = 0;
    IndexJob finishing_;  // last: its helpers use the members above
};

// How many threads finishing the glyphs deserves, judged by the first
// glyph's height and the font's average width.
std::size_t finishingThreads(const GlyphFont& font, const SurfaceMetrics& metrics) {
    const auto height = static_cast<std::size_t>(std::max(font.glyphs.front().height, 0));
    const auto width = static_cast<std::size_t>(std::max(metrics.tmAveCharWidth, 0)) + 2;
    return threadsForWork(font.glyphs.size() * height * width, kPixelsPerThread);
}

// Every usable character drawn, read back and turned into palette indices,
// with the chain run over each glyph when there is one, and each glyph then
// given to the sink.
std::optional<GlyphFont> drawAndFinish(TextSurface& surface, const FilterChain* chain, GlyphSink* sink,
                                       std::string characters, std::int32_t kerning) {
    GlyphFont font;
    font.chars = usableCharacterSet(std::move(characters));
    font.kerning = lowKerningBits(kerning);
    if (font.chars.empty()) {
        if (sink != nullptr) {
            sink->buildStarts(0);  // nothing of an earlier build stays in it
        }
        return std::nullopt;
    }
    const SurfaceMetrics metrics = surface.metrics();
    const Rect drawArea{1, 1, TextSurface::kSize, TextSurface::kSize};
    // The whole surface, row 0 and column 0 included: a glyph with a negative
    // bearing inks column 0, which every glyph reads, and clearing only the
    // drawing area would leave that ink in all the glyphs after it.
    const Rect wholeSurface{0, 0, TextSurface::kSize, TextSurface::kSize};
    font.glyphs.resize(font.chars.size());
    if (chain != nullptr && chain->filters.empty()) {
        chain = nullptr;
    }
    if (sink != nullptr) {
        sink->buildStarts(font.glyphs.size());
    }
    {
        // Its helpers use font.glyphs: it must end before the font is returned.
        std::optional<FinishWhileDrawing> finishing;
        for (std::size_t i = 0; i < font.chars.size(); ++i) {
            const auto ch = static_cast<std::uint8_t>(font.chars[i]);
            const Rect cell = glyphCell(surface, ch, metrics);
            surface.drawCharacter(ch, drawArea);
            Glyph& glyph = font.glyphs[i];
            glyph = glyphFromPixels(ch, surface, cell);
            shadesToIndices(glyph);
            surface.fillBlack(wholeSurface);
            if (chain == nullptr && sink == nullptr) {
                continue;
            }
            if (!finishing) {
                // At most two helpers: finishing a glyph takes less time than drawing it.
                finishing.emplace(chain, sink, font, std::min<std::size_t>(finishingThreads(font, metrics), 3));
            }
            finishing->drawn(i + 1);
        }
    }
    return font;
}

}  // namespace

std::optional<GlyphFont> drawGlyphs(TextSurface& surface, std::string characters, std::int32_t kerning) {
    return drawAndFinish(surface, nullptr, nullptr, std::move(characters), kerning);
}

std::optional<GlyphFont> buildFont(TextSurface& surface, const FilterChain* chain, std::string characters,
                                   std::int32_t kerning, GlyphSink* sink) {
    return drawAndFinish(surface, chain, sink, std::move(characters), kerning);
}

}  // namespace morvane
