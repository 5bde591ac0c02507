/*
 * Paints, fades, crops, places and combines pictures held as rows of four-byte pixels with alpha
 * last. Results come back as new pictures, so the caller's own stay as they were. isWellFormed is
 * the gate before pixel offsets are worked out, and a picture that fails it is usually handed back
 * as it came or left out of the result. Two treatments of alpha meet here: paintColumns and
 * fadedToShape multiply it into the colours, unpremultiplied divides it out again, and masked
 * changes alpha alone.
 */
#include "content/ui/ui_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace wrn::content {
namespace {

// Widened before multiplying, so a large picture's offset doesn't wrap at 32 bits. The caller must
// keep x and y inside the picture.
std::size_t offsetOf(const tga::Pixels& picture, std::uint32_t x, std::uint32_t y) {
    return (std::size_t(y) * picture.width + x) * 4;
}

tga::Pixels canvas(std::uint32_t width, std::uint32_t height) {
    return {width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 0)};
}

bool sameSize(const tga::Pixels& a, const tga::Pixels& b) { return a.width == b.width && a.height == b.height; }

// Negative indices give the first row or column and those past the end give the last. The size
// must be at least 1, which callers ensure through isWellFormed.
std::uint32_t clampedIndex(std::int32_t index, std::uint32_t size) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(index, 0, std::int64_t(size) - 1));
}

// Rounds down: 128 times 128 gives 64. Alpha 255 leaves the value as it is.
std::uint8_t times(std::uint8_t value, std::uint8_t alpha) { return static_cast<std::uint8_t>(value * alpha / 255); }

} // namespace

bool isWellFormed(const tga::Pixels& picture) {
    return picture.width > 0 && picture.height > 0 &&
           picture.rgba.size() == std::uint64_t(picture.width) * picture.height * 4;
}

// The first channel goes in the lowest byte and alpha is left out: 255, 128, 0 gives 33023. A
// place outside the picture gives 0, the same as black.
std::uint32_t pixel(const tga::Pixels& picture, std::uint32_t x, std::uint32_t y) {
    if (!isWellFormed(picture) || x >= picture.width || y >= picture.height) return 0;
    const std::uint8_t* p = &picture.rgba[offsetOf(picture, x, y)];
    return p[0] + p[1] * 256u + p[2] * 65536u;
}

tga::Pixels paintBar(const tga::Pixels& shape, const tga::Pixels& strip, std::int32_t row) {
    tga::Pixels out = shape;
    if (!isWellFormed(shape) || !isWellFormed(strip)) return out;
    std::uint32_t sy = clampedIndex(row, strip.height);
    for (std::uint32_t y = 0; y < shape.height; ++y) {
        for (std::uint32_t x = 0; x < shape.width; ++x) {
            // Columns beyond the strip's width repeat its last one. Three bytes are copied, so the
            // shape's alpha still cuts the outline.
            const std::uint8_t* colour = &strip.rgba[offsetOf(strip, std::min(x, strip.width - 1), sy)];
            std::memcpy(&out.rgba[offsetOf(out, x, y)], colour, 3);
        }
    }
    return out;
}

tga::Pixels paintColumns(const tga::Pixels& shape, const tga::Pixels& strip, std::int32_t column) {
    tga::Pixels out = shape;
    if (!isWellFormed(shape) || !isWellFormed(strip)) return out;
    std::uint32_t sx = clampedIndex(column, strip.width);
    for (std::uint32_t y = 0; y < std::min(shape.height, strip.height); ++y) {
        const std::uint8_t* colour = &strip.rgba[offsetOf(strip, sx, y)];
        for (std::uint32_t x = 0; x < shape.width; ++x)
            std::memcpy(&out.rgba[offsetOf(out, x, y)], colour, 4);
    }
    // Alpha is read from the shape because the strip's alpha has replaced it in out. Rows below
    // the strip's end still hold the shape's own pixels and are faded here too.
    for (std::size_t at = 0; at < out.rgba.size(); at += 4) {
        std::uint8_t alpha = shape.rgba[at + 3];
        for (std::size_t k = 0; k < 4; ++k)
            out.rgba[at + k] = times(out.rgba[at + k], alpha);
    }
    return out;
}

tga::Pixels greyed(tga::Pixels picture) {
    std::vector<std::uint8_t>& bytes = picture.rgba;
    for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
        // The added 0.5 makes the truncating cast round to nearest: 100, 50, 200 gives 30 + 30 +
        // 20 = 80. Alpha isn't touched.
        float grey = std::min(bytes[at] * 0.3f + bytes[at + 1] * 0.6f + bytes[at + 2] * 0.1f + 0.5f, 255.0f);
        bytes[at] = bytes[at + 1] = bytes[at + 2] = static_cast<std::uint8_t>(grey);
    }
    return picture;
}

tga::Pixels placed(const tga::Pixels& picture, std::uint32_t width, std::uint32_t height, std::int32_t x,
                   std::int32_t y) {
    if (width > kMaxCanvasSide || height > kMaxCanvasSide) return {};
    tga::Pixels out = canvas(width, height);
    if (!isWellFormed(picture)) return out;
    // The part of the picture that lands on the canvas, in picture coordinates.
    std::int64_t left = std::max<std::int64_t>(0, -std::int64_t(x));
    // With a picture 256 wide placed at x = −38 on a canvas 180 wide, left is 38 and right is 218,
    // so 180 columns are copied.
    std::int64_t right = std::min<std::int64_t>(picture.width, std::int64_t(width) - x);
    std::int64_t top = std::max<std::int64_t>(0, -std::int64_t(y));
    std::int64_t bottom = std::min<std::int64_t>(picture.height, std::int64_t(height) - y);
    // The row loop copes with an empty span by itself, but a negative column count would turn into
    // a huge size in memcpy.
    if (left >= right) return out;
    for (std::int64_t sy = top; sy < bottom; ++sy) {
        auto from = offsetOf(picture, std::uint32_t(left), std::uint32_t(sy));
        auto to = offsetOf(out, std::uint32_t(x + left), std::uint32_t(y + sy));
        std::memcpy(&out.rgba[to], &picture.rgba[from], std::size_t(right - left) * 4);
    }
    return out;
}

tga::Pixels portraitCrop(const tga::Pixels& picture) {
    std::uint32_t side = picture.width;
    if (isWellFormed(picture) && picture.height == side && side >= 2 && side <= kMaxPortraitSide) {
        // A side of 256 keeps 180 pixels starting at 38. Side 2 still gives 1, while side 1 would
        // give 0, hence the lower limit above.
        auto n = side * 180 / 256;
        auto o = static_cast<std::int32_t>(side * 38 / 256);
        return placed(picture, n, n, -o, -o);
    }
    if (picture.width > kMaxPortraitSide) return {};
    return picture;
}

tga::Pixels masked(const tga::Pixels& picture, const tga::Pixels& mask) {
    tga::Pixels out = picture;
    if (!isWellFormed(picture) || !isWellFormed(mask) || !sameSize(picture, mask)) return out;
    // Visits alpha bytes only, leaving colours alone. Adding 127 rounds to nearest: 200 and 201
    // give 158, where times would give 157.
    for (std::size_t at = 3; at < out.rgba.size(); at += 4)
        out.rgba[at] = static_cast<std::uint8_t>((mask.rgba[at] * out.rgba[at] + 127) / 255);
    return out;
}

tga::Pixels fadedToShape(const tga::Pixels& picture, const tga::Pixels& shape) {
    tga::Pixels out = picture;
    if (!isWellFormed(picture) || !isWellFormed(shape) || !sameSize(picture, shape)) return out;
    // Clearing the low two bits finds the pixel's start, and 3 more its alpha: byte 6 goes to 4,
    // then 7. Colour and alpha are both faded.
    for (std::size_t at = 0; at < out.rgba.size(); ++at)
        out.rgba[at] = times(out.rgba[at], shape.rgba[(at & ~std::size_t(3)) + 3]);
    return out;
}

// The canvas is white throughout and the text shows only through alpha, so a malformed text
// picture gives a fully transparent canvas.
tga::Pixels headlineTextPicture(const tga::Pixels& text, std::int32_t lineHeight) {
    tga::Pixels out = canvas(kHeadlineSide, kHeadlineSide);
    for (std::size_t at = 0; at < out.rgba.size(); at += 4)
        out.rgba[at] = out.rgba[at + 1] = out.rgba[at + 2] = 255;
    if (!isWellFormed(text)) return out;

    std::int64_t line = lineHeight;
    std::int64_t big = std::max<std::int64_t>(text.width, std::max<std::int64_t>(line, 0));
    tga::Pixels shrunk;
    const tga::Pixels* source = &text;
    if (big > kHeadlineSide) {
        // Width, height and line shrink by the same ratio: when this branch runs, a text 512 wide
        // with a line of 64 becomes 256 wide with a line of 32. The floor of 1 matters because
        // scaled refuses a zero side.
        auto width = static_cast<std::uint32_t>(std::max<std::int64_t>(1, text.width * std::int64_t(256) / big));
        auto height = static_cast<std::uint32_t>(std::max<std::int64_t>(1, text.height * std::int64_t(256) / big));
        shrunk = scaled(text, width, height);
        source = &shrunk;
        line = std::max<std::int64_t>(1, line * 256 / big);
    }
    // Centres one line's height, not the whole picture, so further lines run on downward and rows
    // off the canvas are skipped.
    std::int64_t top = (std::int64_t(kHeadlineSide) - line) / 2;
    for (std::uint32_t y = 0; y < source->height; ++y) {
        std::int64_t row = top + y;
        if (row < 0 || row >= kHeadlineSide) continue;
        for (std::uint32_t x = 0; x < std::min(source->width, kHeadlineSide); ++x)
            out.rgba[offsetOf(out, x, std::uint32_t(row)) + 3] = source->rgba[offsetOf(*source, x, y) + 3];
    }
    return out;
}

tga::Pixels wantBalloonPicture(const tga::Pixels& balloon, const tga::Pixels& icon, std::uint32_t side) {
    tga::Pixels out;
    // A balloon of another size isn't rescaled; the icon then goes on a transparent canvas.
    if (isWellFormed(balloon) && balloon.width == side && balloon.height == side)
        out = balloon;
    else if (side <= kMaxCanvasSide)
        out = canvas(side, side);
    else
        return out;
    if (!isWellFormed(icon)) return out;

    // Side 100 gives an icon of 61 starting at 39, so it ends at the last column and row.
    auto n = static_cast<std::uint32_t>(std::round(float(side) * 0.61f));
    tga::Pixels shown = scaled(icon, n, n);
    if (!isWellFormed(shown)) return out;
    std::uint32_t corner = side - n;
    for (std::uint32_t y = 0; y < n; ++y) {
        for (std::uint32_t x = 0; x < n; ++x) {
            const std::uint8_t* top = &shown.rgba[offsetOf(shown, x, y)];
            std::uint8_t* base = &out.rgba[offsetOf(out, corner + x, corner + y)];
            unsigned m = top[3];
            // The icon's alpha alone weights the mix: alpha 128 with 200 over 100 gives 150.
            for (int k = 0; k < 3; ++k)
                base[k] = static_cast<std::uint8_t>(((255 - m) * base[k] + top[k] * m + 127) / 255);
            // What the icon leaves uncovered is filled by the alpha below: 128 over 128 gives 128
            // + 64 = 192. The sum can't pass 255.
            base[3] = static_cast<std::uint8_t>(m + ((255 - m) * base[3] + 127) / 255);
        }
    }
    return out;
}

tga::Pixels unpremultiplied(tga::Pixels picture) {
    if (!isWellFormed(picture)) return picture;
    for (std::size_t at = 0; at < picture.rgba.size(); at += 4) {
        unsigned alpha = picture.rgba[at + 3];
        // A fully transparent pixel has no colour to recover, and dividing by its alpha would
        // fail, so its bytes stay.
        if (alpha == 0) continue;
        for (std::size_t k = 0; k < 3; ++k)
            picture.rgba[at + k] =
                static_cast<std::uint8_t>(std::min(255u, (picture.rgba[at + k] * 255u + alpha / 2) / alpha));
    }
    return picture;
}

// Alpha is kept, so soft edges survive the recolouring.
tga::Pixels fillShape(const tga::Pixels& shape, std::array<std::uint8_t, 3> colour) {
    tga::Pixels out = shape;
    if (!isWellFormed(shape)) return out;
    for (std::size_t at = 0; at < out.rgba.size(); at += 4)
        std::memcpy(&out.rgba[at], colour.data(), 3);
    return out;
}

} // namespace wrn::content
