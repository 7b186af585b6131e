#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "filters/filter.h"
#include "glyphs/text_surface.h"

namespace morvane::bench {

// One call the builder made on its surface; a single pixel read is kept as a
// row of one.
struct SurfaceCall {
    enum Kind : std::uint8_t { metrics, measure, draw, fill, row, greyRow };
    Kind kind = metrics;
    char32_t ch = 0;
    Rect rect;  // draw, fill; for row and greyRow: left, top (the row) and right
};

// Passes every call through to the inner surface and writes it down, so the
// same calls can later be made again without the builder around them.
class RecordingSurface final : public TextSurface {
public:
    explicit RecordingSurface(TextSurface& inner) : inner_(inner) {}

    std::int32_t width() const override { return inner_.width(); }
    std::int32_t height() const override { return inner_.height(); }
    bool fitArea(std::int32_t width, std::int32_t height) override { return inner_.fitArea(width, height); }
    SurfaceMetrics metrics() const override;
    char32_t characterOfByte(std::uint8_t byte) const override { return inner_.characterOfByte(byte); }
    Rect measureCharacter(char32_t ch) override;
    void drawCharacter(char32_t ch, const Rect& rect) override;
    void fillBlack(const Rect& rect) override;
    ColorRef pixel(std::int32_t x, std::int32_t y) const override;
    void readRow(std::int32_t y, std::int32_t left, std::int32_t right, ColorRef* out) const override;
    bool readGreyRow(std::int32_t y, std::int32_t left, std::int32_t right, std::uint8_t* out) const override;
    Rect inkBounds() const override { return inner_.inkBounds(); }

    const std::vector<SurfaceCall>& calls() const { return calls_; }

private:
    TextSurface& inner_;
    mutable std::vector<SurfaceCall> calls_;
};

// Makes the recorded calls on the surface, in order, through the TextSurface
// interface as the builder does; returns a sum of everything answered so
// that no call can be left out.
std::uint64_t replaySurfaceCalls(TextSurface& surface, const std::vector<SurfaceCall>& calls);

// Runs the inner filter and adds the nanoseconds it took to a total. The
// condition is the inner filter's, tested by the chain on this one.
class TimedFilter final : public Filter {
public:
    TimedFilter(std::unique_ptr<Filter> inner, std::int64_t& nanoseconds);

    void apply(Glyph& glyph) const override;

private:
    std::unique_ptr<Filter> inner_;
    std::int64_t& nanoseconds_;
};

}  // namespace morvane::bench
