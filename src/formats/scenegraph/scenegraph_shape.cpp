/*
 * Turns the bytes of a shape or material resource into plain structs. Both parsers move one reader
 * forward through the container, the block headers and then the fields, so a field that isn't
 * wanted still has to be read or skipped to keep the later ones aligned. The version in the first
 * block's header decides which optional fields are present.
 */
#include "formats/scenegraph/scenegraph_shape.h"

namespace wrn::scenegraph {
namespace {

constexpr std::uint32_t kFirstLevelVersion = 6;
constexpr std::uint32_t kFirstWordListVersion = 7;
constexpr std::uint32_t kFirstNamedItemVersion = 8;
constexpr std::uint32_t kFirstTextureListVersion = 9;

// An item without a name refers to a block: two bytes and the block's number.
void readItem(BinaryReader& reader, Shape& shape) {
    // Each item adds one entry to `levels`, `modelNames` and `modelRefs`, whichever way it is
    // stored, so one index serves all three.
    shape.levels.push_back(shape.version >= kFirstLevelVersion ? reader.u32() : 0);
    if (shape.version >= kFirstNamedItemVersion && reader.u8() != 0) {
        shape.modelNames.push_back(reader.varString());
        shape.modelRefs.emplace_back();
        return;
    }
    // Reached without a flag byte below version 8, and after a zero flag from version 8 on.
    reader.skip(2);
    shape.modelNames.emplace_back();
    shape.modelRefs.emplace_back(reader.u32());
}

ShapePart readPart(BinaryReader& reader) {
    ShapePart part;
    part.subset = reader.varString();
    part.material = reader.varString();
    reader.u8();
    skipTexts(reader);
    reader.u32();
    return part;
}

} // namespace

Shape parseShape(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    Container container = readContainer(reader);
    Shape shape;
    shape.links = std::move(container.links);
    shape.blockTypes = std::move(container.blockTypes);
    shape.version = blockHeader(reader, "cShape").version;
    blockHeader(reader, "cSGResource");
    shape.name = reader.varString();
    blockHeader(reader, "cReferentNode");
    ClassRecord graph = blockHeader(reader, "cObjectGraphNode");
    skipBlockRefs(reader);
    if (graph.version > 3) reader.varString();
    if (shape.version >= kFirstWordListVersion) reader.skip(std::size_t(count(reader, 4)) * 4);
    // The shortest item takes 6 bytes: below version 6 it has no level and no flag, just 2 skipped
    // bytes and a 4-byte number.
    for (std::uint32_t items = count(reader, 6); items > 0; --items)
        readItem(reader, shape);
    std::uint32_t parts = count(reader, 11);
    shape.parts.reserve(parts);
    for (; parts > 0; --parts)
        shape.parts.push_back(readPart(reader));
    return shape;
}

Material parseMaterial(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    readContainer(reader);
    Material material;
    material.version = blockHeader(reader, "cMaterialDefinition").version;
    blockHeader(reader, "cSGResource");
    material.name = reader.varString();
    material.description = reader.varString();
    material.type = reader.varString();
    for (std::uint32_t properties = count(reader, 2); properties > 0; --properties) {
        // Read in its own statement because the order in which a call's arguments are evaluated
        // isn't fixed, so name and value could swap.
        std::string name = reader.varString();
        material.properties.insert_or_assign(std::move(name), reader.varString());
    }
    // A material that ends right after its properties keeps an empty texture list.
    if (material.version >= kFirstTextureListVersion && reader.left() >= 4) {
        std::uint32_t textures = count(reader, 1);
        material.textures.reserve(textures);
        for (; textures > 0; --textures)
            material.textures.push_back(reader.varString());
    }
    return material;
}

} // namespace wrn::scenegraph
