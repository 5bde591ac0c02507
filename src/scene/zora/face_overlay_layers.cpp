/*
 * Turns overlay names into the texture layers laid over a face, lowest layer first. Each name is
 * looked up in the catalog by guid and by shared age, gender and species bits, then followed from
 * its property set through a reference list to a material. The results compete per bin, where a
 * later name replaces an earlier one, and the survivors are sorted by layer. Read errors are
 * caught and warned of name by name, so the remaining names still go through.
 */
#include "diag/log.h"
#include "formats/code/propset.h"
#include "formats/code/reflist.h"
#include "formats/scenegraph/scenegraph_shape.h"
#include "scene/assets/assets.h"
#include "scene/zora/skin_composites.h"

#include <cstdint>
#include <exception>
#include <optional>

namespace wrn::scene {

namespace {

using Layer = sim::FaceOverlays::Layer;

// The suffix is matched in any letter case while the rest of the name keeps its own: "Brow_TXMT"
// gives "Brow", and a name without the suffix comes back whole.
std::string withoutTxmt(const std::string& name) {
    const std::string suffix = "_txmt";
    return name.size() > 4 && lower(name).ends_with(suffix) ? name.substr(0, name.size() - suffix.size()) : name;
}

} // namespace

Layer overlayLayer(Assets& assets, const scenegraph::Link& key, const propset::Map& values) {
    // The reference list sits under the part's own group and instance; only the type differs.
    const std::optional<Assets::Bytes> list =
        assets.skinResource({catalogtype::kReferences, key.group, key.instance, key.instanceHigh});
    // A missing list becomes no links, so the bounds test below turns every index away. A list
    // that can't be parsed throws past this function, because the try block starts later;
    // overlayEntry catches it and drops the name.
    const std::vector<scenegraph::Link> links = list ? reflist::parse(*list) : std::vector<scenegraph::Link>{};
    const std::uint32_t index = propset::number(values, "materialkeyidx");
    if (index >= links.size()) return {};
    try {
        const std::optional<Assets::Bytes> bytes = assets.byKey(links[index]);
        if (!bytes) return {};
        const scenegraph::Material material = scenegraph::parseMaterial(*bytes);
        const auto base = material.properties.find("stdMatBaseTextureName");
        return {.texture = base == material.properties.end() ? std::string{} : base->second,
                .material = withoutTxmt(material.name)};
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("Zora: a face overlay's material can't be read: ") + error.what());
        return {};
    }
}

namespace {

bool sharesBit(std::uint32_t a, std::uint32_t b) { return (a & b) != 0; }

// The first match in catalog order wins. Age, gender and species are bit masks, so one shared bit
// is enough: a part of age 0x18 fits a wanted 0x08. The pointer leads into the catalog's own list.
const CatalogPart* textureOverlay(const OutfitCatalog& catalog, const std::string& family, unsigned age,
                                  unsigned gender, unsigned species) {
    for (const CatalogPart& part : catalog.overlays)
        if (part.key.type == catalogtype::kTextureOverlay && part.family == family && sharesBit(part.age, age) &&
            sharesBit(part.gender, gender) && sharesBit(part.species, species))
            return &part;
    return nullptr;
}

struct Entry {
    std::uint32_t layer = 0;
    Layer texture{};
};

// The entry of one name, or none when no overlay fits or its set is missing or can't be read.
std::optional<std::pair<std::uint32_t, Entry>> overlayEntry(Assets& assets, const OutfitCatalog& catalog, unsigned age,
                                                            unsigned gender, unsigned species,
                                                            const std::string& name) {
    const CatalogPart* part = textureOverlay(catalog, catalogGuid(name), age, gender, species);
    if (!part) return std::nullopt;
    try {
        const std::optional<Assets::Bytes> set = assets.skinResource(part->key);
        if (!set) return std::nullopt;
        const propset::Map values = propset::parse(*set);
        return std::pair{part->bin, Entry{part->layer, overlayLayer(assets, part->key, values)}};
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("Zora: a face overlay can't be read: ") + error.what());
        return std::nullopt;
    }
}

} // namespace

std::vector<Layer> faceOverlayLayers(Assets& assets, const OutfitCatalog& catalog, unsigned age, unsigned gender,
                                     unsigned species, const std::vector<std::string>& names) {
    std::vector<std::uint32_t> binOrder;
    std::map<std::uint32_t, Entry> byBin;
    for (const std::string& name : names) {
        std::optional<std::pair<std::uint32_t, Entry>> entry =
            overlayEntry(assets, catalog, age, gender, species, name);
        if (!entry) continue;
        // The first name of a bin fixes the bin's place and the last one its content: bins 7, 2, 7
        // give the order 7, 2 with the third name's entry in bin 7. An entry with an empty texture
        // replaces too, and its bin then adds no layer.
        if (!byBin.contains(entry->first)) binOrder.push_back(entry->first);
        byBin[entry->first] = std::move(entry->second);
    }
    // Each after every entry placed whose layer is not above its own: ascending, ties in first-met bin order.
    std::vector<Entry> ordered;
    for (const std::uint32_t bin : binOrder) {
        const Entry& entry = byBin.at(bin);
        auto at = ordered.begin();
        // Stepping past equal layers keeps ties stable: bins of layers 20, 10, 20 end as 10, 20,
        // 20, the first bin still ahead of the third.
        while (at != ordered.end() && at->layer <= entry.layer)
            ++at;
        ordered.insert(at, entry);
    }
    std::vector<Layer> layers;
    for (Entry& entry : ordered)
        if (!entry.texture.texture.empty()) layers.push_back(std::move(entry.texture));
    return layers;
}

std::vector<std::string> faceOverlayTextures(Assets& assets, const OutfitCatalog& catalog, unsigned age,
                                             unsigned gender, unsigned species, const std::vector<std::string>& names) {
    std::vector<std::string> textures;
    for (Layer& layer : faceOverlayLayers(assets, catalog, age, gender, species, names))
        textures.push_back(std::move(layer.texture));
    return textures;
}

} // namespace wrn::scene
