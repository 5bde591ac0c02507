/*
 * Writes scene-graph test data field by field as little-endian bytes. The RcolBuilder methods
 * append to one growing vector and return the builder, so the order of calls is the layout of the
 * output. The functions that return a BlockSpec each fill a fresh builder and pair its bytes with
 * a type id; rcolResource joins such blocks behind its link and type tables. Versions decide which
 * fields are written, and a field the version lacks is dropped without an error. Only fromHex
 * checks its input, so the other functions write inconsistent values as given.
 */
#include "support/rcol_builder.h"

#include <bit>
#include <cctype>
#include <stdexcept>

namespace wrn::test {

RcolBuilder& RcolBuilder::u8(std::uint8_t value) {
    bytes.push_back(value);
    return *this;
}

// Low byte first: 0x0102 is written as 02 01. The shift loop in u32 keeps the same order.
RcolBuilder& RcolBuilder::u16(std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    return *this;
}

RcolBuilder& RcolBuilder::u32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    return *this;
}

// Stores the bit pattern, not a converted number: 1.0f goes through u32 as 0x3F800000 and is
// written as 00 00 80 3F.
RcolBuilder& RcolBuilder::f32(float value) { return u32(std::bit_cast<std::uint32_t>(value)); }

// The length goes out in groups of seven bits, lowest group first, and counts bytes, not
// characters. A length of 200 is written as C8 01: the low seven bits 0x48 with the top bit set,
// then 1.
RcolBuilder& RcolBuilder::text(std::string_view value) {
    std::size_t length = value.size();
    // The body must run once even for an empty string, which is stored as a single zero byte.
    do {
        std::uint8_t group = length & 0x7F;
        length >>= 7;
        // The length is already shifted here, so the top bit is set only when another group
        // follows.
        u8(length ? group | 0x80 : group);
    } while (length);
    bytes.insert(bytes.end(), value.begin(), value.end());
    return *this;
}

// Adds no length of its own. Where the format has a size in front, the caller writes it first.
RcolBuilder& RcolBuilder::raw(const Bytes& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
}

// The stream holds the type id before the version, the reverse of the parameter order. Records
// nested inside a block mostly leave the type id at its default of zero.
RcolBuilder& RcolBuilder::header(std::string_view name, std::uint32_t version, std::uint32_t typeId) {
    return text(name).u32(typeId).u32(version);
}

// A reference takes six bytes: the two flag bytes come first in the stream although they are the
// last parameters.
RcolBuilder& RcolBuilder::ref(std::uint32_t index, std::uint8_t byte0, std::uint8_t byte1) {
    return u8(byte0).u8(byte1).u32(index);
}

// A 32-bit count, then six bytes for each reference with both leading bytes zero. An empty list
// still writes its four-byte count.
RcolBuilder& RcolBuilder::refs(const std::vector<std::uint32_t>& indices) {
    u32(static_cast<std::uint32_t>(indices.size()));
    for (std::uint32_t index : indices)
        ref(index);
    return *this;
}

RcolBuilder& RcolBuilder::words(const std::vector<std::uint32_t>& values) {
    u32(static_cast<std::uint32_t>(values.size()));
    for (std::uint32_t value : values)
        u32(value);
    return *this;
}

RcolBuilder& RcolBuilder::texts(const std::vector<std::string>& values) {
    u32(static_cast<std::uint32_t>(values.size()));
    for (const std::string& value : values)
        text(value);
    return *this;
}

// The width changes only the entries; the count in front takes four bytes either way.
RcolBuilder& RcolBuilder::shorts(const std::vector<std::uint16_t>& values, IndexWidth width) {
    u32(static_cast<std::uint32_t>(values.size()));
    for (std::uint16_t value : values)
        width == IndexWidth::Wide ? u32(value) : u16(value);
    return *this;
}

RcolBuilder& RcolBuilder::resourceName(std::string_view name) { return header("cSGResource", 2).text(name); }

// The extension list comes before the name. With version 3 or lower the given name is left out, so
// the record ends after the references.
RcolBuilder& RcolBuilder::graphNode(std::string_view name, const std::vector<std::uint32_t>& extensions,
                                    std::uint32_t version) {
    header("cObjectGraphNode", version).refs(extensions);
    if (version > 3) text(name);
    return *this;
}

namespace {

void appendTree(RcolBuilder& builder, const TransformSpec& spec) {
    builder.header("cCompositionTreeNode", 11);
    builder.graphNode(spec.name, spec.extensions, spec.graphVersion);
    builder.refs(spec.children);
}

// The transform is embedded as a complete class record, with its own header and type id, between
// the cBoundedNode header and the renderable's own fields.
void appendRenderable(RcolBuilder& builder, const RenderableSpec& spec) {
    builder.header("cRenderableNode", 5).header("cBoundedNode", 5);
    appendTransform(builder, spec.transform);
    builder.u16(spec.shortValue).texts(spec.texts).u32(spec.wordValue).u8(spec.byteValue);
}

// Mesh lists may hold values wider than 16 bits on purpose, to show how old versions cut them.
void appendIndexList(RcolBuilder& builder, const std::vector<std::uint32_t>& values, IndexWidth width) {
    builder.u32(static_cast<std::uint32_t>(values.size()));
    for (std::uint32_t value : values)
        width == IndexWidth::Wide ? builder.u32(value) : builder.u16(value & 0xFFFF);
}

// The point count is a third of the number of floats, rounded down, yet every float is written, so
// the list must hold whole points. Two points with three corners take 4 + 4 + 24 + 6 = 38 bytes.
void appendHull(RcolBuilder& builder, const HullSpec& hull) {
    builder.u32(static_cast<std::uint32_t>(hull.points.size() / 3));
    // A hull without points is just its zero count: the corner count is not written, and corners
    // in the spec are ignored.
    if (hull.points.empty()) return;
    builder.u32(static_cast<std::uint32_t>(hull.corners.size()));
    for (float value : hull.points)
        builder.f32(value);
    for (std::uint16_t corner : hull.corners)
        builder.u16(corner);
}

// Overwrites four bytes in place instead of appending, so offset + 4 must not exceed the size of
// the vector. Nothing checks this.
void putFloat(Bytes& bytes, std::size_t offset, float value) {
    std::uint32_t word = std::bit_cast<std::uint32_t>(value);
    for (int index = 0; index < 4; ++index)
        bytes[offset + index] = static_cast<std::uint8_t>(word >> (8 * index));
}

} // namespace

void appendTransform(RcolBuilder& builder, const TransformSpec& spec) {
    builder.header("cTransformNode", 7, kTransformId);
    appendTree(builder, spec);
    for (float value : spec.position)
        builder.f32(value);
    for (float value : spec.rotation)
        builder.f32(value);
    builder.u32(spec.extraWord);
}

// No block size is stored, so a reader finds the start of the next block only by parsing the one
// before it. With no links and no blocks the plain form is eight zero bytes, the two counts.
Bytes rcolResource(const std::vector<BlockSpec>& blocks, const std::vector<LinkSpec>& links, Versioned versioned) {
    RcolBuilder builder;
    // This marker comes before the link count and goes with the wider links: 16 bytes each instead
    // of 12. Marker and link width must change together, or every later field is read from the
    // wrong place.
    if (versioned == Versioned::Yes) builder.u32(0xFFFF0001);
    builder.u32(static_cast<std::uint32_t>(links.size()));
    for (const LinkSpec& link : links) {
        // The type is written last, unlike in LinkSpec. In the plain form instanceHigh is lost.
        builder.u32(link.group).u32(link.instance);
        if (versioned == Versioned::Yes) builder.u32(link.instanceHigh);
        builder.u32(link.type);
    }
    builder.u32(static_cast<std::uint32_t>(blocks.size()));
    for (const BlockSpec& block : blocks)
        builder.u32(block.typeId);
    for (const BlockSpec& block : blocks)
        builder.raw(block.bytes);
    return builder.bytes;
}

BlockSpec resourceNodeBlock(const ResourceNodeSpec& spec) {
    RcolBuilder builder;
    // The flag follows whether the optional holds a value, not its text: an empty resource name
    // still selects the named form.
    builder.header("cResourceNode", 7, kResourceNodeId).u8(spec.resourceName ? 1 : 0);
    if (spec.resourceName) {
        builder.resourceName(*spec.resourceName);
        builder.header("cCompositionTreeNode", 11).graphNode(spec.nodeName).refs(spec.children);
    } else {
        builder.graphNode(spec.nodeName, spec.extensions);
    }
    builder.u8(spec.byteValue).u32(spec.wordValue);
    return {kResourceNodeId, builder.bytes};
}

BlockSpec transformBlock(const TransformSpec& spec) {
    RcolBuilder builder;
    appendTransform(builder, spec);
    return {kTransformId, builder.bytes};
}

// Writes the type byte and the name, then a body whose shape depends on the type. Lists call this
// function again for each child, so a whole tree is written depth first, with no end marker other
// than the counts.
void appendValue(RcolBuilder& builder, const DataSpec& value) {
    builder.u8(value.type).text(value.name);
    switch (value.type) {
    case 1:
        // Only the low byte of the number is kept.
        builder.u8(static_cast<std::uint8_t>(value.number));
        break;
    case 2:
        builder.u32(value.number);
        break;
    case 6:
        builder.text(value.text);
        break;
    case 7:
        builder.u32(static_cast<std::uint32_t>(value.children.size()));
        for (const DataSpec& child : value.children)
            appendValue(builder, child);
        break;
    case 9:
        builder.u32(static_cast<std::uint32_t>(value.bytes.size())).raw(value.bytes);
        break;
    default:
        // No count is written for floats, so the spec must hold as many as its type implies. A
        // type without a case of its own also ends up here.
        for (float number : value.floats)
            builder.f32(number);
    }
}

BlockSpec dataListBlock(const DataSpec& value) {
    RcolBuilder builder;
    builder.header("cDataListExtension", 1, kDataListId).header("cExtension", 3);
    appendValue(builder, value);
    return {kDataListId, builder.bytes};
}

// Builds from the inside out: each pass wraps the value so far in a new list. Depth 0 returns the
// bare integer, and depth 2 gives a list that holds a list that holds the integer.
DataSpec nestedLists(int depth) {
    DataSpec value{.type = 2, .name = "leaf", .number = 42};
    for (int level = 0; level < depth; ++level)
        value = DataSpec{.type = 7, .name = "list", .children = {value}};
    return value;
}

// The version changes only the header; all eight words are written for any version.
BlockSpec boneDataBlock(std::uint32_t version, const std::array<std::uint32_t, 8>& words) {
    RcolBuilder builder;
    builder.header("cBoneDataExtension", version, kBoneDataId).header("cExtension", 3);
    for (std::uint32_t word : words)
        builder.u32(word);
    return {kBoneDataId, builder.bytes};
}

BlockSpec shapeRefBlock(const ShapeRefSpec& spec) {
    RcolBuilder builder;
    builder.header("cShapeRefNode", spec.version, kShapeRefId);
    appendRenderable(builder, spec.renderable);
    // The count that words() writes also covers the names below, which have none of their own.
    // Above version 20 the spec therefore needs one name for each value, or the fields after them
    // shift.
    builder.refs(spec.shapes).u32(spec.wordValue).words(spec.values);
    if (spec.version > 20)
        for (const std::string& name : spec.valueNames)
            builder.text(name);
    builder.u32(static_cast<std::uint32_t>(spec.data.size())).raw(spec.data).u32(spec.lastValue);
    return {kShapeRefId, builder.bytes};
}

BlockSpec lightRefBlock(const RenderableSpec& renderable, std::uint32_t light, std::uint16_t shortValue) {
    RcolBuilder builder;
    builder.header("cLightRefNode", 10, kLightRefId);
    appendRenderable(builder, renderable);
    builder.ref(light).u16(shortValue);
    return {kLightRefId, builder.bytes};
}

BlockSpec viewerRefBlock(const ViewerSpec& spec) {
    // The kind selects the class name, the type id and the extra byte and text together, so the
    // three can't disagree.
    bool recursive = spec.kind == ViewerKind::Recursive;
    RcolBuilder builder;
    std::uint32_t typeId = recursive ? kRecursiveViewerRefId : kViewerRefId;
    builder.header(recursive ? "cViewerRefNodeRecursive" : "cViewerRefNode", spec.version, typeId);
    builder.header("cViewerRefNodeBase", spec.baseVersion);
    appendRenderable(builder, spec.renderable);
    if (recursive) builder.u8(spec.recursiveByte).text(spec.recursiveText);
    // The fixed part goes out without a size or a length check; the caller must supply the number
    // of bytes that suits the kind.
    builder.raw(spec.fixed);
    return {typeId, builder.bytes};
}

Bytes viewerCamera(float nearDistance, float farDistance, float fieldOfView) {
    // The lean reader's 41 skipped bytes start with the renderable's word and byte, so the fixed part holds 36.
    constexpr std::size_t kFirstWord = 36;
    Bytes fixed(155, 0);
    // The word numbers count from zero, so the 11th word has index 10. The three floats land at
    // 76, 80 and 96, and all other bytes stay zero.
    putFloat(fixed, kFirstWord + 4 * 10, nearDistance);
    putFloat(fixed, kFirstWord + 4 * 11, farDistance);
    putFloat(fixed, kFirstWord + 4 * 15, fieldOfView);
    return fixed;
}

// The plane word starts at the odd offset 3 and the floats at 7, with no padding between fields.
// The last float ends at byte 22; the rest, and byte 1, stay zero.
Bytes viewerPlane(std::uint8_t b2, std::uint32_t planeWord, const std::array<float, 4>& plane) {
    Bytes fixed(64, 0);
    fixed[0] = 1;
    fixed[2] = b2;
    for (int index = 0; index < 4; ++index)
        fixed[3 + index] = static_cast<std::uint8_t>(planeWord >> (8 * index));
    for (int index = 0; index < 4; ++index)
        putFloat(fixed, 7 + 4 * index, plane[index]);
    return fixed;
}

BlockSpec geometryNodeBlock(std::string_view nodeName, std::string_view resourceName, std::uint16_t shortValue,
                            std::uint32_t wordValue, std::uint8_t byteValue) {
    RcolBuilder builder;
    // Here the graph node comes before the resource name; shapeBlock writes them the other way
    // round.
    builder.header("cGeometryNode", 12, kGeometryNodeId).graphNode(nodeName).resourceName(resourceName);
    builder.u16(shortValue).u32(wordValue).u8(byteValue);
    return {kGeometryNodeId, builder.bytes};
}

BlockSpec shapeBlock(const ShapeSpec& spec) {
    RcolBuilder builder;
    builder.header("cShape", spec.version, kShapeId).resourceName(spec.name);
    builder.header("cReferentNode", 1).graphNode(spec.nodeName, {}, spec.graphVersion);
    // The limits differ by field: version 6 has the level of each item but not this list, and
    // version 7 has both but no flag byte.
    if (spec.version > 6) builder.words(spec.wordList);
    builder.u32(static_cast<std::uint32_t>(spec.items.size()));
    for (const ShapeItemSpec& item : spec.items) {
        if (spec.version >= 6) builder.u32(item.level);
        // Below version 8 a model name can't be stored, so the item falls back to its reference
        // fields, which are zero unless the spec sets them.
        bool named = spec.version >= 8 && item.modelName;
        if (spec.version >= 8) builder.u8(named ? 1 : 0);
        if (named)
            builder.text(*item.modelName);
        else
            builder.ref(item.index, item.byte0, item.byte1);
    }
    builder.u32(static_cast<std::uint32_t>(spec.parts.size()));
    for (const ShapePartSpec& part : spec.parts)
        builder.text(part.subset).text(part.material).u8(part.byteValue).texts(part.texts).u32(part.wordValue);
    return {kShapeId, builder.bytes};
}

BlockSpec meshBlock(const MeshSpec& spec) {
    // One width holds for all index lists of the mesh. Under the narrow one, 0x12345 is stored as
    // 0x2345.
    IndexWidth width = spec.version <= 2 ? IndexWidth::Wide : IndexWidth::Narrow;
    RcolBuilder builder;
    builder.header("cGeometryDataContainer", spec.version, kMeshId).resourceName(spec.name);
    builder.u32(static_cast<std::uint32_t>(spec.elements.size()));
    for (const MeshElementSpec& element : spec.elements) {
        builder.u32(element.number).u32(element.kind).u32(element.set).u32(element.format).u32(element.extra);
        builder.u32(static_cast<std::uint32_t>(element.data.size())).raw(element.data);
        appendIndexList(builder, element.extraList, width);
    }
    builder.u32(static_cast<std::uint32_t>(spec.links.size()));
    for (const MeshLinkSpec& link : spec.links) {
        appendIndexList(builder, link.elements, width);
        builder.u32(link.firstValue).u32(link.secondValue);
        // There are always three lists and no count for them; an empty one still writes its own
        // zero count.
        for (const auto& indices : link.indexLists)
            appendIndexList(builder, indices, width);
    }
    builder.u32(static_cast<std::uint32_t>(spec.groups.size()));
    for (const MeshGroupSpec& group : spec.groups) {
        builder.u32(group.primitive).u32(group.link).text(group.name);
        appendIndexList(builder, group.indices, width);
        builder.u32(group.value);
        if (spec.version >= 2) appendIndexList(builder, group.joints, width);
    }
    // Ends the block right after the groups: even the counts of joints, morphs and hulls are
    // absent, which differs from a complete mesh where those lists are empty.
    if (spec.end == MeshEnd::AfterGroups) return {kMeshId, builder.bytes};
    builder.u32(static_cast<std::uint32_t>(spec.joints.size()));
    for (const auto& joint : spec.joints)
        for (float value : joint)
            builder.f32(value);
    builder.u32(static_cast<std::uint32_t>(spec.morphs.size()));
    for (const auto& [first, second] : spec.morphs)
        builder.text(first).text(second);
    // The bounds hull comes first without a count, since there is exactly one; the other hulls
    // follow behind theirs.
    if (spec.version == 4) {
        appendHull(builder, spec.bounds);
        builder.u32(static_cast<std::uint32_t>(spec.hulls.size()));
        for (const HullSpec& hull : spec.hulls)
            appendHull(builder, hull);
    }
    return {kMeshId, builder.bytes};
}

Bytes floatBytes(const std::vector<float>& values) {
    RcolBuilder builder;
    for (float value : values)
        builder.f32(value);
    return builder.bytes;
}

// Properties are written in the order given, and repeated names are kept, because the spec holds a
// vector of pairs and not a map.
BlockSpec materialBlock(const MaterialSpec& spec) {
    RcolBuilder builder;
    builder.header("cMaterialDefinition", spec.version, kMaterialId).resourceName(spec.name);
    builder.text(spec.description).text(spec.type);
    builder.u32(static_cast<std::uint32_t>(spec.properties.size()));
    for (const auto& [name, value] : spec.properties)
        builder.text(name).text(value);
    if (spec.version > 8) builder.texts(spec.textures);
    return {kMaterialId, builder.bytes};
}

// Returns bare bytes without a type id, so the result is not a block for rcolResource. The names
// "base" and "light" are fixed; spec.name goes into the graph node.
Bytes lightBlock(const LightSpec& spec) {
    RcolBuilder builder;
    builder.header(spec.kind, 1).header("cStandardLightBase", 1).resourceName("base");
    builder.header("cLightT", 1).resourceName("light").header("cReferentNode", 1);
    // graphNode would give other bytes: here a zero byte stands between the empty reference list
    // and the name.
    builder.header("cObjectGraphNode", spec.graphVersion).refs({}).u8(0);
    if (spec.graphVersion >= 4) builder.text(spec.name);
    for (float value : spec.values)
        builder.f32(value);
    return builder.bytes;
}

Bytes sceneObjectRecord(std::uint32_t version, std::string_view name, const std::vector<SceneObjectNodeSpec>& nodes) {
    RcolBuilder builder;
    // header() doesn't fit here, as this record has the type id and version before the class name.
    builder.u32(0xFA1C39F7).u32(version).text("cObject").text(name);
    // A record with an empty name ends here: no node count follows, and the given nodes are
    // ignored.
    if (name.empty()) return builder.bytes;
    builder.u32(static_cast<std::uint32_t>(nodes.size()));
    for (const SceneObjectNodeSpec& node : nodes) {
        builder.text(node.text).u32(node.word);
        // Up to version 16 a node is only its text and word, without even a material count.
        if (version <= 16) continue;
        builder.u32(static_cast<std::uint32_t>(node.materials.size()));
        for (const auto& [first, second] : node.materials)
            builder.text(first).text(second);
    }
    return builder.bytes;
}

// Pairs digits across whitespace and comments, so "0 1" gives the single byte 01. Empty input
// gives no bytes.
Bytes fromHex(std::string_view hex) {
    Bytes bytes;
    // Holds the first digit of a pair; -1 means none is waiting, since 0 is a valid digit. For
    // "A5" it becomes 10, and 10 << 4 | 5 gives 0xA5.
    int high = -1;
    bool comment = false;
    for (char c : hex) {
        if (c == '#') comment = true;
        // The newline ends the comment and is then skipped as whitespace by the next line.
        if (c == '\n') comment = false;
        if (comment || std::isspace(static_cast<unsigned char>(c))) continue;
        // The cast matters because the character functions are undefined for negative values,
        // which a plain char may hold.
        if (!std::isxdigit(static_cast<unsigned char>(c))) throw std::invalid_argument("fromHex: not a hex digit");
        int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    if (high >= 0) throw std::invalid_argument("fromHex: odd number of digits");
    return bytes;
}

} // namespace wrn::test
