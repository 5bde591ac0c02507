/*
 * Looks up object pictures in a package file through an in-memory map from key pair to index
 * position, and appends newly drawn ones. The map holds positions in the open package's index, so
 * the two must always come from the same reading of the file. That is why a successful store
 * rebuilds the whole object instead of patching the map. Without an open package the lookups
 * simply find nothing.
 */
#include "content/catalog/object_thumbnails.h"

#include "content/catalog/covering_colors.h"
#include "content/catalog/thumbnail_cache.h"
#include "diag/log.h"
#include "formats/hash.h"
#include "formats/picture/jpeg_alpha.h"

#include <stdexcept>

namespace wrn::content {

namespace {

// GUIDs from 0x80000000 up come out negative: 0xFFFFFFFF gives "-1". The text goes into the CRC,
// so an unsigned form would miss existing pictures.
std::string signedDecimal(std::uint32_t guid) { return std::to_string(static_cast<std::int32_t>(guid)); }

} // namespace

ObjectThumbnails::ObjectThumbnails(std::filesystem::path path) : path(std::move(path)) {
    package = detail::openCache(this->path);
    if (!package) return;
    for (std::size_t at = 0; at < package->entries.size(); ++at) {
        const dbpf::ResourceKey& key = package->entries[at].key;
        // try_emplace keeps the first position when two index entries share both instance halves;
        // the group plays no part.
        if (key.type == kObjectPictureType) entries.try_emplace({key.instance, key.instanceHigh}, at);
    }
}

std::optional<std::uint32_t> ObjectThumbnails::key(std::uint32_t guid, const std::string& model) {
    std::string lowered = hash::lowered(model);
    if (lowered.empty() || lowered == "embedded") return std::nullopt;
    // The model keeps its "_cres" ending here, unlike in colourKey, so the two kinds of key can't
    // be swapped.
    return hash::crc32(signedDecimal(guid) + lowered);
}

std::uint32_t ObjectThumbnails::colourKey(std::uint32_t guid, const std::string& model, const std::string& subset,
                                          const std::string& material) {
    std::string lowered = hash::lowered(model);
    constexpr std::string_view kSuffix = "_cres";
    // "Chair_CRES" is lowered to ten characters and cut to "chair"; a name of just "_cres" stays
    // whole.
    if (lowered.size() > kSuffix.size() && lowered.ends_with(kSuffix)) lowered.resize(lowered.size() - kSuffix.size());
    return hash::crc32(signedDecimal(guid) + lowered + hash::lowered(subset) + hash::lowered(material));
}

std::optional<tga::Pixels> ObjectThumbnails::picture(std::uint32_t guid, const std::string& model,
                                                     std::uint32_t maxSide) {
    std::optional<std::uint32_t> objectKey = key(guid, model);
    if (!objectKey) return std::nullopt;
    return pictureAt(guid, *objectKey, maxSide);
}

std::optional<tga::Pixels> ObjectThumbnails::pictureAt(std::uint32_t guid, std::uint32_t key, std::uint32_t maxSide) {
    if (!package) return std::nullopt;
    auto found = entries.find({key, guid});
    // A picture filed under the object's own GUID takes precedence over one shared under 0.
    if (found == entries.end()) found = entries.find({key, 0});
    if (found == entries.end()) return std::nullopt;
    return detail::readPicture(*package, found->second, maxSide);
}

bool ObjectThumbnails::store(std::uint32_t guid, std::uint32_t key, const tga::Pixels& picture) {
    if (path.empty() || !detail::isRegularFile(path)) return false;
    std::vector<std::uint8_t> jpeg = image::encodeJpegWithAlpha(picture);
    if (jpeg.empty()) return false;
    try {
        // This closes the package before writing, so the positions in `entries` are of use again
        // only with a reopened file.
        detail::appendPicture(path, package, {kObjectPictureType, kDrawnPictureGroup, key, guid}, std::move(jpeg));
    } catch (const std::exception& error) {
        // The cache stays as it was; its package opens the file again on the next read.
        WRN_WARN_ONCE(std::string("thumbnails: a drawn picture can't be kept: ") + error.what());
        return false;
    }
    *this = ObjectThumbnails(path);
    return true;
}

} // namespace wrn::content
