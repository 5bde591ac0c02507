/*
 * Gives a character file a new face material and then sweeps out the look resources that its
 * current face no longer reaches. rebuildFace parses the same bytes twice: into an image it edits
 * and writes back, and into a key-ordered map it only reads. FaceWalk follows that map from face
 * part to list, model, shape, material and texture, collecting the keys to keep and finding the
 * face shape on the way. The keep set must be corrected for the new material's key before the
 * sweep runs.
 */
#include "sim/saving/characters/face_rebuild.h"

#include "formats/code/propset.h"
#include "formats/code/reflist.h"
#include "formats/hash.h"
#include "formats/package/dbpf_package.h"
#include "formats/package/package_image.h"
#include "formats/package/package_writer.h"
#include "formats/scenegraph/rcol.h"
#include "formats/scenegraph/scenegraph_container.h"
#include "formats/scenegraph/scenegraph_shape.h"
#include "sim/saving/characters/character_file.h"
#include "sim/saving/characters/character_look.h"
#include "sim/saving/characters/face_materials.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <variant>

namespace wrn::sim {
namespace {

using dbpf::ResourceKey;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kFacePartType = 0xEBCF3E27;
constexpr std::uint32_t kModelType = 0xE519C933;
constexpr std::uint32_t kGeometryNodeType = 0x7BA3838C;
constexpr std::uint32_t kShapeType = 0xFC6EB1F7;
constexpr std::uint32_t kMaterialType = 0x49596978;
constexpr std::uint32_t kTextureType = 0x1C4A276C;
constexpr std::uint32_t kListType = 0xAC506764;
// The walk follows nothing into these two types, yet both are also look types, so the sweep would
// drop them as unreached. readLooks refuses a file that holds either one instead.
constexpr std::array<std::uint32_t, 2> kUnknownTypes = {0x65245517, 0xFC700D40};
// Only these types are loaded by readLooks and only these can be removed by rebuildFace; a
// resource of another type stays in the image. A type added here without a step in FaceWalk that
// keeps its keys would be swept out of every rebuilt file.
constexpr std::array<std::uint32_t, 11> kLookTypes = {kFacePartType,     0xAC598EAC, kModelType, 0xFC700D40,
                                                      kGeometryNodeType, kShapeType, 0x65245517, kMaterialType,
                                                      kTextureType,      kListType,  0x856DDBAC};
constexpr std::uint32_t kNameCandidates = 0x100000;

// Full keys in a fixed order, so that nothing the caller sees hangs on hashing.
struct KeyLess {
    bool operator()(const ResourceKey& a, const ResourceKey& b) const {
        return std::tie(a.type, a.group, a.instance, a.instanceHigh) <
               std::tie(b.type, b.group, b.instance, b.instanceHigh);
    }
};
using Looks = std::map<ResourceKey, Bytes, KeyLess>;
using Keys = std::set<ResourceKey, KeyLess>;

bool isLookType(std::uint32_t type) { return std::ranges::find(kLookTypes, type) != kLookTypes.end(); }

// A later entry with the same key replaces the earlier bytes.
Looks readLooks(std::span<const std::uint8_t> bytes) {
    dbpf::Package package(bytes);
    Looks looks;
    for (const dbpf::IndexEntry& entry : package.entries) {
        if (std::ranges::find(kUnknownTypes, entry.key.type) != kUnknownTypes.end())
            throw std::runtime_error("the character file holds records whose rebuild is not known yet");
        if (isLookType(entry.key.type)) looks[entry.key] = package.read(entry);
    }
    return looks;
}

// The name's own-group prefix ("#0x...!") is not part of its key.
ResourceKey nameKey(std::uint32_t type, std::string_view name) {
    // For example, "#0x5f0a1234!age3_0_gmnd" and "age3_0_gmnd" give the same key, in kOwnGroup
    // whatever group the prefix names. A '!' in a name that doesn't begin with '#' stays part of
    // it.
    const std::size_t bang = name.find('!');
    if (name.starts_with('#') && bang != std::string_view::npos) name.remove_prefix(bang + 1);
    const std::uint64_t key = hash::scenegraphKey(name);
    return {type, kOwnGroup, static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(key >> 32)};
}

ResourceKey materialKey(const std::string& name) { return nameKey(kMaterialType, name + "_txmt"); }

std::uint32_t ageOf(const Bytes& propertySet) { return propset::number(propset::parse(propertySet), "age"); }

// Part instances must run 1, 2, 3 without a gap or repeat: {1, 2} passes, {1, 3} throws because 3
// stands where 2 is due. The walk relies on this, as it looks for the face only under instance 1.
std::vector<std::uint32_t> facePartsOfAge(const Looks& looks, std::uint32_t age) {
    std::vector<std::uint32_t> parts;
    for (const auto& [key, bytes] : looks)
        if (key.type == kFacePartType && key.group == kOwnGroup && ageOf(bytes) == age) parts.push_back(key.instance);
    std::ranges::sort(parts);
    if (parts.empty()) throw std::runtime_error("the character file has no face part of the Zora's age");
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (parts[i] != i + 1)
            throw std::runtime_error("the character file's face parts of the Zora's age aren't its first ones");
    return parts;
}

// What the walk from the face parts reaches. Each model, shape and material is read once however often it is
// named, so a file that names one a great many times costs no more than naming it once.
struct FaceWalk {
    const Looks& looks;
    // May hold keys that the file lacks, since lists and geometry nodes go in unchecked; that
    // changes nothing, as the sweep only asks whether a key is in it.
    Keys keep;
    Keys seen;
    std::optional<ResourceKey> faceShape;
    std::string oldMaterial;

    bool firstTime(const ResourceKey& key) { return seen.insert(key).second; }

    void material(const ResourceKey& key) {
        keep.insert(key);
        if (!firstTime(key)) return;
        for (const std::string& texture : scenegraph::parseMaterial(looks.at(key)).textures)
            if (const ResourceKey found = nameKey(kTextureType, texture + "_txtr"); looks.contains(found))
                keep.insert(found);
    }

    // firstPart counts only on the first visit. Parts are walked in ascending order, so a shape
    // that part 1 shares with a later part is visited with firstPart true; walked the other way
    // round, the visit would be spent with false and the face never found.
    void shape(const ResourceKey& key, bool firstPart) {
        keep.insert(key);
        if (!firstTime(key)) return;
        const scenegraph::Shape parsed = scenegraph::parseShape(looks.at(key));
        for (const std::string& node : parsed.modelNames)
            if (!node.empty()) keep.insert(nameKey(kGeometryNodeType, node));
        for (const scenegraph::ShapePart& part : parsed.parts) {
            const ResourceKey found = materialKey(part.material);
            if (!looks.contains(found)) continue;
            material(found);
            if (firstPart && part.subset == "face" && !faceShape) {
                faceShape = key;
                oldMaterial = part.material;
            }
        }
    }

    void model(const ResourceKey& key, bool firstPart) {
        keep.insert(key);
        if (!firstTime(key)) return;
        for (const scenegraph::Link& link : scenegraph::parseContainer(looks.at(key)).links) {
            const ResourceKey found{link.type, link.group, link.instance, link.instanceHigh};
            if (found.type == kShapeType && looks.contains(found)) shape(found, firstPart);
        }
    }

    // A part and its list share one instance number. Both keys are kept before the lookup, so a
    // part without a list is still kept but leads nowhere.
    void facePart(std::uint32_t instance) {
        keep.insert({kFacePartType, kOwnGroup, instance, 0});
        const ResourceKey list{kListType, kOwnGroup, instance, 0};
        keep.insert(list);
        const auto found = looks.find(list);
        if (found == looks.end()) return;
        for (const scenegraph::Link& link : reflist::parse(found->second)) {
            const ResourceKey listed{link.type, link.group, link.instance, link.instanceHigh};
            if (listed.type == kModelType && looks.contains(listed)) model(listed, instance == 1);
        }
    }
};

std::uint32_t decimal(const std::map<std::string, std::string>& properties, const char* name) {
    const auto found = properties.find(name);
    return found == properties.end() ? 0 : static_cast<std::uint32_t>(std::strtoul(found->second.c_str(), nullptr, 10));
}

std::string freeMaterialName(const Looks& looks, const Bytes& oldMaterial, std::uint32_t guid,
                             const std::set<std::uint64_t>& used) {
    const auto properties = scenegraph::parseMaterial(oldMaterial).properties;
    const auto age = static_cast<int>(decimal(properties, "paramAge"));
    const std::uint32_t gender = decimal(properties, "paramGender");
    // guid + i wraps at 2^32, so a guid of 0xFFFFFFFF is followed by 0. Age and gender come from
    // the old material, so only the number varies between tries.
    for (std::uint32_t i = 0; i < kNameCandidates; ++i) {
        std::string name = faceMaterialName(guid + i, age, gender);
        const ResourceKey key = materialKey(name);
        // The key is packed as the caller's set is: high 0x1 and low 0x2 make 0x100000002.
        // Widening before the shift matters, because shifting a 32-bit value by 32 is undefined.
        if (!used.contains(std::uint64_t{key.instanceHigh} << 32 | key.instance) && !looks.contains(key)) return name;
    }
    throw std::runtime_error("no free face material name");
}

Bytes renamedShape(const Bytes& shape, const std::string& oldName, const std::string& newName) {
    rcol::Resource resource = rcol::read(shape);
    const std::string from = hash::lowered(oldName);
    // Every part of the shape drawn with the old material is switched, not just the face subset,
    // since that material is being replaced. Names are compared without regard to case, and the
    // new one is written in lower case.
    for (rcol::Block& block : resource.blocks)
        if (auto* parsed = std::get_if<rcol::Shape>(&block))
            for (rcol::Shape::Part& part : parsed->parts)
                if (hash::lowered(part.material) == from) part.material = hash::lowered(newName);
    return rcol::write(resource);
}

// The first resource under the key takes the stored one's key and bytes in its place.
void replaceFirst(dbpf::PackageImage& image, const ResourceKey& key, dbpf::StoredResource stored) {
    const auto found = std::ranges::find_if(image.resources, [&](const auto& resource) { return resource.key == key; });
    if (found != image.resources.end()) *found = std::move(stored);
}

} // namespace

std::vector<std::uint8_t> rebuildFace(std::span<const std::uint8_t> bytes, const FaceOverlays& overlays,
                                      std::uint32_t guid, const std::set<std::uint64_t>& usedMaterials) {
    dbpf::PackageImage image = dbpf::readImage(bytes);
    const Looks looks = readLooks(bytes);
    const auto ageData = looks.find(kAgeDataKey);
    if (ageData == looks.end()) throw std::runtime_error("the character file has no age data");
    // The walk doesn't add the age data itself, so it is seeded here; without that the sweep would
    // remove it.
    FaceWalk walk{looks, {kAgeDataKey}, {}, {}, {}};
    for (std::uint32_t part : facePartsOfAge(looks, ageOf(ageData->second)))
        walk.facePart(part);
    if (!walk.faceShape) throw std::runtime_error("the character file's face has no face material");

    const ResourceKey oldKey = materialKey(walk.oldMaterial);
    const std::string name = freeMaterialName(looks, looks.at(oldKey), guid, usedMaterials);
    const ResourceKey newKey = materialKey(name);
    replaceFirst(image, oldKey, dbpf::storeResource(newKey, rewriteFaceMaterial(looks.at(oldKey), name, overlays)));
    const Bytes shape = renamedShape(looks.at(*walk.faceShape), walk.oldMaterial, name);
    replaceFirst(image, *walk.faceShape, dbpf::storeResource(*walk.faceShape, shape));
    std::ranges::replace(image.directoryKeys, oldKey, newKey);

    // The walk ran on the old bytes and so kept the old key. Without this exchange the sweep would
    // delete the material just written.
    walk.keep.erase(oldKey);
    walk.keep.insert(newKey);
    const auto dropped = [&](const ResourceKey& key) { return isLookType(key.type) && !walk.keep.contains(key); };
    removeResources(image, dropped);
    // The same test runs over the directory keys, so they don't go on naming look resources that
    // were just removed.
    std::erase_if(image.directoryKeys, dropped);
    return dbpf::writeImage(image);
}

} // namespace wrn::sim
