/*
 * Writes three inputs for the mesh overlay target, each a property set followed by the shape,
 * geometry node and geometry data of one built model. overlayInput builds the model, resourceOf
 * picks its resources by type and appendPiece frames them in the order in which the target cuts
 * them. The resource names have to match those under which the target installs the pieces.
 */
#include "seed_sink.h"
#include "support/catalog_package.h"
#include "support/scene_resources.h"
#include "support/skins_fixture.h"

// A whole overlay (property set, shape with two parts, node by name and geometry data), one with two overrides,
// and one whose shape reaches its node by its own link.
namespace {

// Gives the first resource of the type, or null when there is none. The pointer leads into
// `resources`, so it holds only as long as that list does.
const std::vector<std::uint8_t>* resourceOf(const wrn::test::SceneResources& resources, std::uint32_t type) {
    for (const wrn::test::SceneResource& r : resources)
        if (r.key.type == type) return &r.bytes;
    return nullptr;
}

void appendPiece(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& piece) {
    out.push_back(static_cast<std::uint8_t>(piece.size()));
    out.push_back(static_cast<std::uint8_t>(piece.size() >> 8));
    out.insert(out.end(), piece.begin(), piece.end());
}

std::vector<std::uint8_t> overlayInput(const wrn::test::TextValues& values, bool byLink) {
    using namespace wrn::test;
    ModelMesh mesh{.name = "o_gmdc"};
    // The mesh has one group, lens, with a single vertex. The shape's other part, frame, has no
    // group here.
    mesh.groups = {{.name = "lens", .elements = {{.kind = elementkind::kPositions, .floats = {1, 2, 3}}}}};
    const SceneResources model = modelResources({.name = "o",
                                                 .shapes = {{.name = "o_shpe",
                                                             .entries = {{.geometry = "o_gmnd", .byLink = byLink}},
                                                             .parts = {{"lens", "o"}, {"frame", "o"}}}},
                                                 .geometries = {{.name = "o_gmnd", .meshes = {mesh}}}});
    std::vector<std::uint8_t> out;
    appendPiece(out, propertySet(values));
    // The dereference needs the model above to hold all three types, since resourceOf gives null
    // for one that is absent.
    for (std::uint32_t type : {scenetype::kShpe, scenetype::kGmnd, scenetype::kGmdc})
        appendPiece(out, *resourceOf(model, type));
    return out;
}

} // namespace

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("overlay.bin", overlayInput({{"shapekeyidx", "0"}, {"maskshapekeyidx", "0x0"}}, false));
    // Index 3 is the material in the target's list of shape, node, data and material, counted from
    // 0. Subset x is in neither the shape nor the mesh.
    seeds.add("overrides.bin", overlayInput({{"shapekeyidx", "00"},
                                             {"numoverrides", "2"},
                                             {"override0subset", "lens"},
                                             {"override0resourcekeyidx", "3"},
                                             {"override1subset", "x"},
                                             {"override1resourcekeyidx", "3"}},
                                            false));
    seeds.add("by-link.bin", overlayInput({{"shapekeyidx", "0"}}, true));
}
