#pragma once

#include "support/lot_package_builder.h"
#include "support/rcol_builder.h"
#include "support/scene_resources.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// Lot packages holding an imposter: its geometry, shape, materials, pictures and object scene graph beside the
// lot's ground records, in the order added, so a test controls which resource a reader meets first.
namespace wrn::test {

// One geometry group with a vertex set of its own.
struct ImposterGroup {
    std::string name{};
    std::vector<float> positions{}; // three a vertex
    std::vector<float> uvs{};       // two a vertex; empty: no first texture coordinates
    std::vector<float> secondUvs{}; // two a vertex; empty: no second texture coordinates
    std::vector<std::uint16_t> indices{};
    std::uint32_t primitive = 2; // 2: a triangle list
};

// A square from (x0, y0) to (x1, y1) at height z as two triangles, its uvs spanning 0 to 1 and its second uvs
// 0 to 0.5.
ImposterGroup squareGroup(std::string name, float x0, float y0, float x1, float y1, float z = 0);

class ImposterPackage {
public:
    // The lot's own records (ground grids, water heights), written before the imposter's resources.
    LotPackageBuilder lot{};

    ImposterPackage& add(const SceneResource& resource);
    ImposterPackage& add(const SceneResources& resources);
    // Every record of `more`, after these.
    ImposterPackage& add(const ImposterPackage& more);
    // A record that no reader can parse, under a key of its own.
    ImposterPackage& damaged(std::uint32_t type, std::uint32_t instance);
    ImposterPackage& mesh(const std::string& name, const std::vector<ImposterGroup>& groups);
    // Parts as (group name, material name).
    ImposterPackage& shape(const std::string& name, const std::vector<std::pair<std::string, std::string>>& parts);
    ImposterPackage& material(const std::string& name, const std::string& type,
                              const std::vector<std::pair<std::string, std::string>>& properties = {});
    ImposterPackage& picture(const TextureSpec& spec);
    // A scene graph of these blocks, block 0 its root.
    ImposterPackage& sceneGraph(const std::string& name, const std::vector<BlockSpec>& blocks);

    std::vector<std::uint8_t> build() const;
    void write(const std::filesystem::path& path) const;
};

// The root of an imposter scene graph: a named resource node with these children.
BlockSpec imposterRoot(const std::string& name, const std::vector<std::uint32_t>& children);
// A node naming another scene graph, with the data lists its extensions point at.
BlockSpec referenceNode(const std::string& name, const std::vector<std::uint32_t>& extensions = {});
// A data list of text items (item name, text).
BlockSpec textList(const std::string& name, const std::vector<std::pair<std::string, std::string>>& items);

} // namespace wrn::test
