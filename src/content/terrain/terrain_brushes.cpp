/*
 * Loads a brush picture, lays it over lot corners and computes the new height of a corner. The
 * loader walks the packs from newest to oldest until one yields a decodable picture, whose red
 * bytes become weights. Stamping maps each corner in the window back to a pixel and passes the
 * weight to a callback. The height functions are pure: they take a height and return the changed
 * one, or nothing, and leave the writing to the caller. Ranges are worked out in double or 64 bits
 * and narrowed only after a check.
 */
#include "content/terrain/terrain_brushes.h"

#include "content/catalog/catalog_folders.h"
#include "content/install/resource_index.h"
#include "formats/picture/tga.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>
#include <filesystem>
#include <limits>

namespace wrn::content {

namespace fs = std::filesystem;

std::optional<BrushImage> BrushImage::fromTga(std::span<const std::uint8_t> bytes) {
    const std::optional<tga::Pixels> pixels = tga::decode(bytes, kBrushMaxSide);
    if (!pixels || pixels->width == 0 || pixels->height == 0) return std::nullopt;
    const std::size_t count = std::size_t(pixels->width) * pixels->height;
    // Checked before the copy below, which reads one byte out of every four up to this count.
    if (pixels->rgba.size() < count * 4) return std::nullopt;
    BrushImage image;
    image.width = static_cast<std::int32_t>(pixels->width);
    image.height = static_cast<std::int32_t>(pixels->height);
    image.values.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        image.values[i] = pixels->rgba[4 * i];
    return image;
}

namespace {

// "Terrain"/"terrain.package" in each pack's resource folder, each once, where it first appears in load order.
std::vector<fs::path> terrainPackages(const std::vector<Product>& products) {
    std::vector<fs::path> paths;
    for (const fs::path& package : objectPackagesInLoadOrder(products)) {
        // Going up two levels leaves the objects folder: A/Res/Objects/x.package leads to
        // A/Res/Terrain/terrain.package. The path is only composed here; whether it exists is
        // tested by loadBrushProfile.
        fs::path terrain = package.parent_path().parent_path() / "Terrain" / "terrain.package";
        if (std::find(paths.begin(), paths.end(), terrain) == paths.end()) paths.push_back(std::move(terrain));
    }
    return paths;
}

std::optional<BrushImage> profileIn(const fs::path& package, std::uint32_t instance) {
    try {
        // The index holds just this one package, so a hit can't come from another pack and the
        // caller's order alone decides which pack wins.
        ResourceIndex index;
        index.addPackage(package);
        const ResourceIndex::Resource* resource = index.find({kBrushProfileType, kBrushProfileGroup, instance, 0});
        if (!resource) return std::nullopt;
        return BrushImage::fromTga(index.read(*resource));
    } catch (const std::exception&) {
        return std::nullopt; // an unreadable package is passed over like a missing one
    }
}

} // namespace

std::optional<BrushImage> loadBrushProfile(const std::vector<Product>& products, std::uint32_t instance) {
    const std::vector<fs::path> packages = terrainPackages(products);
    // Load order runs from oldest to newest, so the reverse walk lets a later pack override an
    // earlier one.
    for (auto package = packages.rbegin(); package != packages.rend(); ++package) {
        std::error_code ec;
        // The error code overload makes a path that can't be examined count as absent instead of
        // throwing.
        if (!fs::exists(*package, ec)) continue;
        // A package that exists but lacks the profile, or holds one that can't be decoded, falls
        // through to the next older pack.
        if (std::optional<BrushImage> profile = profileIn(*package, instance)) return profile;
    }
    return std::nullopt;
}

namespace {

// The ends of a stamp's span on one axis, inside the window; false when nothing of it is inside. Worked out in
// double, so no size or centre can overflow an int.
bool spanWithin(double low, double high, std::int32_t windowLow, std::int32_t windowHigh, std::int64_t& from,
                std::int64_t& to) {
    // Clamping to the window comes before the casts, so even an infinite bound ends up in the int
    // range. With a window of 0 to 10, a span of -3 to 4 becomes 0 to 4.
    low = std::max<double>(windowLow, low);
    high = std::min<double>(windowHigh, high);
    if (!(low <= high)) return false;
    from = static_cast<std::int64_t>(low);
    to = static_cast<std::int64_t>(high);
    return true;
}

// The pixel a corner maps to on one axis; nothing outside [0, limit).
std::optional<std::int64_t> pixelAt(double half, double scale, std::int64_t offset, std::int32_t limit) {
    // For a picture 16 pixels wide and a size of 4, half is 8 and the scale is 4: offset -2 gives
    // pixel 0, offset 1 gives 12, and offset 2 gives 16, which is outside. The stamp thus covers
    // offsets -2 to 1.
    const double pixel = std::trunc(half + scale * static_cast<double>(offset));
    if (!(pixel >= 0 && pixel < limit)) return std::nullopt;
    return static_cast<std::int64_t>(pixel);
}

} // namespace

void stampBrush(const BrushImage& image, float size, int cx, int cy, BrushWindow window, const BrushCorner& corner) {
    // The negated comparison refuses a NaN size along with zero and negative ones, before the size
    // is used as a divisor.
    if (image.width <= 0 || image.height <= 0 || !(size > 0)) return;
    if (image.values.size() < std::size_t(image.width) * std::size_t(image.height)) return;
    const double side = size;
    // Pixels per corner, taken from the width and used on both axes, so a picture that is not
    // square keeps its proportions.
    const double scale = static_cast<double>(image.width) / side;
    std::int64_t firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
    // The span reaches a full side each way, although a square picture covers only half of that;
    // pixelAt drops the corners that fall outside the picture.
    if (!spanWithin(std::trunc(cy - side), std::trunc(cy + side), window.minY, window.maxY, firstRow, lastRow)) return;
    if (!spanWithin(std::trunc(cx - side), std::trunc(cx + side) + 1, window.minX, window.maxX, firstColumn,
                    lastColumn))
        return;
    const double halfHeight = static_cast<double>(image.height) / 2;
    const double halfWidth = static_cast<double>(image.width) / 2;
    for (std::int64_t y = firstRow; y <= lastRow; ++y) {
        const std::optional<std::int64_t> v = pixelAt(halfHeight, scale, y - cy, image.height);
        if (!v) continue;
        for (std::int64_t x = firstColumn; x <= lastColumn; ++x) {
            const std::optional<std::int64_t> u = pixelAt(halfWidth, scale, x - cx, image.width);
            if (!u) continue;
            // Both pixel coordinates are below their limits here, so the index stays inside the
            // size checked at the top.
            corner(static_cast<int>(x), static_cast<int>(y), image.values[std::size_t(*v * image.width + *u)]);
        }
    }
}

namespace {

// A height the lot can hold, or nothing.
std::optional<float> storable(double height) {
    // The range is tested before the cast, because converting a double beyond the float range is
    // undefined.
    if (!std::isfinite(height) || std::fabs(height) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(height);
}

// Floats ordered as integers, so that neighbouring values differ by one.
std::int64_t orderedBits(float value) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    // Dropping the sign bit and negating makes the integers rise with the float values, and lets
    // 0.0 and -0.0 both become 0.
    const std::int64_t magnitude = bits & 0x7FFFFFFF;
    return bits & 0x80000000 ? -magnitude : magnitude;
}

std::optional<float> changedTo(double next, float height) {
    if (next == static_cast<double>(height)) return std::nullopt;
    return storable(next);
}

} // namespace

std::optional<float> raisedHeight(float height, std::uint8_t weight, float strength, float step) {
    // Returning before the rounding matters: a corner with no weight would otherwise still be
    // snapped to the step.
    if (weight == 0) return std::nullopt;
    // Height 1, weight 100, strength 0.5 and step 4 give 51 / 4 = 12.75, rounded up to 13, so 52.
    // A step of 0 ends in NaN, which storable turns into nothing.
    const double next = std::ceil((double(weight) * strength + height) / step) * step;
    return changedTo(next, height);
}

std::optional<float> loweredHeight(float height, std::uint8_t weight, float strength, float step) {
    if (weight == 0) return std::nullopt;
    // Rounds down, so the corner moves at least as far as asked: height 60 with weight 100,
    // strength 0.5 and step 4 gives 10 / 4 = 2.5, then 2, so 8.
    const double next = std::floor((height - double(weight) * strength) / step) * step;
    return changedTo(next, height);
}

std::optional<float> smoothedHeight(int x, int y, float strength, float step,
                                    const std::function<float(int x, int y)>& heightAt) {
    const int reach = strength <= 2 ? 1 : 3; // a 3 x 3 or a 7 x 7 kernel
    double sum = 0;
    int corners = 0;
    for (std::int64_t j = std::int64_t{y} - reach; j <= std::int64_t{y} + reach; ++j) {
        for (std::int64_t i = std::int64_t{x} - reach; i <= std::int64_t{x} + reach; ++i) {
            // Corners past the int range are no corners of any lot.
            if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max() ||
                j < std::numeric_limits<int>::min() || j > std::numeric_limits<int>::max())
                continue;
            // No lot bounds are applied here, so heightAt has to return a value for neighbours
            // beyond the lot's edge too.
            sum += heightAt(static_cast<int>(i), static_cast<int>(j));
            ++corners;
        }
    }
    // The count can't be zero, since the corner itself always lies in the int range.
    const double mean = sum / corners;
    const float height = heightAt(x, y);
    // Moves a fifth of the way to the mean, then rounds to the nearest step. Height 10 and mean 20
    // aim at 12: step 1 gives 12, while step 5 gives 10 again, so nothing changes.
    const std::optional<float> next = storable(std::rint(((mean - height) * 0.2 + height) / step) * step);
    // A result within 31 representable floats of the old height counts as unchanged, which keeps
    // rounding noise from being reported as an edit.
    if (!next || std::llabs(orderedBits(*next) - orderedBits(height)) <= 31) return std::nullopt;
    return next;
}

} // namespace wrn::content
