/*
 * Records the calls made on a text surface so that they can be replayed without their caller, and
 * times a filter as it runs. RecordingSurface appends to one list in call order while the inner
 * surface does the work, and replaySurfaceCalls walks that list against a surface of the caller's
 * choice. TimedFilter stands in for the filter it owns and adds each run to a total kept by its
 * creator.
 */
#include "bench/timed_surface.h"

#include <algorithm>
#include <chrono>

namespace morvane::bench {

// The list is mutable because this and the other const reads must also add to it.
SurfaceMetrics RecordingSurface::metrics() const {
    calls_.push_back({SurfaceCall::metrics, 0, {}});
    return inner_.metrics();
}

Rect RecordingSurface::measureCharacter(char32_t ch) {
    calls_.push_back({SurfaceCall::measure, ch, {}});
    return inner_.measureCharacter(ch);
}

void RecordingSurface::drawCharacter(char32_t ch, const Rect& rect) {
    calls_.push_back({SurfaceCall::draw, ch, rect});
    inner_.drawCharacter(ch, rect);
}

void RecordingSurface::fillBlack(const Rect& rect) {
    calls_.push_back({SurfaceCall::fill, 0, rect});
    inner_.fillBlack(rect);
}

// Stored as a one-pixel row, so a replay makes this read through readRow: pixel(4, 7) becomes left
// 4, top 7, right 5, bottom 8.
ColorRef RecordingSurface::pixel(std::int32_t x, std::int32_t y) const {
    calls_.push_back({SurfaceCall::row, 0, Rect{x, y, x + 1, y + 1}});
    return inner_.pixel(x, y);
}

void RecordingSurface::readRow(std::int32_t y, std::int32_t left, std::int32_t right, ColorRef* out) const {
    calls_.push_back({SurfaceCall::row, 0, Rect{left, y, right, y + 1}});
    inner_.readRow(y, left, right, out);
}

// The inner surface is asked first, because only an answered read is recorded; a declined one
// leaves no entry to replay.
bool RecordingSurface::readGreyRow(std::int32_t y, std::int32_t left, std::int32_t right, std::uint8_t* out) const {
    const bool answered = inner_.readGreyRow(y, left, right, out);
    if (answered) {
        calls_.push_back({SurfaceCall::greyRow, 0, Rect{left, y, right, y + 1}});
    }
    return answered;
}

// Sizing and ink-bounds calls are not in the list, so a replay never asks the surface to grow. The
// sum may wrap, which is harmless in unsigned arithmetic.
std::uint64_t replaySurfaceCalls(TextSurface& surface, const std::vector<SurfaceCall>& calls) {
    std::uint64_t sum = 0;
    std::vector<ColorRef> row;
    std::vector<std::uint8_t> greys;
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
            case SurfaceCall::greyRow: {
                // A row whose right lies left of its left gets length 0 instead of a huge unsigned
                // size. The buffer is reused between calls.
                greys.resize(static_cast<std::size_t>(std::max(call.rect.right - call.rect.left, 0)));
                surface.readGreyRow(call.rect.top, call.rect.left, call.rect.right, greys.data());
                for (const std::uint8_t grey : greys) {
                    sum += grey;
                }
                break;
            }
            case SurfaceCall::row: {
                row.resize(static_cast<std::size_t>(std::max(call.rect.right - call.rect.left, 0)));
                surface.readRow(call.rect.top, call.rect.left, call.rect.right, row.data());
                for (const ColorRef colour : row) {
                    sum += colour;
                }
                break;
            }
        }
    }
    return sum;
}

// The base class reads the name before inner is moved from. The total is held by reference, so it
// must outlive this filter.
TimedFilter::TimedFilter(std::unique_ptr<Filter> inner, std::int64_t& nanoseconds)
    : Filter(inner->name), inner_(std::move(inner)), nanoseconds_(nanoseconds) {
    // Copied once here; a later change to the inner filter's condition has no effect on this one.
    conditionKind = inner_->conditionKind;
    conditionText = inner_->conditionText;
}

// Calls the inner filter directly without testing its condition, so time is added only for glyphs
// this filter is applied to.
void TimedFilter::apply(Glyph& glyph) const {
    const auto start = std::chrono::steady_clock::now();
    inner_->apply(glyph);
    const auto took = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
    nanoseconds_ += took.count();
}

}  // namespace morvane::bench
