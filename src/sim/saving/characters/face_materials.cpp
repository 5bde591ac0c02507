/*
 * Turns a catalog material, or a file's present face material, into a character's own by decoding
 * it, editing its properties in a sorted map and encoding it again. newFaceMaterial and
 * rewriteFaceMaterial both go through putLayers and putOverlays, which number the entries and
 * write the matching counts; newOverlayMaterial only sets a few properties. Layers and overlay
 * entries travel as pointers into the caller's look or overlays, so no text is copied until it
 * reaches the map. The composite name that putLayers returns must also go into the material's
 * texture list.
 */
#include "sim/saving/characters/face_materials.h"

#include "formats/scenegraph/rcol.h"
#include "sim/saving/characters/face_resources.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <variant>

namespace wrn::sim {
namespace {

// Properties by name; std::string orders by bytes, the order the written list takes.
using PropertyMap = std::map<std::string, std::string>;

constexpr std::string_view kMaterialSuffix = "_txmt";
constexpr std::string_view kBaseTexture = "baseTexture";
constexpr std::string_view kOverlay = "cafOverlay";

// The result points into the resource, which must outlive it. The count is tested first, so an
// empty resource is refused without touching front().
rcol::Material& onlyMaterial(rcol::Resource& resource, const char* refusal) {
    rcol::Material* material =
        resource.blocks.size() == 1 ? std::get_if<rcol::Material>(&resource.blocks.front()) : nullptr;
    if (!material) throw std::runtime_error(refusal);
    return *material;
}

// Changes ASCII letters only, so the result doesn't depend on the locale and other bytes pass
// through as they are.
std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// The first of two equal names counts.
PropertyMap firstByName(const std::vector<rcol::Material::Property>& properties) {
    PropertyMap map;
    // emplace leaves an existing entry alone; rewriteFaceMaterial assigns instead, which lets the
    // last one win.
    for (const rcol::Material::Property& property : properties)
        map.emplace(property.name, property.value);
    return map;
}

// Replaces the whole list, which also drops repeated names. The order is by bytes, not by number:
// "cafOverlay10" comes before "cafOverlay2".
void writeBack(const PropertyMap& map, rcol::Material& material) {
    material.properties.clear();
    for (const auto& [name, value] : map)
        material.properties.push_back({name, value});
}

// Needs at least one digit and nothing else after the prefix: "baseTexture12" matches,
// "baseTexture" and "baseTextureName" don't.
bool isNumbered(const std::string& name, std::string_view prefix) {
    return name.size() > prefix.size() && name.starts_with(prefix) &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// Borrowed strings, never null; they must stay alive and unmoved until putLayers has run.
struct Layer {
    const std::string* texture;
    const std::string* material;
};

// The layers after the catalog's base texture, and the composite texture's name made of their materials.
std::string putLayers(PropertyMap& map, const std::string& base, std::string_view stem,
                      const std::vector<Layer>& layers) {
    map["baseTexture0"] = base;
    // With the stem "face" and layers of materials "a" and "b" the name becomes
    // "_face_a_b-diffuse", and the layers' textures land in baseTexture1 and baseTexture2.
    std::string composite = "_" + std::string(stem);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        map[std::string(kBaseTexture) + std::to_string(i + 1)] = *layers[i].texture;
        composite += "_" + *layers[i].material;
    }
    composite += "-diffuse";
    map["compositeBaseTextureName"] = composite;
    // The base counts as a layer too, so two layers give 3 and none gives 1.
    map["numTexturesToComposite"] = std::to_string(layers.size() + 1);
    return composite;
}

// Overlay entries are numbered from 0, and each value ends in a comma. An empty list still writes
// the count "0".
void putOverlays(PropertyMap& map, const std::vector<const std::string*>& entries) {
    map["cafNumOverlays"] = std::to_string(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        map[std::string(kOverlay) + std::to_string(i)] = *entries[i] + ",";
}

// Gathers the layers in their tie-breaking order, then sorts by `order`. With both fixed textures
// at 5 and one extra at 2, the result is extra, first, second, or extra, second, first for a made
// Zora.
std::vector<Layer> lookLayers(const FaceMaterialLook& look) {
    std::vector<const FaceTexture*> collected;
    const FaceTexture* first = look.made ? &look.secondTexture : &look.firstTexture;
    const FaceTexture* second = look.made ? &look.firstTexture : &look.secondTexture;
    for (const FaceTexture* texture : {first, second})
        if (!texture->texture.empty()) collected.push_back(texture);
    for (const FaceTexture& texture : look.textures)
        if (!texture.texture.empty()) collected.push_back(&texture);
    // The sort must be stable: among equal orders the fixed layers have to stay before the extra
    // ones, and in the sequence chosen above.
    std::stable_sort(collected.begin(), collected.end(),
                     [](const FaceTexture* a, const FaceTexture* b) { return a->order < b->order; });
    std::vector<Layer> layers;
    for (const FaceTexture* texture : collected) {
        // Each layer's material is a part of the composite's name, so it can't be blank. Layers
        // without a texture are already gone and need no material.
        if (texture->material.empty()) throw std::runtime_error("a face overlay without its material's name");
        layers.push_back({&texture->texture, &texture->material});
    }
    return layers;
}

// Only the two fixed entries are dropped when empty; both lists go in whole and in their own
// order, so the count follows their sizes.
std::vector<const std::string*> lookOverlays(const FaceMaterialLook& look) {
    std::vector<const std::string*> entries;
    const std::string* first = look.made ? &look.secondOverlay : &look.firstOverlay;
    const std::string* second = look.made ? &look.firstOverlay : &look.secondOverlay;
    for (const std::string* entry : {first, second})
        if (!entry->empty()) entries.push_back(entry);
    for (const std::string& entry : look.overlays)
        entries.push_back(&entry);
    for (const std::string& entry : look.meshOverlays)
        entries.push_back(&entry);
    return entries;
}

} // namespace

std::string faceMaterialName(std::uint32_t number, int age, std::uint32_t gender) {
    char name[64];
    // The longest result, with 8 hex digits, an 11-character age and a 10-digit gender, takes 52
    // characters, so 64 is enough. Number 255, age 3 and gender 2 give
    // "ss_customPart_0xff_3_2_cmpm".
    std::snprintf(name, sizeof name, "ss_customPart_0x%x_%d_%u_cmpm", number, age, gender);
    return name;
}

std::string dashedGuid(const std::string& text) {
    const auto hexDigit = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    // A GUID that already has its dashes is 36 characters long and comes back untouched,
    // upper-case letters included.
    if (text.size() != 32 || !std::all_of(text.begin(), text.end(), hexDigit)) return text;
    const std::string lower = lowerCase(text);
    return lower.substr(0, 8) + "-" + lower.substr(8, 4) + "-" + lower.substr(12, 4) + "-" + lower.substr(16, 4) + "-" +
           lower.substr(20);
}

std::vector<std::uint8_t> newFaceMaterial(std::span<const std::uint8_t> catalogMaterial, std::uint32_t group,
                                          const FaceMaterialLook& look) {
    rcol::Resource resource = rcol::read(catalogMaterial);
    rcol::Material& material = onlyMaterial(resource, "a catalog face material that isn't one material");
    PropertyMap map = firstByName(material.properties);
    // Taken as a copy. If the property is absent, the lookup adds it with an empty value, which is
    // then written out too.
    const std::string base = map["stdMatBaseTextureName"];
    // A view into the material's own name: it has to be used up by putLayers before that name is
    // replaced below.
    std::string_view stem = material.resource.name;
    if (stem.ends_with(kMaterialSuffix)) stem.remove_suffix(kMaterialSuffix.size());
    const std::string composite = putLayers(map, base, stem, lookLayers(look));
    putOverlays(map, lookOverlays(look));
    map["cafHairTone"] = look.hairTone;
    map["cafSkinTone"] = look.skinTone;
    map["eyeGizmoEnable"] = "true";
    map["paramAge"] = std::to_string(look.age);
    map["paramGender"] = std::to_string(look.gender);
    map["paramSpecies"] = "0";
    writeBack(map, material);
    material.type = "ZoraSkin";
    material.description = lowerCase(look.name);
    material.resource.name = ownGroupName(group, look.name + std::string(kMaterialSuffix));
    material.textures = {composite, base};
    return rcol::write(resource);
}

// Unlike a new face material, this one keeps the catalog's type and texture list; only three
// properties, the description and the name change.
std::vector<std::uint8_t> newOverlayMaterial(std::span<const std::uint8_t> catalogMaterial, std::uint32_t group,
                                             std::string_view name, int species) {
    rcol::Resource resource = rcol::read(catalogMaterial);
    rcol::Material& material = onlyMaterial(resource, "a catalog mesh overlay material that isn't one material");
    PropertyMap map = firstByName(material.properties);
    map["paramSpecies"] = std::to_string(species);
    map["zoraHairFlag"] = "true";
    map["stdMatAlphaBlendMode"] = "blend";
    writeBack(map, material);
    material.description = lowerCase(name);
    material.resource.name = ownGroupName(group, std::string(name) + std::string(kMaterialSuffix));
    return rcol::write(resource);
}

std::vector<std::uint8_t> rewriteFaceMaterial(std::span<const std::uint8_t> faceMaterial, const std::string& newName,
                                              const FaceOverlays& overlays) {
    rcol::Resource resource = rcol::read(faceMaterial);
    rcol::Material& material = onlyMaterial(resource, "a face material that isn't one material");
    // The old layers and overlay entries go; of equal kept names the later counts.
    PropertyMap map;
    for (const rcol::Material::Property& property : material.properties)
        if (!isNumbered(property.name, kBaseTexture) && !isNumbered(property.name, kOverlay))
            map[property.name] = property.value;
    const std::string base = map["stdMatBaseTextureName"];
    std::vector<Layer> layers;
    for (const FaceOverlays::Layer& layer : overlays.layers)
        layers.push_back({&layer.texture, &layer.material});
    // The stem comes from the overlays' skin material, not from the old name, and the layers keep
    // the order given, without the sorting of lookLayers.
    const std::string composite = putLayers(map, base, overlays.skinMaterial, layers);
    std::vector<const std::string*> entries;
    for (const std::string& entry : overlays.overlayEntries)
        entries.push_back(&entry);
    putOverlays(map, entries);
    map["paramSpecies"] = "0";
    writeBack(map, material);
    // A name in an own group keeps its group.
    const std::string& oldName = material.resource.name;
    const std::size_t bang = oldName.find('!');
    // The prefix is copied before the name it comes from is overwritten: "#0x12!old_txmt" with the
    // new name "new" becomes "#0x12!new_txmt". A name without "#" or "!" gets no prefix.
    const std::string prefix = oldName.starts_with('#') && bang != std::string::npos ? oldName.substr(0, bang + 1) : "";
    material.resource.name = prefix + newName + std::string(kMaterialSuffix);
    material.description = lowerCase(newName);
    material.textures = {composite, base};
    return rcol::write(resource);
}

} // namespace wrn::sim
