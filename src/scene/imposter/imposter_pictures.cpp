/*
 * Finds the picture for an imposter page and returns its index in the shared image list. With a
 * baked map given, find looks there alone; otherwise fromPackage searches the lot package, listing
 * its textures by name on the first search and decoding one only when a page asks for it. Both
 * routes end in add, which remembers the index under a key so that a repeated request appends
 * nothing.
 */
#include "scene/imposter/imposter_pictures.h"

#include "formats/hash.h"
#include "formats/picture/texture.h"
#include "scene/model/transform.h"

#include <exception>
#include <stdexcept>
#include <utility>

namespace wrn::scene {

namespace {

constexpr std::uint32_t kTextureType = 0x1C4A276C;
constexpr std::uint32_t kLargeLevelType = 0xED534136;

} // namespace

ImposterPictures::ImposterPictures(dbpf::Package& package, std::string imposterName,
                                   const std::map<std::string, Image>* baked, SharedImages& images,
                                   std::vector<std::string>& warnings)
    : package(package), imposterName(std::move(imposterName)), baked(baked), images(images), warnings(warnings) {}

std::optional<std::uint32_t> ImposterPictures::find(const std::string& page) {
    if (!baked) return fromPackage(page);
    auto picture = baked->find(page);
    // A page missing from the baked map gives nothing, without a warning and without a search of
    // the package.
    if (picture == baked->end()) return std::nullopt;
    return add("picture " + page, picture->second);
}

std::uint32_t ImposterPictures::add(const std::string& key, const Image& picture) {
    auto known = added.find(key);
    if (known != added.end()) return known->second;
    // The index is taken before the push, so it is the position the picture is about to occupy.
    const auto index = static_cast<std::uint32_t>(images.size());
    images.push_back(picture);
    added.emplace(key, index);
    return index;
}

void ImposterPictures::listPackagePictures() {
    // Set before the walk, so the package is listed once even if some textures fail to parse.
    listed = true;
    for (std::size_t i = 0; i < package.entries.size(); ++i) {
        if (package.entries[i].key.type != kTextureType) continue;
        try {
            const scenegraph::Image texture = scenegraph::parseImage(package.read(package.entries[i]));
            // emplace keeps the first entry of a name; later textures with the same lower-cased
            // name are ignored.
            packagePictures.emplace(lower(texture.name), i);
        } catch (const std::exception& error) {
            warnings.push_back(std::string("imposter texture: ") + error.what());
        }
    }
}

std::optional<std::uint32_t> ImposterPictures::fromPackage(const std::string& page) {
    // With the imposter name "House!" the page "roofs" is looked up as "house!roofs_txtr";
    // warnings keep the original case.
    const std::string textureName = imposterName + page + "_txtr";
    const std::string key = lower(textureName);
    auto known = added.find(key);
    if (known != added.end()) return known->second;
    if (!listed) listPackagePictures();
    auto noted = packagePictures.find(key);
    if (noted == packagePictures.end()) {
        warnings.push_back("imposter texture " + textureName + " not found");
        return std::nullopt;
    }
    try {
        std::optional<Image> picture = decoded(package.entries[noted->second]);
        if (!picture) return std::nullopt;
        return add(key, *picture);
    } catch (const std::exception& error) {
        warnings.push_back("imposter texture " + textureName + ": " + error.what());
        // Failures aren't remembered, so another request for the same page decodes and warns
        // again.
        return std::nullopt;
    }
}

const dbpf::IndexEntry* ImposterPictures::largeLevel(const std::string& name) const {
    // The 64-bit key of the name is split over two fields: the low half must equal instance, the
    // high half instanceHigh.
    const std::uint64_t key = hash::scenegraphKey(name);
    for (const dbpf::IndexEntry& entry : package.entries)
        if (entry.key.type == kLargeLevelType && entry.key.instance == static_cast<std::uint32_t>(key) &&
            entry.key.instanceHigh == static_cast<std::uint32_t>(key >> 32))
            return &entry;
    return nullptr;
}

std::optional<Image> ImposterPictures::decoded(const dbpf::IndexEntry& entry) {
    const scenegraph::Image texture = scenegraph::parseImage(package.read(entry));
    if (texture.levels.empty()) return std::nullopt;
    // The last level is taken as the largest. It either carries its bytes itself or names a
    // separate package entry that holds them.
    const scenegraph::MipLevel& largest = texture.levels.back();
    std::vector<std::uint8_t> bytes = largest.bytes;
    if (!largest.lifo.empty()) {
        const dbpf::IndexEntry* level = largeLevel(largest.lifo);
        if (!level) {
            warnings.push_back("imposter large mip " + largest.lifo + " not found");
            return std::nullopt;
        }
        bytes = scenegraph::parseLevelInfo(package.read(*level)).bytes;
    }
    // Checked before decoding, so an oversized picture is never expanded to RGBA. The exception
    // ends up as a warning in fromPackage.
    if (texture.width > kMaxImposterPictureSide || texture.height > kMaxImposterPictureSide)
        throw std::runtime_error("picture larger than 2048 x 2048");
    Image picture;
    picture.width = texture.width;
    picture.height = texture.height;
    picture.pixels = scenegraph::decodeRgba(bytes, texture.width, texture.height, texture.format);
    return picture;
}

} // namespace wrn::scene
