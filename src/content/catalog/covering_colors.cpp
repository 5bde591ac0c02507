/*
 * Reads catalog pictures from one thumbnail package and works out a covering's average colour from
 * its picture. The constructor indexes the package by type and 64-bit instance. Lookups by name
 * hash the name into such an instance, lookups by id use the id as its low half, and both end in
 * cached. On top of that, color remembers the colours it found and the lookups that failed. After
 * an append, store rebuilds the whole object, so index, file stamps and remembered colours start
 * again together. Nothing here is locked, so callers must not share one object between threads
 * unguarded.
 */
#include "content/catalog/covering_colors.h"

#include "content/catalog/thumbnail_cache.h"
#include "diag/log.h"
#include "formats/hash.h"
#include "formats/picture/jpeg_alpha.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <system_error>

namespace wrn::content {

namespace {

namespace fs = std::filesystem;

// The constructor indexes these types alone, so an entry of another type can't be found through
// cached.
constexpr std::array<std::uint32_t, 7> kCacheTypes{kFloorPictureType,     kWallPictureType,      kFencePictureType,
                                                   kFenceArchPictureType, kFireplacePictureType, kStaircasePictureType,
                                                   kPlatformPictureType};

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
// High 1 and low 2 give 0x100000002.
std::uint64_t instanceOf(std::uint32_t instance, std::uint32_t instanceHigh) {
    return std::uint64_t(instanceHigh) << 32 | instance;
}

// The drawn square covers cells 10 to 118 of 128, which leaves a frame of 10 cells at the top and
// left but 9 at the bottom and right.
constexpr std::uint32_t kThumbnailSide = 128;
constexpr std::uint32_t kFrame = 10;
constexpr std::uint64_t kDrawnSide = 109;

// Source cells [first, end) of output cell `at` out of kDrawnSide over `size` source cells, never empty.
std::pair<std::uint64_t, std::uint64_t> sourceSpan(std::uint64_t size, std::uint64_t at) {
    // The start is rounded down and the end up, so neighbouring spans can share a source cell:
    // with size 128, cell 0 takes [0, 2) and cell 1 takes [1, 3). The last cell ends exactly at
    // size, which keeps reads inside the texture.
    std::uint64_t first = size * at / kDrawnSide;
    std::uint64_t end = (size * (at + 1) + kDrawnSide - 1) / kDrawnSide;
    return {first, std::max(end, first + 1)};
}

} // namespace

std::uint32_t nameHash32(const std::string& text) { return hash::crc32(hash::lowered(text)); }

std::uint32_t nameHash24(const std::string& text) { return hash::crc24(hash::lowered(text)); }

// Alpha only decides whether a pixel counts, not how much: alpha 1 weighs the same as 255. One
// opaque red and one opaque blue pixel give 0.5, 0, 0.5.
Color averageColor(std::span<const std::uint8_t> rgba) {
    float red = 0;
    float green = 0;
    float blue = 0;
    float count = 0;
    for (std::size_t at = 0; at + 4 <= rgba.size(); at += 4) {
        if (rgba[at + 3] == 0) continue;
        red += rgba[at] / 255.0f;
        green += rgba[at + 1] / 255.0f;
        blue += rgba[at + 2] / 255.0f;
        count += 1;
    }
    // Without this, a fully transparent picture would divide zero by zero and give NaN.
    if (count == 0) return {};
    return {red / count, green / count, blue / count};
}

std::uint32_t coveringPictureType(CoveringKind kind) {
    return kind == CoveringKind::floor ? kFloorPictureType : kWallPictureType;
}

// Each drawn cell is the mean of the block of source cells it covers. The texture's own alpha is
// ignored. The output starts zeroed, so the frame stays transparent, and a texture with too few
// bytes for its stated size gives a wholly transparent picture.
tga::Pixels coveringThumbnail(const tga::Pixels& texture, CoveringKind kind) {
    tga::Pixels out{kThumbnailSide, kThumbnailSide, std::vector<std::uint8_t>(kThumbnailSide * kThumbnailSide * 4)};
    std::uint64_t width = texture.width;
    std::uint64_t height = texture.height;
    // Divided rather than multiplied, so that no header can make the product overflow.
    if (width == 0 || height == 0 || texture.rgba.size() / 4 / width < height) return out;
    // The tripled width is only a range to walk; x % width brings it back into the real row. At
    // width 128, the last column covers 380 to 383, which reads source columns 124 to 127.
    std::uint64_t across = kind == CoveringKind::wall ? 3 * width : width; // a wall shows three tiles
    for (std::uint64_t row = 0; row < kDrawnSide; ++row) {
        auto [top, bottom] = sourceSpan(height, row);
        for (std::uint64_t column = 0; column < kDrawnSide; ++column) {
            auto [left, right] = sourceSpan(across, column);
            std::array<std::uint64_t, 3> sums{};
            std::uint64_t count = (bottom - top) * (right - left);
            for (std::uint64_t y = top; y < bottom; ++y)
                for (std::uint64_t x = left; x < right; ++x)
                    for (std::size_t channel = 0; channel < 3; ++channel)
                        sums[channel] += texture.rgba[(y * width + x % width) * 4 + channel];
            std::size_t place = ((kFrame + row) * kThumbnailSide + kFrame + column) * 4;
            // Adding half the count rounds to nearest: a sum of 7 over 2 cells gives 4, where
            // plain division gives 3. The count can't be 0, because spans are never empty.
            for (std::size_t channel = 0; channel < 3; ++channel)
                out.rgba[place + channel] = static_cast<std::uint8_t>((sums[channel] + count / 2) / count);
            out.rgba[place + 3] = 255;
        }
    }
    return out;
}

// The write time and size are taken before the package is opened, so a write that falls in between
// still shows up in changedOnDisk. The parameter hides the member of the same name and has been
// moved from, hence this->path throughout.
CoveringColors::CoveringColors(fs::path path) : path(std::move(path)) {
    if (!detail::isRegularFile(this->path)) return;
    std::error_code error;
    fs::file_time_type time = fs::last_write_time(this->path, error);
    if (!error) writeTime = time;
    std::uintmax_t size = fs::file_size(this->path, error);
    if (!error) fileSize = size;
    package = detail::openCache(this->path);
    if (!package) return;
    for (std::size_t at = 0; at < package->entries.size(); ++at) {
        const dbpf::ResourceKey& key = package->entries[at].key;
        if (std::find(kCacheTypes.begin(), kCacheTypes.end(), key.type) == kCacheTypes.end()) continue;
        // The group is not part of the key. When several entries share type and instance, the
        // first in the index stays.
        entries.try_emplace({key.type, instanceOf(key.instance, key.instanceHigh)}, at);
    }
}

// Found colours are looked up before misses, and misses also hold the type. A floor that failed
// therefore still gets a colour once the wall of the same name has been read.
std::optional<Color> CoveringColors::color(CoveringKind kind, const std::string& name) {
    if (name.empty()) return std::nullopt;
    std::uint32_t hash = nameHash32(name);
    // Keyed by the name alone: a floor and a wall of one name share a colour.
    if (auto known = colours.find(hash); known != colours.end()) return known->second;
    std::uint32_t type = coveringPictureType(kind);
    if (misses.contains({type, hash})) return std::nullopt;
    std::optional<Color> colour = read(type, name, hash);
    if (!colour) {
        // A failure is remembered until the object is rebuilt, so a missing picture costs one
        // lookup only.
        misses.insert({type, hash});
        return std::nullopt;
    }
    colours.emplace(hash, *colour);
    return colour;
}

// Goes round the remembered colours and misses. The hash must be nameHash32 of the same name; it
// is not checked here.
std::optional<Color> CoveringColors::read(std::uint32_t type, const std::string& name, std::uint32_t hash) {
    std::optional<tga::Pixels> pixels = image(type, name, hash, kColourPictureSide);
    if (!pixels) return std::nullopt;
    return averageColor(pixels->rgba);
}

std::optional<tga::Pixels> CoveringColors::image(std::uint32_t type, const std::string& name, std::uint32_t hash,
                                                 std::uint32_t maxSide) {
    // The choice rests on the index alone: if the entry with the high half is there but can't be
    // read, the plain one is not tried.
    std::uint64_t withHigh = instanceOf(hash, nameHash24(name));
    // The game's own pictures may lack the instance-high; the one with it wins.
    if (entries.contains({type, withHigh})) return cached(type, withHigh, maxSide);
    return cached(type, instanceOf(hash, 0), maxSide);
}

std::optional<tga::Pixels> CoveringColors::picture(CoveringKind kind, const std::string& name, std::uint32_t maxSide) {
    if (name.empty()) return std::nullopt;
    return image(coveringPictureType(kind), name, nameHash32(name), maxSide);
}

std::optional<tga::Pixels> CoveringColors::cached(std::uint32_t type, std::uint64_t instance, std::uint32_t maxSide) {
    auto found = entries.find({type, instance});
    if (found == entries.end() || !package) return std::nullopt;
    return detail::readPicture(*package, found->second, maxSide);
}

// An id fills only the low half, so an entry with a nonzero instance-high is not found by id.
std::optional<tga::Pixels> CoveringColors::fencePicture(std::uint32_t id, std::uint32_t maxSide) {
    return cached(kFencePictureType, id, maxSide);
}

std::optional<tga::Pixels> CoveringColors::fenceArchPicture(std::uint32_t id, std::uint32_t maxSide) {
    return cached(kFenceArchPictureType, id, maxSide);
}

// The cast to unsigned 32 bits must come before widening: id -1 becomes 0xFFFFFFFF with a zero
// high half, while direct widening would set the high bits too.
std::optional<tga::Pixels> CoveringColors::fireplacePicture(std::int32_t id, std::uint32_t maxSide) {
    return cached(kFireplacePictureType, static_cast<std::uint32_t>(id), maxSide);
}

std::optional<tga::Pixels> CoveringColors::staircasePicture(std::int32_t id, std::uint32_t maxSide) {
    return cached(kStaircasePictureType, static_cast<std::uint32_t>(id), maxSide);
}

std::optional<tga::Pixels> CoveringColors::platformPicture(std::int32_t id, std::uint32_t maxSide) {
    return cached(kPlatformPictureType, static_cast<std::uint32_t>(id), maxSide);
}

// The early returns leave the object as it was. Once the append is tried, the object is reopened
// even when that fails, so earlier remembered colours are gone either way.
bool CoveringColors::store(CoveringKind kind, const std::string& name, const tga::Pixels& picture) {
    if (path.empty() || name.empty() || !detail::isRegularFile(path)) return false;
    std::vector<std::uint8_t> jpeg = image::encodeJpegWithAlpha(picture);
    if (jpeg.empty()) return false;
    // Both hashes go into the key, so image finds this entry by its full instance, ahead of one
    // without the high half.
    dbpf::ResourceKey key{coveringPictureType(kind), kDrawnPictureGroup, nameHash32(name), nameHash24(name)};
    bool kept = true;
    try {
        detail::appendPicture(path, package, key, std::move(jpeg));
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("thumbnails: a drawn covering picture can't be kept: ") + error.what());
        kept = false;
    }
    // Only a fresh index shows what the file now holds; the colour and miss caches start again with it.
    *this = CoveringColors(path);
    return kept;
}

// A file that is gone or can't be queried counts as unchanged, so the pictures already indexed
// stay in use.
bool CoveringColors::changedOnDisk() const {
    if (!detail::isRegularFile(path)) return false;
    std::error_code error;
    fs::file_time_type time = fs::last_write_time(path, error);
    if (error) return false;
    std::uintmax_t size = fs::file_size(path, error);
    if (error) return false;
    return time != writeTime || size != fileSize;
}

} // namespace wrn::content
