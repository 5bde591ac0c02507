/*
 * Turns texture resources into pictures: whole, shrunk to a size, kept block-compressed, as
 * normals or as separate faces. Most requests open the texture through one helper that finds the
 * largest level with bytes, and then decode from that level on. Shrinking picks a level, builds
 * triangle filter weights for each axis and spreads the source pixels over the target. Failures
 * are mostly noted in the shared problem list and give nothing, so callers must expect an empty
 * answer.
 */
#include "scene/assets/textures.h"

#include "formats/picture/texture.h"
#include "formats/picture/texture_float.h"
#include "scene/assets/assets.h"
#include "scene/lighting/bump_normals.h"
#include "scene/nhood/sky_recolour.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>

namespace wrn::scene {

namespace {

constexpr std::uint32_t kTxtr = 0x1C4A276C;
constexpr std::uint32_t kLifo = 0xED534136;

using Bytes = std::vector<std::uint8_t>;

// Shifting a 32-bit number by 32 or more is undefined, hence the first test. The short side stays
// at 1 while the long one shrinks: at level 7, 256 by 64 is 2 by 1.
std::uint32_t levelSide(std::uint32_t side, std::size_t level) { return level >= 32 ? 1 : std::max(side >> level, 1u); }

bool isBlockFormat(std::uint32_t format) {
    return format == scenegraph::kFormatDxt1 || format == scenegraph::kFormatDxt3 || format == scenegraph::kFormatDxt5;
}

// One texture opened for decoding: its parsed TXTR and the bytes of its largest level that has any.
struct TextureLevels {
    Assets& assets;
    std::string name;
    scenegraph::Image image{};
    // Counted from the largest level. It is above 0 when larger levels have no bytes, and every
    // later size follows from it.
    std::size_t first = 0;
    // Kept from the search so that the level isn't read a second time; `levelBytes` moves them
    // out.
    Bytes firstBytes{};

    std::size_t count() const { return image.levels.size(); }
    std::uint32_t width(std::size_t n) const { return levelSide(image.width, n); }
    std::uint32_t height(std::size_t n) const { return levelSide(image.height, n); }
    void problem(const std::string& text) const { assets.problems.push_back("texture " + name + ": " + text); }

    // Level n counted from the largest; a level kept in a missing LIFO has no bytes.
    Bytes bytes(std::size_t n) {
        // Levels are stored smallest first: of five, n = 0 is at place 4. n must be below
        // `count()`.
        const scenegraph::MipLevel& level = image.levels[image.levels.size() - 1 - n];
        if (level.lifo.empty()) return level.bytes;
        std::optional<Bytes> lifo = assets.byName(kLifo, level.lifo);
        if (!lifo) {
            assets.problems.push_back("large mip " + level.lifo + " not found");
            return {};
        }
        return scenegraph::parseLevelInfo(*lifo).bytes;
    }

    // Hands the kept bytes over, so it may be asked for the level `first` only once for each
    // opened texture.
    Bytes levelBytes(std::size_t n) { return n == first ? std::move(firstBytes) : bytes(n); }

    static std::optional<TextureLevels> read(Assets& assets, const std::string& name) {
        TextureLevels levels{.assets = assets, .name = name};
        try {
            std::optional<Bytes> txtr = assets.byName(kTxtr, name + "_txtr");
            if (!txtr) {
                assets.problems.push_back("texture " + name + " not found");
                return std::nullopt;
            }
            levels.image = scenegraph::parseImage(*txtr);
            for (std::size_t n = 0; n < levels.count(); ++n) {
                Bytes found = levels.bytes(n);
                // A level without bytes isn't the end: if the largest level of a 1024 by 1024
                // texture is missing, the next is taken, `first` is 1 and the picture is 512 by
                // 512.
                if (found.empty()) continue;
                levels.first = n;
                levels.firstBytes = std::move(found);
                return levels;
            }
        } catch (const std::exception& error) {
            levels.problem(error.what());
        }
        return std::nullopt;
    }

    // The level k places after `first`.
    std::optional<Image> decode(std::size_t k) {
        const std::size_t n = first + k;
        try {
            const Bytes stored = levelBytes(n);
            if (stored.empty()) return std::nullopt;
            Image picture{.width = width(n), .height = height(n)};
            picture.pixels = scenegraph::decodeRgba(stored, picture.width, picture.height, image.format);
            return picture;
        } catch (const std::exception& error) {
            problem(error.what());
            return std::nullopt;
        }
    }

    // Every level from `first` down to 1 by 1, each cut to its size; none when one is short or missing.
    std::vector<Bytes> storedChain() {
        std::vector<Bytes> chain;
        for (std::size_t n = first; n < count(); ++n) {
            // Copies the kept bytes where `levelBytes` would move them, so `decode(0)` still works
            // after this.
            Bytes level = n == first ? firstBytes : bytes(n);
            const std::uint64_t size = scenegraph::textureBytes(width(n), height(n), image.format);
            if (level.size() < size) return {};
            // Bytes past the level's computed size are dropped.
            level.resize(static_cast<std::size_t>(size));
            chain.push_back(std::move(level));
            if (width(n) == 1 && height(n) == 1) return chain;
        }
        // The levels ran out before 1 by 1, so the chain is incomplete and none of it is used.
        return {};
    }
};

// A power of two has a single bit set: 64 & 63 is 0, 48 & 47 is 32. Zero is ruled out first, as it
// would pass the bit test.
bool isPowerOfTwo(unsigned side) { return side != 0 && (side & (side - 1)) == 0; }

// The tent's share of one half over the destination axis.
void addHalf(std::vector<TriangleTap>& taps, float x, float s, float k, unsigned to, bool flat, bool rising) {
    // x is where the half starts on the source axis, and it is one source pixel long. Scaled by s
    // it covers s * x to s * x + s on the destination, cut to the picture.
    const float lo = std::max(s * x, 0.0f);
    const float hi = std::min(s * x + s, static_cast<float>(to));
    for (unsigned j = static_cast<unsigned>(std::floor(lo)); static_cast<float>(j) < hi; ++j) {
        const float ovLo = std::max(lo, static_cast<float>(j));
        const float ovHi = std::min(hi, static_cast<float>(j + 1));
        // The overlap's middle, back on the source axis, as k is half of 1 / s. The tent is
        // straight within a half, so its height there times the overlap's width is the exact area.
        const float mid = (ovLo + ovHi) * k;
        const float height = flat ? 1.0f : rising ? mid - x : x - mid + 1.0f;
        const float weight = (ovHi - ovLo) * height;
        // The falling half starts where the rising one ended, often in the same destination pixel.
        // That pixel is then the last tap, so one comparison is enough to merge them.
        if (!taps.empty() && taps.back().first == j)
            taps.back().second += weight;
        else
            taps.emplace_back(j, weight);
    }
}

} // namespace

std::optional<std::size_t> compositeLayerLevel(std::span<const std::pair<unsigned, unsigned>> sizes, unsigned width,
                                               unsigned height) {
    if (sizes.empty()) return std::nullopt;
    const auto area = [](unsigned w, unsigned h) { return std::uint64_t(w) * h; };
    const std::uint64_t wanted = area(width, height);
    const auto distance = [&](const std::pair<unsigned, unsigned>& size) {
        const std::uint64_t a = area(size.first, size.second);
        return a > wanted ? a - wanted : wanted - a;
    };
    std::size_t chosen = 0;
    // The strict comparison keeps the earlier level when two are equally near in area.
    for (std::size_t i = 1; i < sizes.size(); ++i)
        if (distance(sizes[i]) < distance(sizes[chosen])) chosen = i;
    auto [w, h] = sizes[chosen];
    if (w == width && h == height) return chosen;
    // Only sides that are powers of two are followed downwards, as they halve without a remainder.
    if (!isPowerOfTwo(w) || !isPowerOfTwo(h)) return std::nullopt;
    while (w != width || h != height) {
        // The halving has reached its end without meeting the size: 256 by 256 passes 128 by 128
        // and 64 by 64, so a request for 128 by 64 gives nothing. A side at 1 stays at 1 while the
        // other still halves.
        if (w == 1 && h == 1) return std::nullopt;
        w = (w + 1) / 2;
        h = (h + 1) / 2;
    }
    return chosen;
}

// For each source pixel, the destination pixels it adds to and its weight in each. From 4 to 2,
// pixel 0 gives 0.5 to target 0, pixel 1 gives 0.4375 to target 0 and 0.0625 to target 1, and
// pixels 2 and 3 mirror them. Each target's weights sum to 1, so brightness is kept without
// dividing afterwards.
std::vector<std::vector<TriangleTap>> triangleTaps(unsigned from, unsigned to) {
    std::vector<std::vector<TriangleTap>> table(from);
    if (to == 0) return table;
    const float s = static_cast<float>(to) / static_cast<float>(from);
    const float k = 0.5f / s;
    for (unsigned i = 0; i < from; ++i) {
        std::vector<TriangleTap> taps;
        const float x0 = static_cast<float>(i) - 0.5f;
        const float x1 = static_cast<float>(i) + 0.5f;
        // The tent peaks at the pixel's centre, i + 0.5. The outer halves of the first and last
        // pixel have no neighbour to share with, so they are flat at full height; otherwise the
        // borders would darken.
        addHalf(taps, x0, s, k, to, x0 < 0.0f, true);
        addHalf(taps, x1, s, k, to, x1 + 1.0f >= static_cast<float>(from), false);
        for (const TriangleTap& tap : taps)
            if (tap.second > 1e-5f) table[i].push_back(tap);
    }
    return table;
}

std::vector<float> triangleShrink(std::span<const float> rgba, unsigned fromWidth, unsigned fromHeight,
                                  unsigned toWidth, unsigned toHeight) {
    // Also rules out a zero `fromWidth`, by which the next test divides, so it must come first.
    if (toWidth < 1 || toWidth > fromWidth || toHeight < 1 || toHeight > fromHeight) return {};
    // Counts the full rows present; dividing avoids a product of the sides that could overflow.
    // Empty input ends here as well.
    if (rgba.size() / 4 / fromWidth < fromHeight) return {};
    const std::vector<std::vector<TriangleTap>> columns = triangleTaps(fromWidth, toWidth);
    const std::vector<std::vector<TriangleTap>> rows = triangleTaps(fromHeight, toHeight);
    std::vector<float> out(std::size_t(toWidth) * toHeight * 4, 0.0f);
    for (unsigned r = 0; r < fromHeight; ++r)
        for (const TriangleTap& row : rows[r]) {
            // Pixels are spread, not gathered: several source rows add to the same target row,
            // which is why `out` starts at zero.
            float* target = out.data() + std::size_t(row.first) * toWidth * 4;
            const float* source = rgba.data() + std::size_t(r) * fromWidth * 4;
            for (unsigned c = 0; c < fromWidth; ++c)
                for (const TriangleTap& column : columns[c]) {
                    const float weight = column.second * row.second;
                    for (int channel = 0; channel < 4; ++channel)
                        target[std::size_t(column.first) * 4 + channel] +=
                            source[std::size_t(c) * 4 + channel] * weight;
                }
        }
    // Keeps the later conversion to bytes within 0 to 255.
    for (float& value : out)
        value = std::clamp(value, 0.0f, 1.0f);
    return out;
}

Image triangleShrink(const Image& image, unsigned width, unsigned height) {
    // An image with too few pixels or no width comes back unchanged, as does one that can't be
    // shrunk to the size asked for, so the result may not have that size. The max only keeps the
    // division from dividing by zero.
    if (image.pixels.size() / 4 / std::max(image.width, 1u) < image.height || image.width == 0) return image;
    std::vector<float> floats(image.pixels.size());
    std::transform(image.pixels.begin(), image.pixels.end(), floats.begin(),
                   [](std::uint8_t byte) { return static_cast<float>(byte) / 255.0f; });
    const std::vector<float> shrunk = triangleShrink(floats, image.width, image.height, width, height);
    if (shrunk.empty()) return image;
    Image out{.width = width, .height = height};
    out.pixels.resize(shrunk.size());
    std::transform(shrunk.begin(), shrunk.end(), out.pixels.begin(),
                   [](float value) { return static_cast<std::uint8_t>(std::lround(value * 255.0f)); });
    return out;
}

std::optional<Image> Assets::texture(const std::string& name) {
    std::optional<TextureLevels> levels = TextureLevels::read(*this, name);
    return levels ? levels->decode(0) : std::nullopt;
}

std::optional<std::pair<unsigned, unsigned>> Assets::textureSize(const std::string& name) {
    std::optional<TextureLevels> levels = TextureLevels::read(*this, name);
    if (!levels) return std::nullopt;
    // The bytes had to be read to get here, since which level has any decides the size.
    return std::pair<unsigned, unsigned>{levels->width(levels->first), levels->height(levels->first)};
}

std::optional<Image> Assets::textureAsStored(const std::string& name) {
    std::optional<TextureLevels> levels = TextureLevels::read(*this, name);
    if (!levels) return std::nullopt;
    std::vector<Bytes> chain;
    // Must come before `decode(0)`, which moves the first level's bytes away. An empty chain still
    // leaves the decoded picture as the answer.
    if (isBlockFormat(levels->image.format)) chain = levels->storedChain();
    std::optional<Image> picture = levels->decode(0);
    if (picture && !chain.empty()) {
        picture->format = static_cast<int>(levels->image.format);
        picture->stored = std::move(chain);
    }
    return picture;
}

std::optional<Image> Assets::texture(const std::string& name, unsigned width, unsigned height) {
    std::optional<TextureLevels> levels = TextureLevels::read(*this, name);
    if (!levels) return std::nullopt;
    std::vector<std::pair<unsigned, unsigned>> sizes;
    // Starts at `first`, so the chosen index counts from there, just as `decode` expects.
    for (std::size_t n = levels->first; n < levels->count(); ++n)
        sizes.emplace_back(levels->width(n), levels->height(n));
    const std::optional<std::size_t> k = compositeLayerLevel(sizes, width, height);
    if (!k) return std::nullopt;
    const auto [w, h] = sizes[*k];
    const std::uint32_t format = levels->image.format;
    // A level of the exact size, or in a format the float reader doesn't take, goes through 8-bit
    // RGBA.
    if ((w == width && h == height) || !texfloat::readsFormat(format)) {
        std::optional<Image> picture = levels->decode(*k);
        if (picture && (picture->width != width || picture->height != height))
            picture = triangleShrink(*picture, width, height);
        return picture;
    }
    const Bytes stored = levels->levelBytes(levels->first + *k);
    const std::vector<float> shrunk = triangleShrink(texfloat::readImage(stored, w, h, format), w, h, width, height);
    if (shrunk.empty()) return std::nullopt;
    try {
        Image picture{.width = width, .height = height};
        // The shrunk floats are written back in the texture's own format and decoded from that, so
        // the pixels carry that format's rounding.
        picture.pixels =
            scenegraph::decodeRgba(texfloat::writeImage(shrunk, width, height, format), width, height, format);
        return picture;
    } catch (const std::exception& error) {
        levels->problem(error.what());
        return std::nullopt;
    }
}

std::optional<Image> Assets::normalMap(const std::string& name) {
    std::optional<TextureLevels> levels = TextureLevels::read(*this, name);
    if (!levels) return std::nullopt;
    // Only grey textures are taken as heights.
    if (levels->image.format != scenegraph::kFormatGrey) return levels->decode(0);
    // The word's bits are the float itself, not a number to convert; without the word the strength
    // is 10.
    const float strength = levels->image.trailingWord ? std::bit_cast<float>(*levels->image.trailingWord) : 10.0f;
    std::optional<Image> picture;
    try {
        for (std::size_t n = levels->first; n < levels->count(); ++n) {
            const Bytes heights = levels->levelBytes(n);
            Bytes normals = bumpNormals(heights, levels->width(n), levels->height(n), strength);
            // On the first level this leaves no picture; on a later one the levels made so far are
            // kept, as they are after an exception.
            if (normals.empty()) break;
            if (!picture)
                picture = Image{.width = levels->width(n), .height = levels->height(n), .pixels = std::move(normals)};
            else
                picture->mips.push_back(std::move(normals));
            // Further levels would be given the size 1 by 1 again, so the chain ends here.
            if (levels->width(n) == 1 && levels->height(n) == 1) break;
        }
    } catch (const std::exception& error) {
        levels->problem(error.what());
    }
    if (!picture) problems.push_back("bump map " + name + ": no heights");
    return picture;
}

std::vector<Image> Assets::textureFaces(const std::string& name) {
    try {
        std::optional<Bytes> txtr = byName(kTxtr, name + "_txtr");
        if (!txtr) {
            problems.push_back("texture " + name + " not found");
            return {};
        }
        const scenegraph::Image image = scenegraph::parseImage(*txtr);
        std::vector<Image> faces;
        for (const std::vector<scenegraph::MipLevel>& face : image.textures) {
            // The last level of a face is its largest. One kept in a LIFO is not fetched, and a
            // single such face gives up all of them, so a caller never gets a partial set.
            if (face.empty() || !face.back().lifo.empty()) {
                problems.push_back("texture " + name + ": a face without its largest level inline");
                return {};
            }
            Image picture{.width = image.width, .height = image.height};
            picture.pixels = scenegraph::decodeRgba(face.back().bytes, image.width, image.height, image.format);
            faces.push_back(std::move(picture));
        }
        // Runs once all faces are decoded, as it takes them together. The flag is atomic because
        // another thread may change it.
        if (realisticSky) recolourRealisticSky(name, faces);
        return faces;
    } catch (const std::exception& error) {
        problems.push_back("texture " + name + ": " + error.what());
        return {};
    }
}

} // namespace wrn::scene
