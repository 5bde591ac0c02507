/*
 * Turns plain test specs of models, materials, textures and name maps into the bytes of scene
 * resources. Model and material parts are filled in as rcol structures and serialized by written,
 * while textures and name maps are put together word by word with BinaryWriter. Resources refer to
 * one another by key, and sceneKey derives that key from a name, so a link works only if both ends
 * use the same name and group. References inside a resource are numbers that depend on the order
 * in which blocks, links and elements are appended, so that order must be kept.
 */
#include "support/scene_resources.h"

#include "formats/binary_reader.h"
#include "formats/hash.h"
#include "formats/picture/texture_float.h"
#include "formats/scenegraph/rcol.h"
#include "support/texture_builder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

namespace wrn::test {

namespace {

// Each id is used twice for a block: in its header and in the resource's list of block types. The
// two must agree.
constexpr std::uint32_t kTransformType = 0x65246462;
constexpr std::uint32_t kShapeRefType = 0x65245517;
constexpr std::uint32_t kLightRefType = 0x253D2018;
constexpr std::uint32_t kDataListType = 0x6A836D56;

// The class versions the game writes, which the lossless writer stores as given.
rcol::Header header(std::string name, std::uint32_t version, std::uint32_t typeId = 0) {
    // The braces follow the order of the struct's fields, not of the parameters. Nested parts such
    // as cSGResource leave the type id at 0.
    return {std::move(name), typeId, version};
}
rcol::ResourceName resourceName(std::string name) { return {header("cSGResource", 2), std::move(name)}; }
rcol::GraphNode graphNode(std::string name) { return {header("cObjectGraphNode", 4), {}, std::move(name)}; }

// Only the index varies between references. It is stored as the spec gives it, with no range
// check, so a test can also write a reference that leads nowhere.
std::vector<rcol::Ref> refs(const std::vector<std::uint32_t>& indices) {
    std::vector<rcol::Ref> out;
    for (std::uint32_t index : indices)
        out.push_back({0, 0, index});
    return out;
}

// Keeps the float's bits instead of converting its value: 1.0f becomes 0x3F800000, not 1.
rcol::Word word(float value) { return std::bit_cast<rcol::Word>(value); }

rcol::Link link(const dbpf::ResourceKey& key) { return {key.type, key.group, key.instance, key.instanceHigh}; }

// Versioned, so that links keep the instance-high their names' keys have.
SceneResource written(const dbpf::ResourceKey& key, rcol::Resource resource) {
    resource.versioned = true;
    return {key, rcol::write(resource)};
}

// Shared by all three node kinds, since shape and light references embed a whole transform node,
// its own type id included.
rcol::Transform transformPart(const ModelNode& node) {
    rcol::Transform t{header("cTransformNode", 7, kTransformType), {}, {}};
    t.tree = {header("cCompositionTreeNode", 11), graphNode(node.name), refs(node.children)};
    // Eight words: three of position, four of rotation, then the joint number, which is an integer
    // already and so must not go through word().
    t.words = {word(node.position[0]), word(node.position[1]), word(node.position[2]), word(node.rotation[0]),
               word(node.rotation[1]), word(node.rotation[2]), word(node.rotation[3]), node.joint};
    return t;
}

// A kind that is neither transform nor lightRef falls through to a shape reference.
rcol::Block nodeBlock(const ModelNode& node) {
    if (node.kind == ModelNode::Kind::transform) return rcol::TransformBlock{transformPart(node)};
    if (node.kind == ModelNode::Kind::lightRef) {
        rcol::LightRef lightRef;
        lightRef.renderable.header = header("cLightRefNode", 10, kLightRefType);
        lightRef.renderable.renderable = header("cRenderableNode", 5);
        lightRef.renderable.bounded = header("cBoundedNode", 5);
        lightRef.renderable.transform = transformPart(node);
        lightRef.light = {0, 0, node.light};
        return lightRef;
    }
    rcol::ShapeRef shapeRef;
    shapeRef.renderable.header = header("cShapeRefNode", 21, kShapeRefType);
    shapeRef.renderable.renderable = header("cRenderableNode", 5);
    shapeRef.renderable.bounded = header("cBoundedNode", 5);
    shapeRef.renderable.transform = transformPart(node);
    shapeRef.shapes = refs(node.shapes);
    return shapeRef;
}

// Copies every field whatever the value's type, and calls itself for the children, so nested lists
// of any depth come out with the same structure.
rcol::Value valueOf(const scenegraph::DataValue& value) {
    rcol::Value out{
        .type = value.type, .name = value.name, .number = value.number, .text = value.text, .bytes = value.bytes};
    for (float f : value.floats)
        out.floats.push_back(word(f));
    for (const scenegraph::DataValue& child : value.children)
        out.children.push_back(valueOf(child));
    return out;
}

SceneResource cres(const ModelSpec& spec) {
    rcol::ResourceNode root;
    root.header = header("cResourceNode", 7, scenetype::kCres);
    root.named = 1;
    // The resource name carries the _cres suffix but the graph node below doesn't. For "chair"
    // they are "chair_cres" and "chair", and the key at the end is hashed from the suffixed one.
    root.resource = resourceName(spec.name + "_cres");
    root.tree = {header("cCompositionTreeNode", 11), graphNode(spec.name), refs(spec.roots)};
    rcol::Resource resource;
    // The root is block 0, so spec.nodes[0] becomes block 1 and the data lists follow the last
    // node. Blocks and blockTypes grow in step, one type for each block.
    resource.blocks.push_back(root);
    resource.blockTypes.push_back(scenetype::kCres);
    for (const ModelNode& node : spec.nodes) {
        resource.blocks.push_back(nodeBlock(node));
        // Indexed by the node's kind, so the order here must match the values of ModelNode::Kind.
        // A new kind needs an entry here and a branch in nodeBlock.
        const std::uint32_t types[] = {kTransformType, kShapeRefType, kLightRefType};
        resource.blockTypes.push_back(types[static_cast<std::size_t>(node.kind)]);
    }
    for (const scenegraph::DataValue& value : spec.dataLists) {
        resource.blocks.push_back(
            rcol::DataList{header("cDataListExtension", 1, kDataListType), header("cExtension", 3), valueOf(value)});
        resource.blockTypes.push_back(kDataListType);
    }
    // Shape links come first, so with two of them the first light is link 2.
    for (const std::string& shape : spec.shapeLinks)
        resource.links.push_back(link(sceneKey(scenetype::kShpe, shape, spec.group)));
    for (const dbpf::ResourceKey& light : spec.lightLinks)
        resource.links.push_back(link(light));
    return written(sceneKey(scenetype::kCres, spec.name + "_cres", spec.group), resource);
}

SceneResource shpe(const ModelShape& spec, std::uint32_t group) {
    rcol::Shape shape;
    shape.header = header("cShape", 8, scenetype::kShpe);
    shape.resource = resourceName(spec.name);
    shape.referent = header("cReferentNode", 1);
    shape.graph = graphNode(spec.name);
    rcol::Resource resource;
    for (const ShapeEntry& entry : spec.entries) {
        rcol::Shape::Item item;
        item.level = entry.level;
        if (entry.byLink) {
            // The index is taken before the link is added, so it is that link's own position.
            // Entries by name add no link: link, name, link gives the indices 0 and 1 to the first
            // and third.
            item.index = static_cast<std::uint32_t>(resource.links.size());
            resource.links.push_back(link(sceneKey(scenetype::kGmnd, entry.geometry, group)));
        } else {
            item.named = 1;
            item.name = entry.geometry;
        }
        shape.items.push_back(item);
    }
    for (const auto& [subset, material] : spec.parts)
        shape.parts.push_back({subset, material, 0, {}, 0});
    resource.blocks.push_back(shape);
    resource.blockTypes.push_back(scenetype::kShpe);
    return written(sceneKey(scenetype::kShpe, spec.name, group), resource);
}

SceneResource gmnd(const ModelGeometry& spec, std::uint32_t group) {
    rcol::GeometryNode node;
    node.header = header("cGeometryNode", 12, scenetype::kGmnd);
    node.graph = graphNode(spec.name);
    node.resource = resourceName(spec.name);
    rcol::Resource resource;
    resource.blocks.push_back(node);
    resource.blockTypes.push_back(scenetype::kGmnd);
    // The node holds no mesh data itself; it links to one gmdc for each mesh, in spec order.
    for (const ModelMesh& mesh : spec.meshes)
        resource.links.push_back(link(sceneKey(scenetype::kGmdc, mesh.name, group)));
    return written(sceneKey(scenetype::kGmnd, spec.name, group), resource);
}

// Packed bytes take precedence, and floatsPerEntry isn't looked at then. Otherwise one, two or
// three floats give format 0, 1 or 2, and other counts throw.
std::uint32_t elementFormat(const ModelElement& element) {
    if (!element.packed.empty()) return 4;
    if (element.floatsPerEntry < 1 || element.floatsPerEntry > 3)
        throw std::invalid_argument("scene resources: an element holds one to three floats an entry");
    return element.floatsPerEntry - 1;
}

// Must choose between packed bytes and floats by the same test as elementFormat, or the format
// would not describe the data.
std::vector<std::uint8_t> elementData(const ModelElement& element) {
    if (!element.packed.empty()) return element.packed;
    BinaryWriter writer;
    for (float value : element.floats)
        writer.u32(std::bit_cast<std::uint32_t>(value));
    return writer.bytes;
}

rcol::HullMesh hull(const ModelHull& spec) {
    rcol::HullMesh out;
    for (float value : spec.points)
        out.points.push_back(word(value));
    out.corners = spec.corners;
    return out;
}

SceneResource gmdc(const ModelMesh& spec, std::uint32_t group) {
    rcol::Mesh mesh;
    mesh.header = header("cGeometryDataContainer", 4, scenetype::kGmdc);
    mesh.resource = resourceName(spec.name);
    for (const ModelGroup& groupSpec : spec.groups) {
        rcol::Mesh::Link vertexSet;
        for (const ModelElement& element : groupSpec.elements) {
            // Numbers run on across groups, because all elements share one list: if the first
            // group has three, the second starts at 3. The vertex set stores them in 16 bits, so a
            // mesh must stay within 65536 elements.
            auto number = static_cast<std::uint32_t>(mesh.elements.size());
            vertexSet.elements.push_back(static_cast<std::uint16_t>(number));
            mesh.elements.push_back(
                {number, element.kind, element.set, elementFormat(element), 0, elementData(element), {}});
        }
        vertexSet.indexLists = groupSpec.indexLists;
        // links.size() is read before this group's vertex set is added, so group n points at link
        // n. Adding the link first would shift each reference by one.
        mesh.groups.push_back({groupSpec.primitive, static_cast<std::uint32_t>(mesh.links.size()), groupSpec.name,
                               groupSpec.indices, groupSpec.flags, groupSpec.joints});
        mesh.links.push_back(std::move(vertexSet));
    }
    for (const InverseBind& bind : spec.inverseBinds) {
        rcol::Mesh::Joint joint;
        // Rotation comes before translation here, the reverse of the order in a transform node.
        joint.words = {word(bind.rotation[0]),   word(bind.rotation[1]),    word(bind.rotation[2]),
                       word(bind.rotation[3]),   word(bind.translation[0]), word(bind.translation[1]),
                       word(bind.translation[2])};
        mesh.joints.push_back(joint);
    }
    for (const auto& [first, second] : spec.morphs)
        mesh.morphs.push_back({first, second});
    mesh.bounds = hull(spec.bounds);
    for (const ModelHull& each : spec.hulls)
        mesh.hulls.push_back(hull(each));
    rcol::Resource resource;
    resource.blocks.push_back(mesh);
    resource.blockTypes.push_back(scenetype::kGmdc);
    return written(sceneKey(scenetype::kGmdc, spec.name, group), resource);
}

// Halves the side once per level but stops at 1, so an 8 by 2 texture has levels of 4 by 1, 2 by 1
// and 1 by 1. The level must be below 32, the width of the shifted number.
std::uint32_t levelSide(std::uint32_t side, std::uint32_t level) { return std::max<std::uint32_t>(side >> level, 1); }

} // namespace

// Splits the 64-bit hash of the name: 0x1122334455667788 gives instance 0x55667788 and
// instanceHigh 0x11223344.
dbpf::ResourceKey sceneKey(std::uint32_t type, std::string_view name, std::uint32_t group) {
    std::uint64_t key = hash::scenegraphKey(name);
    return {type, group, static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(key >> 32)};
}

// The result starts with the cres, if there is one, then the shapes, then each geometry node
// followed by its meshes. A spec with only shapes or geometries gets no cres, which lets a test
// write those parts alone.
SceneResources modelResources(const ModelSpec& spec) {
    SceneResources out;
    if (!spec.nodes.empty() || !spec.shapeLinks.empty() || !spec.lightLinks.empty()) out.push_back(cres(spec));
    for (const ModelShape& shape : spec.shapes)
        out.push_back(shpe(shape, spec.group));
    for (const ModelGeometry& geometry : spec.geometries) {
        out.push_back(gmnd(geometry, spec.group));
        for (const ModelMesh& mesh : geometry.meshes)
            out.push_back(gmdc(mesh, spec.group));
    }
    return out;
}

SceneResource materialResource(const MaterialResource& spec) {
    rcol::Material material;
    material.header = header("cMaterialDefinition", 11, scenetype::kTxmt);
    material.resource = resourceName(spec.name);
    // The one name serves as resource name, description and source of the key.
    material.description = spec.name;
    material.type = spec.type;
    for (const auto& [name, value] : spec.properties)
        material.properties.push_back({name, value});
    material.textures = spec.textures;
    rcol::Resource resource;
    resource.blocks.push_back(material);
    resource.blockTypes.push_back(scenetype::kTxmt);
    return written(sceneKey(scenetype::kTxmt, spec.name, spec.group), resource);
}

std::string lifoName(std::string_view textureName, std::uint32_t level) {
    std::string stem(textureName);
    // Five is the length of "_txtr". "wall_txtr" at level 2 becomes "wall2_lifo", and a name
    // without the suffix keeps its full text.
    if (stem.ends_with("_txtr")) stem.resize(stem.size() - 5);
    return stem + std::to_string(level) + "_lifo";
}

// Red rises from left to right and green with y, so a flipped or swapped picture shows. Blue
// depends on level and face: level 1 of face 0 has 3/7, level 0 of face 1 has 5/7. Alpha
// alternates between 1 and 0.5 like a chequerboard. At width 3, red runs 0.25, 0.5, 0.75.
std::vector<float> texturePicture(std::uint32_t width, std::uint32_t height, std::uint32_t level, std::uint32_t face) {
    std::vector<float> rgba;
    rgba.reserve(std::size_t(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            rgba.push_back(float(x + 1) / float(width + 1));
            rgba.push_back(float(y + 1) / float(height + 1));
            rgba.push_back(float((level * 3 + face * 5) % 8) / 7.0f);
            rgba.push_back((x + y) % 2 == 0 ? 1.0f : 0.5f);
        }
    }
    return rgba;
}

std::vector<std::uint8_t> textureLevelBytes(const TextureSpec& spec, std::uint32_t level, std::uint32_t face) {
    const std::uint32_t w = levelSide(spec.width, level);
    const std::uint32_t h = levelSide(spec.height, level);
    // The size is tested against the level being written, not the full texture. A 4 by 4 picture
    // has 64 floats while level 1 needs 16, so a given picture suits a texture with one level.
    if (!spec.picture.empty() && spec.picture.size() != std::size_t(w) * h * 4)
        throw std::invalid_argument("scene resources: a texture's picture must fill its level");
    std::vector<float> picture = spec.picture.empty() ? texturePicture(w, h, level, face) : spec.picture;
    // Runs before the format is chosen, so a flat colour reaches grey textures too. It also
    // overrides a given picture, and i % 4 picks the channel.
    if (spec.flat)
        for (std::size_t i = 0; i < picture.size(); ++i)
            picture[i] = (*spec.flat)[i % 4];
    if (spec.format == scenegraph::kFormatGrey) {
        // Heights, one byte a pixel; the float codec has no grey form.
        std::vector<std::uint8_t> grey;
        // Steps over whole pixels and keeps only red, so 0.5 becomes 128. Values are expected
        // within 0 to 1, as the cast doesn't clamp.
        for (std::size_t i = 0; i < picture.size(); i += 4)
            grey.push_back(static_cast<std::uint8_t>(std::lround(picture[i] * 255)));
        return grey;
    }
    std::vector<std::uint8_t> bytes = texfloat::writeImage(picture, w, h, spec.format);
    // An empty result is how the codec's refusal of a format shows; throwing here stops a test
    // from going on with a texture that has no pixels.
    if (bytes.empty()) throw std::invalid_argument("scene resources: texture format not written");
    return bytes;
}

SceneResources textureResources(const TextureSpec& spec) {
    TextureHead head{.version = 9,
                     .width = spec.width,
                     .height = spec.height,
                     .format = spec.format,
                     .levelCount = spec.levels,
                     .textureCount = spec.faces,
                     .name = spec.name};
    // The writer already holds the head, and the loop appends the faces straight after it. The
    // head's level and face counts must therefore match what the loop writes.
    BinaryWriter writer = textureRecord(head);
    SceneResources lifos;
    for (std::uint32_t face = 0; face < spec.faces; ++face) {
        writer.u32(spec.levels);
        // Smallest first: the full-size level is the last.
        for (std::uint32_t stored = 0; stored < spec.levels; ++stored) {
            // With 3 levels, stored runs 0, 1, 2 and level 2, 1, 0. Sizes, names and inLifos go by
            // level, where 0 is full size.
            const std::uint32_t level = spec.levels - 1 - stored;
            std::vector<std::uint8_t> bytes = textureLevelBytes(spec, level, face);
            // A level listed here moves out for every face, not just the first.
            if (std::find(spec.inLifos.begin(), spec.inLifos.end(), level) == spec.inLifos.end()) {
                writer.bytes.push_back(0); // stored here
                writer.u32(static_cast<std::uint32_t>(bytes.size()));
                writer.bytes.insert(writer.bytes.end(), bytes.begin(), bytes.end());
                continue;
            }
            // Faces after the first add their number, as in "wall2_lifo_1". Without it the faces
            // would share one name and so one key.
            const std::string name = lifoName(spec.name, level) + (face == 0 ? "" : "_" + std::to_string(face));
            writer.bytes.push_back(1); // in a LIFO
            writer.text(name);
            // The LIFO's key is hashed from the very name written into the texture, which is what
            // joins the two.
            lifos.push_back(
                {sceneKey(scenetype::kLifo, name, spec.group),
                 levelInfoRecord(levelSide(spec.width, level), levelSide(spec.height, level), bytes).bytes});
        }
        writer.u32(0);
        // Stored as the float's bits; with no strength given the word is 0, the same bits as a
        // strength of 0.0.
        writer.u32(spec.strength ? std::bit_cast<std::uint32_t>(*spec.strength) : 0);
    }
    // The texture itself is the first resource and its LIFOs follow in the order they were
    // written.
    SceneResources out{{sceneKey(scenetype::kTxtr, spec.name, spec.group), writer.bytes}};
    out.insert(out.end(), lifos.begin(), lifos.end());
    return out;
}

std::vector<std::uint8_t> nameMapBytes(const std::vector<namemap::Entry>& entries) {
    BinaryWriter writer;
    writer.u32(static_cast<std::uint32_t>(entries.size()));
    for (const namemap::Entry& entry : entries) {
        writer.u32(entry.group);
        writer.u32(entry.instance);
        // The name's length goes before its characters and no terminator follows, so an empty name
        // takes just the zero length.
        writer.u32(static_cast<std::uint32_t>(entry.name.size()));
        writer.bytes.insert(writer.bytes.end(), entry.name.begin(), entry.name.end());
    }
    return writer.bytes;
}

} // namespace wrn::test
