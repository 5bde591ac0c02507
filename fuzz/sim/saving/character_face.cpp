/*
 * Runs one of the face resource builders on the input bytes and checks what it makes. The first
 * byte picks the builder and its options, and the rest is the source it works from. Nodes, meshes,
 * materials and skeleton models all pass through readBack, so a result must parse and write back
 * unchanged before its name and contents are compared with what the same options should give.
 * Morph names are checked directly, as they come back as strings.
 */
#include "formats/scenegraph/rcol.h"
#include "sim/saving/characters/face_materials.h"
#include "sim/saving/characters/face_meshes.h"
#include "sim/saving/characters/face_model.h"
#include "sim/saving/characters/face_resources.h"

#include "fuzz_target.h"

#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace {

// The builders that take a group and the ownGroupName calls that make the expected names share
// this number, so the two can't drift apart.
constexpr std::uint32_t kGroup = 0x6F000001;

// A built resource reads back whole and writes back as the same bytes.
wrn::rcol::Resource readBack(const std::vector<std::uint8_t>& built) {
    wrn::rcol::Resource resource;
    // Caught here because the entry function swallows std::runtime_error: without this handler, a
    // result that can't be read would pass for refused input.
    try {
        resource = wrn::rcol::read(built);
    } catch (const std::runtime_error&) {
        wrn::fuzz::require(false, "a built face resource that doesn't read back");
    }
    // Comparing bytes also catches what parsing alone would let through, such as a count or field
    // that the reader accepts but the writer puts down differently.
    wrn::fuzz::require(wrn::rcol::write(resource) == built, "a built face resource that writes back otherwise");
    return resource;
}

// A built node is named and linked into the Zora's group.
void checkNode(const std::vector<std::uint8_t>& built, const std::string& name) {
    const wrn::rcol::Resource node = readBack(built);
    wrn::fuzz::require(node.links.size() == 1 && node.links[0].group == 0xFFFFFFFF, "a face node's link elsewhere");
    // On a node without blocks, at throws std::out_of_range. That is a std::logic_error, so the
    // entry function's handler lets it through and the run still stops.
    const auto* geometry = std::get_if<wrn::rcol::GeometryNode>(&node.blocks.at(0));
    wrn::fuzz::require(geometry && geometry->resource.name == name, "a face node under another name");
}

void checkMesh(const std::vector<std::uint8_t>& built, const std::string& name) {
    const wrn::rcol::Resource mesh = readBack(built);
    // A wrong block count and a wrong block type both leave this null, so the one check below
    // covers them along with the name.
    const auto* block = mesh.blocks.size() == 1 ? std::get_if<wrn::rcol::Mesh>(&mesh.blocks[0]) : nullptr;
    wrn::fuzz::require(block && block->resource.name == name, "a face mesh under another name");
}

// A built material is one material, under its name, with its properties sorted by name and each name once.
void checkMaterial(const std::vector<std::uint8_t>& built, const std::string& name) {
    const wrn::rcol::Resource resource = readBack(built);
    const auto* material =
        resource.blocks.size() == 1 ? std::get_if<wrn::rcol::Material>(&resource.blocks[0]) : nullptr;
    wrn::fuzz::require(material && material->resource.name == name, "a face material under another name");
    // Starting at 1 lets an empty or single-entry list pass. The strict comparison is what refuses
    // duplicates: a, b, b fails at i = 2, since b is not less than b.
    for (std::size_t i = 1; i < material->properties.size(); ++i)
        wrn::fuzz::require(material->properties[i - 1].name < material->properties[i].name,
                           "a face material's properties out of order");
}

// A fixed look, so that between runs only the material bytes and the made flag change.
wrn::sim::FaceMaterialLook fuzzLook(bool made) {
    wrn::sim::FaceMaterialLook look;
    look.name = "ss_customPart_0x1_3_1_cmpm";
    look.firstTexture = {"brow", 2, "browMaterial"};
    look.secondTexture = {"eye", 1, "eyeMaterial"};
    look.textures = {{"beard", 2, "beardMaterial"}};
    look.firstOverlay = "a";
    look.overlays = {"b", ""};
    look.meshOverlays = {"c"};
    look.made = made;
    return look;
}

// The 2 given to the overlay builder has to match the 2 in the expected name. A first byte of
// 0x0B, for example, means age 3 with the overlay bit, and the name is made from age3_2_gmnd. Low
// detail plays no part for an overlay.
void buildNode(std::span<const std::uint8_t> node, int age, bool overlay, bool lowDetail) {
    if (overlay)
        checkNode(wrn::sim::newOverlayNode(node, age, 2, kGroup),
                  wrn::sim::ownGroupName(kGroup, "age" + std::to_string(age) + "_2_gmnd"));
    else
        checkNode(wrn::sim::newFaceNode(node, age, lowDetail, kGroup),
                  wrn::sim::ownGroupName(kGroup, wrn::sim::ageName(age, lowDetail, "_gmnd")));
}

// The first byte of a mesh build gives the vertex count.
void buildMesh(std::span<const std::uint8_t> input, int age, bool overlay, bool lowDetail) {
    // Without this the count byte would be read from an empty span.
    if (input.empty()) return;
    // Three floats a vertex: a count of 4 gives 12 floats, 0 gives an empty list and 255 gives
    // 765. The count is independent of the mesh bytes that follow, so the builder also meets lists
    // that don't fit its mesh.
    const std::vector<float> vertices(std::size_t(input[0]) * 3, 0.5f);
    const auto mesh = input.subspan(1);
    if (overlay)
        checkMesh(wrn::sim::newOverlayMesh(mesh, age, 2, kGroup, vertices),
                  wrn::sim::ownGroupName(kGroup, "age" + std::to_string(age) + "_2_gmdc"));
    else
        checkMesh(wrn::sim::newFaceMesh(mesh, age, lowDetail, kGroup, vertices, vertices),
                  wrn::sim::ownGroupName(kGroup, wrn::sim::ageName(age, lowDetail, "_gmdc")));
}

// The kind arrives lowered by 3, so 3, 4 and 5 become 0, 1 and 2. The last branch takes everything
// else, which is how 7, arriving as 4, also becomes a rewrite.
void buildMaterial(std::span<const std::uint8_t> material, int kind, bool made) {
    if (kind == 0) {
        const wrn::sim::FaceMaterialLook look = fuzzLook(made);
        checkMaterial(wrn::sim::newFaceMaterial(material, kGroup, look),
                      wrn::sim::ownGroupName(kGroup, look.name + "_txmt"));
    } else if (kind == 1) {
        checkMaterial(wrn::sim::newOverlayMaterial(material, kGroup, "Overlay", -1),
                      wrn::sim::ownGroupName(kGroup, "Overlay_txmt"));
    } else {
        wrn::sim::FaceOverlays overlays;
        overlays.skinMaterial = "skin";
        overlays.layers = {{"brow", "browMaterial"}, {"eye", ""}};
        overlays.overlayEntries = {"a", ""};
        const std::vector<std::uint8_t> built = wrn::sim::rewriteFaceMaterial(material, "New", overlays);
        const wrn::rcol::Resource resource = readBack(built);
        const auto* block =
            resource.blocks.size() == 1 ? std::get_if<wrn::rcol::Material>(&resource.blocks[0]) : nullptr;
        // No group is passed to the rewrite, so only the ending of the name is checked here. The
        // name found is then handed to checkMaterial, whose name check must therefore hold; that
        // call is made for the property order.
        wrn::fuzz::require(block && block->resource.name.ends_with("New_txmt"), "a rewritten face material renamed");
        checkMaterial(built, block->resource.name);
    }
}

// A block's extension and child references, as the model's tree holds them.
std::vector<const std::vector<wrn::rcol::Ref>*> refsOf(const wrn::rcol::Block& block) {
    // Extensions come before children, and checkWalkOrder depends on that order. The pointers lead
    // into the block itself, so the model has to outlive the returned list.
    const auto tree = [](const wrn::rcol::TreeNode& node) {
        return std::vector<const std::vector<wrn::rcol::Ref>*>{&node.graph.extensions, &node.children};
    };
    // An unnamed resource node gives only its graph's extensions; the tree is used just for a
    // named one.
    if (const auto* node = std::get_if<wrn::rcol::ResourceNode>(&block))
        return node->named ? tree(node->tree)
                           : std::vector<const std::vector<wrn::rcol::Ref>*>{&node->graph.extensions};
    if (const auto* joint = std::get_if<wrn::rcol::TransformBlock>(&block)) return tree(joint->transform.tree);
    if (const auto* shape = std::get_if<wrn::rcol::ShapeRef>(&block)) return tree(shape->renderable.transform.tree);
    if (const auto* light = std::get_if<wrn::rcol::LightRef>(&block)) return tree(light->renderable.transform.tree);
    if (const auto* viewer = std::get_if<wrn::rcol::ViewerRef>(&block)) return tree(viewer->renderable.transform.tree);
    // Other block types count as leaves: the walk can reach them but goes no further.
    return {};
}

// Walking a built model again meets its blocks in stored order: the build renumbered every reference.
void checkWalkOrder(const wrn::rcol::Resource& model) {
    // Serves as both the queue and the record of a breadth-first walk from block 0.
    std::vector<std::uint32_t> order = {0};
    std::vector<bool> met(model.blocks.size(), false);
    met.at(0) = true;
    // The list grows while it is walked, so its size is read again on each turn and entries are
    // reached by index, which stays good when push_back moves the storage.
    for (std::size_t i = 0; i < order.size(); ++i)
        for (const auto* refs : refsOf(model.blocks[order[i]]))
            for (const wrn::rcol::Ref& ref : *refs) {
                wrn::fuzz::require(ref.index < model.blocks.size(), "a face model naming a block it doesn't have");
                // A block may be named more than once, and only the first meeting counts. This
                // also ends the walk when references form a loop.
                if (met[ref.index]) continue;
                // A newly met block must be the next number not yet used. If block 0 names 1 and 2
                // and block 1 names 3, the walk gives 0, 1, 2, 3; if block 0 named 2 first, 2
                // would be compared with 1 and fail.
                wrn::fuzz::require(ref.index == order.size(), "a face model out of walk order");
                met[ref.index] = true;
                order.push_back(ref.index);
            }
    // Each block enters the list once at most, so equal sizes mean that all were reached.
    wrn::fuzz::require(order.size() == model.blocks.size(), "a face model with blocks its tree doesn't reach");
}

// A built skeleton model is named into the Zora's group, linked to its one shape and renumbered into one tree.
void buildModel(std::span<const std::uint8_t> model, int age, bool overlay) {
    const std::vector<wrn::sim::GripAdjust> grips = {{"glasses", {1, 2, 3}, {0, 0, 0, 1}}, {"mouth", {}, {}}};
    const std::vector<std::string> morphs = {"brow::up", "jaw::open"};
    // Goes to both the builder and baseName, so the expected name follows the same choice. An
    // overlay also gets an empty list of grips, while the morphs are passed either way.
    const int number = overlay ? 2 : 0;
    const wrn::rcol::Resource built = readBack(wrn::sim::newFaceModel(
        model, age, kGroup, overlay ? std::span<const wrn::sim::GripAdjust>{} : grips, morphs, number));
    wrn::fuzz::require(built.links.size() == 1 && built.links[0].type == 0xFC6EB1F7, "a face model's link elsewhere");
    const auto* root = std::get_if<wrn::rcol::ResourceNode>(&built.blocks.at(0));
    wrn::fuzz::require(root && root->resource.name ==
                                   wrn::sim::ownGroupName(kGroup, wrn::sim::baseName(age, number) + "_cres"),
                       "a face model under another name");
    checkWalkOrder(built);
}

} // namespace

// The first byte picks the build: bits 0 to 2 the age, bit 3 an overlay, bit 4 low detail (a made Zora for a face
// material), bits 5 to 7 the kind of resource (0 a node, 1 a mesh, 2 morph names, 3 to 5 and 7 the three materials,
// 6 a skeleton model).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int age = data[0] & 7;
    const bool overlay = (data[0] & 8) != 0;
    const bool lowDetail = (data[0] & 16) != 0;
    // For example, 0x7A gives age 2, overlay and low detail set, and kind 3: a face material with
    // made true, where the age and overlay are ignored.
    const int kind = data[0] >> 5;
    // An input of one byte leaves this empty, so the builders are also run on no data at all.
    const auto input = wrn::fuzz::bytesOf(data + 1, size - 1);
    // A source that a builder refuses with std::runtime_error is an ordinary end to the run;
    // exceptions of other kinds are not caught.
    try {
        if (kind == 0)
            buildNode(input, age, overlay, lowDetail);
        else if (kind == 1)
            buildMesh(input, age, overlay, lowDetail);
        else if (kind == 2)
            for (const std::string& name : wrn::sim::meshMorphs(input))
                wrn::fuzz::require(name.find("::") != std::string::npos, "a morph name without its two halves");
        else if (kind == 6)
            buildModel(input, age, overlay);
        else
            buildMaterial(input, kind - 3, lowDetail);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
