#pragma once

#include "formats/scenegraph/scenegraph_container.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wrn::scenegraph {

// One value of a data list, read for drawing.
struct DataValue {
    std::uint8_t type = 0; // 1 flag, 2 integer, 3/4/5/8 one to four floats, 6 text, 7 list, 9 bytes
    std::string name{};
    std::uint32_t number = 0; // type 1: 0 or 1; type 2: the integer
    std::vector<float> floats{};
    std::string text{};
    std::vector<std::uint8_t> bytes{};
    std::vector<DataValue> children{};

    // The first child of exactly this name, or null.
    const DataValue* find(std::string_view childName) const;
};

enum NodeKind : int {
    kNodeNone = 0, // unknown kinds, bone data and blocks that failed to read
    kNodeNamedResource = 1,
    kNodeTransform = 2,
    kNodeShapeRef = 3,
    kNodeLightRef = 4,
    kNodeUnnamedResource = 5,
    kNodeDataList = 6,
    kNodeViewer = 7,
};

struct ViewerCamera {
    float fieldOfView = 0; // radians
    float nearDistance = 0;
    float farDistance = 0;
};

struct ViewerPlane {
    std::uint32_t planeWord = 0;
    std::array<float, 4> plane{}; // normal of length 1, then the distance, scaled alike
};

// One block of a node tree; a node's number is its block's number.
struct SceneNode {
    int kind = kNodeNone;
    std::string name{};
    std::vector<std::uint32_t> children{};
    std::array<float, 3> position{};
    std::array<float, 4> rotation{0, 0, 0, 1}; // quaternion x, y, z, w
    std::uint32_t extraWord = 0xFFFFFFFF;
    std::vector<std::uint32_t> shapes{};
    std::vector<std::uint32_t> extensions{};
    std::optional<std::array<std::uint32_t, 8>> bone{};
    std::shared_ptr<const DataValue> dataList{};
    std::optional<ViewerCamera> view{};
    std::optional<ViewerPlane> plane{};
};

struct ResourceNode {
    std::vector<Link> links{};
    std::vector<std::uint32_t> blockTypes{};
    std::vector<SceneNode> nodes{};
};

// A block that fails to read becomes a node of kind 0 and the walk goes on; a block not found ends it.
ResourceNode parseResourceNode(std::span<const std::uint8_t> bytes);
// The value of every data list block, in block order; any failure ends the call.
std::vector<DataValue> parseDataLists(std::span<const std::uint8_t> bytes);

// Shared with the other lean parsers.
inline constexpr std::size_t kDataValueBudget = 65536; // values per resource
std::vector<std::uint32_t> compositionTree(BinaryReader& reader, std::string& name,
                                           std::vector<std::uint32_t>* extensions);
void transformNode(BinaryReader& reader, SceneNode& node);
DataValue dataValue(BinaryReader& reader, std::size_t depth, std::size_t& budget);

} // namespace wrn::scenegraph
