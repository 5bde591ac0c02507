#include "formats/code/propset.h"
#include "formats/code/reflist.h"
#include "formats/package/package_image.h"
#include "sim/saving/characters/character_look.h"
#include "sim/saving/characters/face_rebuild.h"

#include "fuzz_target.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Properties = std::vector<wrn::propset::Property>;

// The first byte picks the look: which of its parts are new, and whether it gives texts for its values.
wrn::sim::OutfitLook lookFor(std::uint8_t pick) {
    wrn::sim::OutfitLook look;
    if (pick & 1) look.outfits[pick] = {{0x0C560F39, 0x1C000000, 1, 0}, {0x0C560F39, 0x1C000000, pick, 0}};
    if (pick & 2) look.outfits[0x80000000u | pick] = {{0xAC506764, 0xFFFFFFFF, 1, 0}};
    if (pick & 4) look.properties["stretch"] = pick & 8 ? "1.25" : "x";
    if (pick & 16) look.properties["hairtone"] = pick & 32 ? "12abc" : "abc";
    if (pick & 64) look.properties["listcnt"] = "3";
    return look;
}

const wrn::propset::Property* named(const Properties& properties, const std::string& key) {
    for (const wrn::propset::Property& property : properties)
        if (property.key == key) return &property;
    return nullptr;
}

bool samePart(const wrn::scenegraph::Link& link, const wrn::dbpf::ResourceKey& key) {
    return link.type == key.type && link.group == key.group && link.instance == key.instance &&
           link.instanceHigh == key.instanceHigh;
}

// The rewritten age data reads and names every part of the look where its outfit entries say.
void checkLook(std::span<const std::uint8_t> file, const wrn::sim::OutfitLook& look) {
    wrn::dbpf::Package package(file);
    std::optional<Properties> properties;
    std::vector<wrn::scenegraph::Link> list;
    for (const wrn::dbpf::IndexEntry& entry : package.entries) {
        if (entry.key == wrn::sim::kAgeDataKey) properties = wrn::propset::readBinary(package.read(entry));
        if (entry.key == wrn::sim::kResourceListKey) list = wrn::reflist::parse(package.read(entry));
    }
    wrn::fuzz::require(properties.has_value(), "rewritten age data that doesn't read");
    std::size_t j = 0;
    for (const auto& [listKey, parts] : look.outfits) {
        const std::string number = std::to_string(j++);
        const wrn::propset::Property* count = named(*properties, "ls" + number);
        const wrn::propset::Property* key = named(*properties, "lk" + number);
        wrn::fuzz::require(count && count->text == std::to_string(parts.size()) && key &&
                               key->text == std::to_string(listKey),
                           "an outfit list without its count or key");
        for (std::size_t k = 0; k < parts.size(); ++k) {
            const wrn::propset::Property* entry = named(*properties, "le" + number + "_" + std::to_string(k));
            wrn::fuzz::require(entry && entry->word < list.size(), "an outfit entry outside the resource list");
            wrn::fuzz::require(samePart(list[entry->word], parts[k]), "an outfit entry naming another part");
        }
    }
}

// A face rebuilt from the 31st name on, one name before it taken.
std::vector<std::uint8_t> rebuilt(std::span<const std::uint8_t> file) {
    wrn::sim::FaceOverlays overlays;
    overlays.skinMaterial = "skin";
    overlays.layers = {{"brow", "browMaterial"}};
    overlays.overlayEntries = {"a"};
    return wrn::sim::rebuildFace(file, overlays, 30, {0x1234567890ull});
}

} // namespace

// The first byte's top bit rebuilds the face, the rest picks the look of an outfit rewrite: what comes out is a
// whole package, and a rewrite's age data and resource list read back and name every part of the look at the place
// its entries say.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const wrn::sim::OutfitLook look = lookFor(data[0] & 0x7F);
    const bool face = (data[0] & 0x80) != 0;
    const auto file = wrn::fuzz::bytesOf(data + 1, size - 1);
    std::vector<std::uint8_t> rewritten;
    try {
        rewritten = face ? rebuilt(file) : wrn::sim::rewriteOutfitLook(file, look);
    } catch (const std::runtime_error&) {
        return 0;
    }
    try {
        wrn::dbpf::verifyPackage(rewritten);
    } catch (const std::runtime_error&) {
        wrn::fuzz::require(false, "a rewritten character file that isn't a whole package");
    }
    if (!face) checkLook(rewritten, look);
    return 0;
}
