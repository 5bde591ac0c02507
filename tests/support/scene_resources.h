#pragma once

#include "formats/code/namemap.h"
#include "formats/package/dbpf_package.h"
#include "formats/scenegraph/scenegraph_nodes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Scene-graph resources for the scene layer's tests: models (CRES node trees, SHPE shapes, GMND geometry nodes
// and GMDC meshes) and materials written through the lossless scene-graph writer, textures (TXTR with inline or
// LIFO levels) from generated pictures. Every resource is keyed as the game links names: the name's scene-graph
// key in group 0x1C0532FA unless a group is given.
namespace wrn::test {

namespace scenetype {
inline constexpr std::uint32_t kCres = 0xE519C933;
inline constexpr std::uint32_t kShpe = 0xFC6EB1F7;
inline constexpr std::uint32_t kGmnd = 0x7BA3838C;
inline constexpr std::uint32_t kGmdc = 0xAC4F8687;
inline constexpr std::uint32_t kTxmt = 0x49596978;
inline constexpr std::uint32_t kTxtr = 0x1C4A276C;
inline constexpr std::uint32_t kLifo = 0xED534136;
inline constexpr std::uint32_t kNameMap = 0x4E6D6150;
inline constexpr std::uint32_t kSceneGroup = 0x1C0532FA; // names without a group prefix
} // namespace scenetype

// The per-vertex element kinds model building reads.
namespace elementkind {
inline constexpr std::uint32_t kPositions = 0x5B830781;      // 3 floats a vertex
inline constexpr std::uint32_t kNormals = 0x3B83078B;        // 3 floats a vertex
inline constexpr std::uint32_t kUvs = 0xBB8307AB;            // 2 floats a vertex; a second one for eyes
inline constexpr std::uint32_t kDirections = 0x89D92BA0;     // 3 floats a vertex, read as stored
inline constexpr std::uint32_t kColours = 0xDB830795;        // 4 bytes a vertex: blue, green, red, alpha
inline constexpr std::uint32_t kJointSlots = 0xFBD70111;     // 4 bytes a vertex, 255 none
inline constexpr std::uint32_t kJointWeights = 0x3BD70105;   // floats
inline constexpr std::uint32_t kMorphMap = 0xDCF2CFDC;       // 4 bytes a vertex
inline constexpr std::uint32_t kMorphPositions = 0x5CF2CFE1; // 3 floats a vertex
inline constexpr std::uint32_t kMorphNormals = 0xCB6F3A6A;   // 3 floats a vertex
} // namespace elementkind

struct SceneResource {
    dbpf::ResourceKey key;
    std::vector<std::uint8_t> bytes;
};
using SceneResources = std::vector<SceneResource>;

// The key a named scene-graph resource is linked by.
dbpf::ResourceKey sceneKey(std::uint32_t type, std::string_view name, std::uint32_t group = scenetype::kSceneGroup);

// One per-vertex array: floats (format 0 to 2 for one to three floats an entry) or packed bytes (format 4).
struct ModelElement {
    std::uint32_t kind = 0;
    std::vector<float> floats{};
    std::uint32_t floatsPerEntry = 3;
    std::vector<std::uint8_t> packed{}; // four bytes an entry; used instead of floats when not empty
    std::uint32_t set = 0;
};

// A mesh group with a vertex set of its own.
struct ModelGroup {
    std::string name{};
    std::vector<ModelElement> elements{};
    std::array<std::vector<std::uint16_t>, 3> indexLists{}; // positions, normals, texture coordinates; empty: none
    std::vector<std::uint16_t> indices{};
    std::uint32_t primitive = 2;         // 2: a triangle list
    std::uint32_t flags = 0;             // the group's word after its index list
    std::vector<std::uint16_t> joints{}; // the group's joint list: inverse-bind numbers
};

struct InverseBind {
    std::array<float, 4> rotation{0, 0, 0, 1};
    std::array<float, 3> translation{};
};

struct ModelHull {
    std::vector<float> points{}; // three a point
    std::vector<std::uint16_t> corners{};
};

// A GMDC.
struct ModelMesh {
    std::string name{}; // the resource's name, "chair_tslocator_gmdc" style
    std::vector<ModelGroup> groups{};
    std::vector<InverseBind> inverseBinds{};
    std::vector<std::pair<std::string, std::string>> morphs{};
    ModelHull bounds{};
    std::vector<ModelHull> hulls{};
};

// A GMND and the GMDCs it links.
struct ModelGeometry {
    std::string name{};
    std::vector<ModelMesh> meshes{};
};

// One level of detail of a shape: its geometry node by name, or by the shape's own link to it.
struct ShapeEntry {
    std::string geometry{};
    std::uint32_t level = 0;
    bool byLink = false;
};

// A SHPE: its entries and its parts (subset, then material).
struct ModelShape {
    std::string name{};
    std::vector<ShapeEntry> entries{};
    std::vector<std::pair<std::string, std::string>> parts{};
};

// A node of the CRES tree; node i is block i + 1, the tree's root resource node being block 0.
struct ModelNode {
    enum class Kind { transform, shapeRef, lightRef };
    Kind kind = Kind::transform;
    std::string name{};
    std::vector<std::uint32_t> children{}; // block numbers
    std::array<float, 3> position{};
    std::array<float, 4> rotation{0, 0, 0, 1};
    std::uint32_t joint = 0x7FFFFFFF;    // the joint index, 0x7FFFFFFF for none
    std::vector<std::uint32_t> shapes{}; // numbers into the CRES's links (shape references only)
    std::uint32_t light = 0;             // the number into the CRES's links (light references only)
};

// A whole model: the CRES named name + "_cres" (none when `nodes` and `shapeLinks` are both empty), and the
// shapes, geometry nodes and meshes it reaches.
struct ModelSpec {
    std::string name{};
    std::vector<std::uint32_t> roots{}; // children of the root resource node
    std::vector<ModelNode> nodes{};
    std::vector<std::string> shapeLinks{};       // the SHPE names the CRES links, in link order
    std::vector<dbpf::ResourceKey> lightLinks{}; // linked after the shapes
    std::vector<ModelShape> shapes{};
    std::vector<ModelGeometry> geometries{};
    std::uint32_t group = scenetype::kSceneGroup;
    std::vector<scenegraph::DataValue> dataLists{}; // a data list block each, after the nodes' blocks
};
SceneResources modelResources(const ModelSpec& spec);

// A TXMT.
struct MaterialResource {
    std::string name{}; // "wood_txmt" style
    std::string type = "StandardMaterial";
    std::vector<std::pair<std::string, std::string>> properties{};
    std::vector<std::string> textures{};
    std::uint32_t group = scenetype::kSceneGroup;
};
SceneResource materialResource(const MaterialResource& spec);

// A TXTR of format 1, 4, 5, 6 or 8. Level n (0 the largest) of face f shows texturePicture(n, f); the levels
// in `inLifos` are stored in LIFO resources named lifoName(name, n), with "_" and f added for faces after the
// first.
struct TextureSpec {
    std::string name{}; // "wall_txtr" style
    std::uint32_t format = 1;
    std::uint32_t width = 4;
    std::uint32_t height = 4;
    std::uint32_t levels = 1;
    std::uint32_t faces = 1; // six for a cube
    std::vector<std::uint32_t> inLifos{};
    std::optional<float> strength{}; // the word after the levels, read as a float
    std::uint32_t group = scenetype::kSceneGroup;
    std::vector<float> picture{};               // one level's RGBA floats, rows from the top, in place of the pattern
    std::optional<std::array<float, 4>> flat{}; // every pixel of every level this RGBA colour, not the pattern
};
SceneResources textureResources(const TextureSpec& spec);
// The name without its "_txtr", the level number and "_lifo".
std::string lifoName(std::string_view textureName, std::uint32_t level);
// RGBA floats, rows from the top: a pattern that differs by level and face.
std::vector<float> texturePicture(std::uint32_t width, std::uint32_t height, std::uint32_t level, std::uint32_t face);
// The stored bytes of one level as the texture holds them.
std::vector<std::uint8_t> textureLevelBytes(const TextureSpec& spec, std::uint32_t level, std::uint32_t face);

// An NmaP: the count, then group, instance, name length and name of each entry.
std::vector<std::uint8_t> nameMapBytes(const std::vector<namemap::Entry>& entries);

} // namespace wrn::test
