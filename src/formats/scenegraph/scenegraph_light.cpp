/*
 * Reads two separate kinds of record: a light resource and the `cObject` record inside an object's
 * data. `parseLight` expects the light block directly after the container head and reads it in
 * order, with the kind deciding which values follow the colour. `parseSceneObject` has no such
 * fixed place and scans the bytes for the type id and class name.
 */
#include "formats/scenegraph/scenegraph_light.h"
#include "formats/scenegraph/scenegraph_container.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace wrn::scenegraph {
namespace {

constexpr std::array<std::string_view, 4> kLightKinds{"cPointLight", "cSpotLight", "cDirectionalLight",
                                                      "cAmbientLight"};
constexpr std::uint32_t kSceneObjectTypeId = 0xFA1C39F7;
// The literal is split because 'c' is a hex digit: written as one piece, the escape would swallow
// it and the length byte would be lost.
constexpr std::string_view kSceneObjectClass = "\x07"
                                               "cObject";
// 4 bytes of type id, 4 of version, then the length byte and seven letters.
constexpr std::size_t kSceneObjectHeadBytes = 16; // type id, version, class name
constexpr std::uint32_t kFirstMaterialPairsVersion = 17;

void skipGraphHead(BinaryReader& reader, LightResource& light) {
    blockHeader(reader, "cStandardLightBase");
    blockHeader(reader, "cSGResource");
    reader.varString();
    blockHeader(reader, "cLightT");
    blockHeader(reader, "cSGResource");
    reader.varString();
    blockHeader(reader, "cReferentNode");
    ClassRecord graph = blockHeader(reader, "cObjectGraphNode");
    skipBlockRefs(reader);
    reader.skip(1);
    // Graph records before version 4 store no name, so the light's name stays empty.
    if (graph.version >= 4) light.name = reader.varString();
}

std::optional<std::size_t> findSceneObject(std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i + kSceneObjectHeadBytes <= bytes.size(); ++i) {
        BinaryReader word{bytes.subspan(i, 4)};
        // The version at `i + 4` lies between the two things compared and may be anything.
        if (word.u32() == kSceneObjectTypeId &&
            std::memcmp(bytes.data() + i + 8, kSceneObjectClass.data(), kSceneObjectClass.size()) == 0)
            return i;
    }
    return std::nullopt;
}

} // namespace

LightResource parseLight(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    // The head's contents aren't needed, but reading it brings the reader to the light block.
    readContainer(reader);
    LightResource light;
    light.kind = reader.varString();
    reader.u32();
    reader.u32();
    if (std::find(kLightKinds.begin(), kLightKinds.end(), light.kind) == kLightKinds.end())
        fail("light kind " + light.kind + " is not read");
    skipGraphHead(reader, light);
    light.intensity = reader.f32();
    light.secondValue = reader.u32();
    for (float& value : light.color)
        value = reader.f32();
    bool spot = light.kind == "cSpotLight";
    // A point light stores two more floats, a spot light puts its two extra values between those,
    // and the other kinds end with the colour.
    if (spot || light.kind == "cPointLight") {
        light.pointValue = reader.f32();
        if (spot)
            for (float& value : light.spotValues)
                value = reader.f32();
        light.endValue = reader.f32();
    }
    return light;
}

SceneObject parseSceneObject(std::span<const std::uint8_t> bytes) {
    std::optional<std::size_t> start = findSceneObject(bytes);
    if (!start) fail("no cObject block");
    BinaryReader reader{bytes.subspan(*start + 4)};
    std::uint32_t version = reader.u32();
    reader.skip(kSceneObjectClass.size());
    SceneObject object;
    object.name = reader.varString();
    // A record without a name is returned with no materials; the nodes are not read.
    if (object.name.empty()) return object;
    // A node takes at least five bytes: an empty text and a word.
    for (std::uint32_t nodes = count(reader, 5); nodes > 0; --nodes) {
        reader.varString();
        reader.u32();
        if (version < kFirstMaterialPairsVersion) continue;
        for (std::uint32_t pairs = count(reader, 2); pairs > 0; --pairs) {
            // Read in its own statement because the order in which call arguments are evaluated
            // isn't fixed, and the two texts could be swapped.
            std::string first = reader.varString();
            object.materials.emplace_back(std::move(first), reader.varString());
        }
    }
    return object;
}

} // namespace wrn::scenegraph
