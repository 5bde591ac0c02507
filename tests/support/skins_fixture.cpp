/*
 * Builds skin, face and overlay resources as keyed bytes, and passes finished lists of them to the
 * scene install under fixed package names. The free functions return resources; a test collects
 * them and gives them to a SkinsFixture method, which returns a path. Resources that refer to each
 * other are joined by a key worked out from a name or by a shared group and instance, so both ends
 * must use the same name or number.
 */
#include "support/skins_fixture.h"

#include "support/byte_builder.h"

#include <bit>
#include <string>

namespace wrn::test {

namespace {

constexpr std::uint32_t kOverlayType = 0x2C1FD8A1;

} // namespace

std::vector<std::uint8_t> faceInfoBytes(const scene::FaceInfo& info) {
    ByteBuilder out;
    // An info with no pairs and no ranges still writes this word and both counts, 12 zero bytes in
    // all.
    out.u32(0).u32(static_cast<std::uint32_t>(info.pairs.size()));
    for (const scene::FacePair& pair : info.pairs)
        out.text32(pair.first).text32(pair.second).text32(pair.raised).text32(pair.lowered);
    out.u32(static_cast<std::uint32_t>(info.ranges.size()));
    for (const scene::FaceRange& range : info.ranges) {
        out.u32(range.age).u32(range.gender).text32(range.first).text32(range.second);
        // The floats go out as their bit patterns, so -1.5 is written as 0xBFC00000; a numeric
        // cast would lose the sign and the fraction.
        out.u32(std::bit_cast<std::uint32_t>(range.low)).u32(std::bit_cast<std::uint32_t>(range.high));
    }
    return out.bytes;
}

std::vector<scene::FaceInfo> faceInfoSamples() {
    // One pair has an empty last text and the other an empty third, so a zero-length text occurs
    // both at the end of a pair and inside one.
    const std::vector<scene::FacePair> pairs{{"nose", "mouth", "nose", ""}, {"brow", "eyes", "", "eyes"}};
    return {{},
            {.pairs = pairs},
            {.pairs = pairs, .ranges = {{5, 0, "nose", "mouth", -1.5f, 0.25f}, {3, 1, "brow", "eyes", 0.0f, 2.0f}}}};
}

SceneResource faceInfoResource(std::uint32_t instance, const scene::FaceInfo& info) {
    return {{scene::kFaceInfoType, 0, instance, 0}, faceInfoBytes(info)};
}

SceneResources faceRegionResources(std::uint32_t instance, const TextValues& values,
                                   const std::vector<std::string>& shapes) {
    std::vector<scenegraph::Link> links;
    for (const std::string& shape : shapes) {
        const dbpf::ResourceKey key = sceneKey(scenetype::kShpe, shape);
        links.push_back({key.type, key.group, key.instance, key.instanceHigh});
    }
    // The set and its list share group 0 and the instance and differ only in type; link n is
    // shapes[n].
    return {propertyResource({scene::kFaceRegionType, 0, instance, 0}, values),
            {{charactertype::kReferences, 0, instance, 0}, referenceList(links)}};
}

SceneResources maskShapeResources(const std::string& shape, const std::vector<MaskVertex>& vertices) {
    // Must match the two floats added for each vertex below, as the default is three.
    ModelElement uvs{.kind = elementkind::kUvs, .floatsPerEntry = 2};
    ModelElement mask{.kind = elementkind::kColours};
    for (const MaskVertex& vertex : vertices) {
        uvs.floats.insert(uvs.floats.end(), {vertex.u, vertex.v});
        // The weight takes the alpha byte: 128 is stored as 0, 0, 0, 128. Both arrays grow in the
        // same pass, so entry i of each belongs to vertex i.
        mask.packed.insert(mask.packed.end(), {0, 0, 0, vertex.weight});
    }
    const std::string geometry = shape + "_gmnd";
    // With no nodes and no shape links in the spec, no CRES is made.
    return modelResources(
        {.shapes = {{.name = shape, .entries = {{.geometry = geometry}}}},
         .geometries = {
             {.name = geometry, .meshes = {{.name = shape + "_gmdc", .groups = {{.elements = {uvs, mask}}}}}}}});
}

SceneResource faceShapeResource(const faceshape::FaceShape& shape, std::uint32_t instance) {
    return {{faceshape::kResourceType, kCharacterOwnGroup, instance, 0}, faceshape::write(shape)};
}

SceneResource overlayResource(std::uint32_t instance, const TextValues& values) {
    return propertyResource({kOverlayType, 0, instance, 0}, values);
}

TextureOverlay textureOverlay(std::uint32_t instance, const TextValues& values, const std::string& texture) {
    TextValues set = values;
    // Index 0 is the list's single link below. The pair is appended to a copy, so a
    // "materialkeyidx" already in the values would stay ahead of it as a second entry.
    set.emplace_back("materialkeyidx", "0");
    const dbpf::ResourceKey material = sceneKey(scenetype::kTxmt, texture + "_txmt");
    return {.skins = {overlayResource(instance, set),
                      {{charactertype::kReferences, 0, instance, 0},
                       referenceList({{material.type, material.group, material.instance, material.instanceHigh}})}},
            .material =
                materialResource({.name = texture + "_txmt", .properties = {{"stdMatBaseTextureName", texture}}})};
}

std::filesystem::path SkinsFixture::skins(std::string_view pack, const SceneResources& resources) {
    return skinsPackage(pack, "Skins.package", resources);
}

std::filesystem::path SkinsFixture::jewelry(std::string_view pack, const SceneResources& resources) {
    return skinsPackage(pack, "Jewelry.package", resources);
}

std::filesystem::path SkinsFixture::characterFile(std::string_view file, const TextValues& ageData,
                                                  const std::vector<scenegraph::Link>& references,
                                                  const SceneResources& ownParts) {
    return character("N001", file, characterResources(ageData, references, ownParts));
}

} // namespace wrn::test
