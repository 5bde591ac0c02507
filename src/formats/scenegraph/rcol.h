#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

// Scene-graph resources held whole: every field is kept as stored, so a resource that was read and not
// changed writes back byte for byte. Floats are kept as their raw words for the same reason.
namespace wrn::rcol {

using Word = std::uint32_t;

// A class record: the class name, a type id (carried, never compared) and the class version.
struct Header {
    std::string name{};
    std::uint32_t typeId = 0;
    std::uint32_t version = 0;
};

// A reference to another block of the same resource by its position in `Resource::blocks`.
struct Ref {
    std::uint8_t byte0 = 0;
    std::uint8_t byte1 = 0;
    std::uint32_t index = 0;
};

struct Link {
    std::uint32_t type = 0;
    std::uint32_t group = 0;
    std::uint32_t instance = 0;
    std::uint32_t instanceHigh = 0; // stored only by a versioned container
};

struct ResourceName {
    Header header{}; // cSGResource
    std::string name{};
};

struct GraphNode {
    Header header{}; // cObjectGraphNode
    std::vector<Ref> extensions{};
    std::string name{};
};

struct TreeNode {
    Header header{}; // cCompositionTreeNode
    GraphNode graph{};
    std::vector<Ref> children{};
};

struct Transform {
    Header header{}; // cTransformNode
    TreeNode tree{};
    std::array<Word, 8> words{}; // position xyz, rotation quaternion xyzw, one more word
};

// The cRenderableNode part that shape, light and viewer references share.
struct Renderable {
    Header header{}; // the block's own class record
    Header renderable{};
    Header bounded{};
    Transform transform{};
    std::uint16_t shortValue = 0;
    std::vector<std::string> texts{};
    std::uint32_t wordValue = 0;
    std::uint8_t byteValue = 0;
};

// One value of a data list; only the member that belongs to `type` is meaningful.
struct Value {
    std::uint8_t type = 0; // 1 byte, 2 integer, 3/4/5/8 one to four floats, 6 text, 7 list, 9 bytes
    std::string name{};
    std::uint32_t number = 0; // type 1 keeps the stored byte as it is
    std::vector<Word> floats{};
    std::string text{};
    std::vector<std::uint8_t> bytes{};
    std::vector<Value> children{};
};

struct ResourceNode {
    Header header{};
    std::uint8_t named = 0; // non-zero: `resource` and `tree` are stored, else `graph`
    ResourceName resource{};
    TreeNode tree{};
    GraphNode graph{};
    std::uint8_t byteValue = 0;
    std::uint32_t wordValue = 0;
};

struct TransformBlock {
    Transform transform{};
};

struct DataList {
    Header header{};
    Header extension{};
    Value value{};
};

struct BoneData {
    Header header{};
    Header extension{};
    std::array<Word, 8> words{};
};

struct ShapeRef {
    Renderable renderable{};
    std::vector<Ref> shapes{};
    std::uint32_t wordValue = 0;
    std::vector<std::uint32_t> values{};
    std::vector<std::string> valueNames{}; // stored above version 20, one per value, without a count
    std::vector<std::uint8_t> data{};
    std::uint32_t lastValue = 0;
};

struct LightRef {
    Renderable renderable{};
    Ref light{};
    std::uint16_t shortValue = 0;
};

// A viewer reference, plain or recursive by the class name of `renderable.header`.
struct ViewerRef {
    Header base{}; // cViewerRefNodeBase
    Renderable renderable{};
    std::uint8_t recursiveByte = 0;    // recursive kind only
    std::string recursiveText{};       // recursive kind only
    std::vector<std::uint8_t> fixed{}; // 155 bytes, or 64 for the recursive kind
};

struct GeometryNode {
    Header header{};
    GraphNode graph{};
    ResourceName resource{};
    std::uint16_t shortValue = 0;
    std::uint32_t wordValue = 0;
    std::uint8_t byteValue = 0;
};

struct Shape {
    // One level of detail: a model named by resource, or a reference stored without a name.
    struct Item {
        std::uint32_t level = 0;
        std::uint8_t named = 0;
        std::string name{};         // when `named` is non-zero
        std::uint8_t byteValue = 0; // when `named` is zero: the two reference bytes and the number
        std::uint8_t secondByte = 0;
        std::uint32_t index = 0;
    };
    struct Part {
        std::string subset{};   // the mesh group the part covers
        std::string material{}; // the material resource's name
        std::uint8_t byteValue = 0;
        std::vector<std::string> texts{};
        std::uint32_t wordValue = 0;
    };

    Header header{};
    ResourceName resource{};
    Header referent{}; // cReferentNode
    GraphNode graph{};
    std::vector<std::uint32_t> wordList{};
    std::vector<Item> items{};
    std::vector<Part> parts{};
};

// A bounding mesh: three float words a point, three corners a triangle.
struct HullMesh {
    std::vector<Word> points{};
    std::vector<std::uint16_t> corners{};
};

struct Mesh {
    struct Element {
        std::uint32_t number = 0;
        std::uint32_t kind = 0; // 0x5B830781 positions, 0x3B83078B normals, 0xBB8307AB texture coordinates, ...
        std::uint32_t set = 0;
        std::uint32_t format = 0; // 0, 1, 2: one to three floats an entry; 4: four packed bytes
        std::uint32_t extra = 0;
        std::vector<std::uint8_t> data{};
        std::vector<std::uint16_t> extraList{};
    };
    struct Link {
        std::vector<std::uint16_t> elements{};
        std::uint32_t firstValue = 0;
        std::uint32_t secondValue = 0;
        std::array<std::vector<std::uint16_t>, 3> indexLists{}; // positions, normals, texture coordinates
    };
    struct Group {
        std::uint32_t primitive = 0;
        std::uint32_t link = 0;
        std::string name{};
        std::vector<std::uint16_t> indices{};
        std::uint32_t value = 0;
        std::vector<std::uint16_t> joints{};
    };
    struct Joint {
        std::array<Word, 7> words{}; // inverse bind: rotation quaternion xyzw, translation xyz
    };
    struct Morph {
        std::string first{};
        std::string second{};
    };

    Header header{};
    ResourceName resource{};
    std::vector<Element> elements{};
    std::vector<Link> links{};
    std::vector<Group> groups{};
    std::vector<Joint> joints{};
    std::vector<Morph> morphs{};
    HullMesh bounds{};
    std::vector<HullMesh> hulls{};
};

struct Material {
    struct Property {
        std::string name{};
        std::string value{};
    };

    Header header{};
    ResourceName resource{};
    std::string description{};
    std::string type{};                 // "StandardMaterial", "ZoraStandardMaterial", ...
    std::vector<Property> properties{}; // in stored order, repeated names kept
    std::vector<std::string> textures{};
};

// The alternative, not the id in `Resource::blockTypes`, decides how a block is written.
using Block = std::variant<ResourceNode, TransformBlock, DataList, BoneData, ShapeRef, LightRef, ViewerRef,
                           GeometryNode, Shape, Mesh, Material>;

struct Resource {
    bool versioned = false; // stored behind the marker 0xFFFF0001; links then carry an instance-high
    std::vector<Link> links{};
    std::vector<Block> blocks{};
    std::vector<std::uint32_t> blockTypes{}; // one id a block, as stored
};

// Throws std::runtime_error for anything that wouldn't write back exactly.
Resource read(std::span<const std::uint8_t> bytes);
// Throws std::runtime_error for a record that can't be stored so that `read` gives it back.
std::vector<std::uint8_t> write(const Resource& resource);

} // namespace wrn::rcol
