#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Scene-graph fixtures laid out field by field from the stream tables, with the class-version switches the
// game's writer makes. Tests that check a reader against these also check a hand-written hex fixture of
// each block kind, so a mistake here can't hide the same mistake in a reader.
namespace wrn::test {

using Bytes = std::vector<std::uint8_t>;

enum class IndexWidth { Narrow, Wide }; // u16 entries, or the u32 entries of old mesh versions

// A block's first class record carries the block's type id, which is how the lean readers find it.
struct RcolBuilder {
    Bytes bytes{};

    RcolBuilder& u8(std::uint8_t value);
    RcolBuilder& u16(std::uint16_t value);
    RcolBuilder& u32(std::uint32_t value);
    RcolBuilder& f32(float value);
    RcolBuilder& text(std::string_view value); // 7-bit length, shortest form
    RcolBuilder& raw(const Bytes& more);
    RcolBuilder& header(std::string_view name, std::uint32_t version, std::uint32_t typeId = 0);
    RcolBuilder& ref(std::uint32_t index, std::uint8_t byte0 = 0, std::uint8_t byte1 = 0);
    RcolBuilder& refs(const std::vector<std::uint32_t>& indices);
    RcolBuilder& words(const std::vector<std::uint32_t>& values);
    RcolBuilder& texts(const std::vector<std::string>& values);
    RcolBuilder& shorts(const std::vector<std::uint16_t>& values, IndexWidth width = IndexWidth::Narrow);

    RcolBuilder& resourceName(std::string_view name);
    // The node's name is stored from cObjectGraphNode version 4 on.
    RcolBuilder& graphNode(std::string_view name, const std::vector<std::uint32_t>& extensions = {},
                           std::uint32_t version = 4);
};

struct TransformSpec {
    std::string name{};
    std::vector<std::uint32_t> children{};
    std::vector<std::uint32_t> extensions{};
    std::array<float, 3> position{};
    std::array<float, 4> rotation{0, 0, 0, 1};
    std::uint32_t extraWord = 0xFFFFFFFF;
    std::uint32_t graphVersion = 4;
};
void appendTransform(RcolBuilder& builder, const TransformSpec& spec);

struct BlockSpec {
    std::uint32_t typeId = 0;
    Bytes bytes{};
};
struct LinkSpec {
    std::uint32_t type = 0;
    std::uint32_t group = 0;
    std::uint32_t instance = 0;
    std::uint32_t instanceHigh = 0;
};
enum class Versioned { No, Yes };
// The container: links, the type list, then the blocks back to back.
Bytes rcolResource(const std::vector<BlockSpec>& blocks, const std::vector<LinkSpec>& links = {},
                   Versioned versioned = Versioned::No);

inline constexpr std::uint32_t kResourceNodeId = 0xE519C933;
inline constexpr std::uint32_t kTransformId = 0x65246462;
inline constexpr std::uint32_t kDataListId = 0x6A836D56;
inline constexpr std::uint32_t kBoneDataId = 0xE9075BC5;
inline constexpr std::uint32_t kShapeRefId = 0x65245517;
inline constexpr std::uint32_t kLightRefId = 0x253D2018;
inline constexpr std::uint32_t kViewerRefId = 0xDCA76DBB;
inline constexpr std::uint32_t kRecursiveViewerRefId = 0x0C152B8E;
inline constexpr std::uint32_t kGeometryNodeId = 0x7BA3838C;
inline constexpr std::uint32_t kShapeId = 0xFC6EB1F7;
inline constexpr std::uint32_t kMeshId = 0xAC4F8687;
inline constexpr std::uint32_t kMaterialId = 0x49596978;

struct ResourceNodeSpec {
    std::optional<std::string> resourceName{}; // stored as a named node with a composition tree
    std::string nodeName{};
    std::vector<std::uint32_t> children{};   // named form only
    std::vector<std::uint32_t> extensions{}; // unnamed form only
    std::uint8_t byteValue = 0;
    std::uint32_t wordValue = 0;
};
BlockSpec resourceNodeBlock(const ResourceNodeSpec& spec);
BlockSpec transformBlock(const TransformSpec& spec);

struct DataSpec {
    std::uint8_t type = 7;
    std::string name{};
    std::uint32_t number = 0;
    std::vector<float> floats{};
    std::string text{};
    Bytes bytes{};
    std::vector<DataSpec> children{};
};
void appendValue(RcolBuilder& builder, const DataSpec& value);
BlockSpec dataListBlock(const DataSpec& value);
// A list value holding `depth` lists, one inside the other, the innermost with one integer.
DataSpec nestedLists(int depth);

BlockSpec boneDataBlock(std::uint32_t version, const std::array<std::uint32_t, 8>& words);

struct RenderableSpec {
    TransformSpec transform{};
    std::uint16_t shortValue = 0;
    std::vector<std::string> texts{};
    std::uint32_t wordValue = 0;
    std::uint8_t byteValue = 0;
};
struct ShapeRefSpec {
    std::uint32_t version = 21;
    RenderableSpec renderable{};
    std::vector<std::uint32_t> shapes{};
    std::uint32_t wordValue = 0;
    std::vector<std::uint32_t> values{};
    std::vector<std::string> valueNames{}; // written above version 20
    Bytes data{};
    std::uint32_t lastValue = 0;
};
BlockSpec shapeRefBlock(const ShapeRefSpec& spec);
BlockSpec lightRefBlock(const RenderableSpec& renderable, std::uint32_t light, std::uint16_t shortValue);

enum class ViewerKind { Plain, Recursive };
struct ViewerSpec {
    ViewerKind kind = ViewerKind::Plain;
    std::uint32_t version = 13;    // of the own class record
    std::uint32_t baseVersion = 5; // cViewerRefNodeBase
    RenderableSpec renderable{};
    std::uint8_t recursiveByte = 0;
    std::string recursiveText{};
    Bytes fixed{}; // as given: 155 bytes, or 64 for the recursive kind
};
BlockSpec viewerRefBlock(const ViewerSpec& spec);
// The 155 fixed bytes of a plain viewer as the lean reader takes them: 41 skipped, then sixteen words of
// which the 11th is the near distance, the 12th the far distance and the 16th the field of view.
Bytes viewerCamera(float nearDistance, float farDistance, float fieldOfView);
// The rest of a recursive viewer (64 bytes) with a plane: b0 = 1, one byte, b2, the plane word and floats.
Bytes viewerPlane(std::uint8_t b2, std::uint32_t planeWord, const std::array<float, 4>& plane);

BlockSpec geometryNodeBlock(std::string_view nodeName, std::string_view resourceName, std::uint16_t shortValue,
                            std::uint32_t wordValue, std::uint8_t byteValue);

struct ShapeItemSpec {
    std::uint32_t level = 0;                // stored from version 6 on
    std::optional<std::string> modelName{}; // a flag byte and the name from version 8 on
    std::uint8_t byte0 = 0;
    std::uint8_t byte1 = 0;
    std::uint32_t index = 0;
};
struct ShapePartSpec {
    std::string subset{};
    std::string material{};
    std::uint8_t byteValue = 0;
    std::vector<std::string> texts{};
    std::uint32_t wordValue = 0;
};
struct ShapeSpec {
    std::uint32_t version = 8;
    std::string name{};
    std::string nodeName{};
    std::uint32_t graphVersion = 4;
    std::vector<std::uint32_t> wordList{}; // stored above version 6
    std::vector<ShapeItemSpec> items{};
    std::vector<ShapePartSpec> parts{};
};
BlockSpec shapeBlock(const ShapeSpec& spec);

struct HullSpec {
    std::vector<float> points{}; // three a point
    std::vector<std::uint16_t> corners{};
};
struct MeshElementSpec {
    std::uint32_t number = 0;
    std::uint32_t kind = 0;
    std::uint32_t set = 0;
    std::uint32_t format = 0;
    std::uint32_t extra = 0;
    Bytes data{};
    std::vector<std::uint32_t> extraList{};
};
struct MeshLinkSpec {
    std::vector<std::uint32_t> elements{};
    std::uint32_t firstValue = 0;
    std::uint32_t secondValue = 0;
    std::array<std::vector<std::uint32_t>, 3> indexLists{};
};
struct MeshGroupSpec {
    std::uint32_t primitive = 0;
    std::uint32_t link = 0;
    std::string name{};
    std::vector<std::uint32_t> indices{};
    std::uint32_t value = 0;
    std::vector<std::uint32_t> joints{}; // stored from version 2 on
};
enum class MeshEnd { Complete, AfterGroups };
struct MeshSpec {
    std::uint32_t version = 4;
    std::string name{};
    std::vector<MeshElementSpec> elements{};
    std::vector<MeshLinkSpec> links{};
    std::vector<MeshGroupSpec> groups{};
    std::vector<std::array<float, 7>> joints{};
    std::vector<std::pair<std::string, std::string>> morphs{};
    HullSpec bounds{};             // version 4 only
    std::vector<HullSpec> hulls{}; // version 4 only
    MeshEnd end = MeshEnd::Complete;
};
// Index entries are u32 for versions 1 and 2 (values wider than 16 bits are stored as given).
BlockSpec meshBlock(const MeshSpec& spec);
Bytes floatBytes(const std::vector<float>& values);

struct MaterialSpec {
    std::uint32_t version = 11;
    std::string name{};
    std::string description{};
    std::string type = "StandardMaterial";
    std::vector<std::pair<std::string, std::string>> properties{};
    std::vector<std::string> textures{}; // stored above version 8
};
BlockSpec materialBlock(const MaterialSpec& spec);

struct LightSpec {
    std::string kind = "cPointLight";
    std::string name{};
    std::uint32_t graphVersion = 4; // the name is stored from 4 on
    std::vector<float> values{};    // intensity, second value, colour, then the kind's own values
};
Bytes lightBlock(const LightSpec& spec);

struct SceneObjectNodeSpec {
    std::string text{};
    std::uint32_t word = 0;
    std::vector<std::pair<std::string, std::string>> materials{}; // stored above version 16
};
// A cObject record as it sits inside an object's data: type id, version, class name, name, nodes.
Bytes sceneObjectRecord(std::uint32_t version, std::string_view name, const std::vector<SceneObjectNodeSpec>& nodes);

// Hand-written fixtures: hex digits, with whitespace and '#' comments to the end of a line ignored.
Bytes fromHex(std::string_view hex);

} // namespace wrn::test
