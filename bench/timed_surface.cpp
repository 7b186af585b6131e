#include "bench/timed_surface.h"

#include <chrono>

namespace morvane::bench {

SurfaceMetrics RecordingSurface::metrics() const {
    calls_.push_back({SurfaceCall::metrics, 0, {}});
    return inner_.metrics();
}

Rect RecordingSurface::measureCharacter(std::uint8_t ch) {
    calls_.push_back({SurfaceCall::measure, ch, {}});
    return inner_.measureCharacter(ch);
}

void RecordingSurface::drawCharacter(std::uint8_t ch, const Rect& rect) {
    calls_.push_back({SurfaceCall::draw, ch, rect});
    inner_.drawCharacter(ch, rect);
}

void RecordingSurface::fillBlack(const Rect& rect) {
    calls_.push_back({SurfaceCall::fill, 0, rect});
    inner_.fillBlack(rect);
}

ColorRef RecordingSurface::pixel(std::int32_t x, std::int32_t y) const {
    if (!calls_.empty()) {
        SurfaceCall& last = calls_.back();
        if (last.kind == SurfaceCall::pixels && last.rect.top == y && last.rect.right == x) {
            ++last.rect.right;
            return inner_.pixel(x, y);
        }
    }
    calls_.push_back({SurfaceCall::pixels, 0, Rect{x, y, x + 1, y + 1}});
    return inner_.pixel(x, y);
}

std::uint64_t replaySurfaceCalls(TextSurface& surface, const std::vector<SurfaceCall>& calls) {
    std::uint64_t sum = 0;
    for (const SurfaceCall& call : calls) {
        switch (call.kind) {
            case SurfaceCall::metrics: {
                const SurfaceMetrics m = surface.metrics();
                sum += static_cast<std::uint64_t>(m.tmAveCharWidth + m.tmItalic);
                break;
            }
            case SurfaceCall::measure: {
                const Rect r = surface.measureCharacter(call.ch);
                sum += static_cast<std::uint64_t>(r.right + r.bottom);
                break;
            }
            case SurfaceCall::draw: surface.drawCharacter(call.ch, call.rect); break;
            case SurfaceCall::fill: surface.fillBlack(call.rect); break;
            case SurfaceCall::pixels:
                for (std::int32_t x = call.rect.left; x < call.rect.right; ++x) {
                    sum += surface.pixel(x, call.rect.top);
                }
                break;
        }
    }
    return sum;
}

TimedFilter::TimedFilter(std::unique_ptr<Filter> inner, std::atomic<std::int64_t>& nanoseconds)
    : Filter(inner->name), inner_(std::move(inner)), nanoseconds_(nanoseconds) {
    conditionKind = inner_->conditionKind;
    conditionText = inner_->conditionText;
}

void TimedFilter::apply(Glyph& glyph) const {
    const auto start = std::chrono::steady_clock::now();
    inner_->apply(glyph);
    const auto took = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
    nanoseconds_.fetch_add(took.count(), std::memory_order_relaxed);
}

}  // namespace morvane::bench
