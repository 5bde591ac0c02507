#include "seed_sink.h"
#include "support/rcol_builder.h"

namespace {

using wrn::test::Bytes;

// The first byte picks the build (bits 0 to 2 the age, bit 3 an overlay, bit 4 low detail or a made Zora, bits 5
// to 7 the kind); a mesh build's next byte is its vertex count; the rest is a catalog resource.
Bytes withPick(std::uint8_t pick, Bytes resource) {
    resource.insert(resource.begin(), pick);
    return resource;
}

wrn::test::DataSpec dataList(const char* name) {
    wrn::test::DataSpec list;
    list.name = name;
    wrn::test::DataSpec number;
    number.type = 2;
    number.name = "value";
    number.number = 3;
    list.children.push_back(number);
    return list;
}

wrn::test::MeshElementSpec vertexElement(std::uint32_t kind, std::size_t floats) {
    return {.number = 1, .kind = kind, .format = 2, .data = wrn::test::floatBytes(std::vector<float>(floats, 1.0f))};
}

// Two vertices: positions, normals and texture coordinates in the face group's link, and a morph.
Bytes catalogMesh() {
    wrn::test::MeshSpec spec;
    spec.name = "catalog_gmdc";
    spec.elements = {vertexElement(0x5B830781, 6), vertexElement(0x3B83078B, 6), vertexElement(0xBB8307AB, 4)};
    spec.links = {{.elements = {0, 1, 2}, .indexLists = {{{0, 1}, {0, 1}, {0, 1}}}}};
    spec.groups = {{.primitive = 2, .link = 0, .name = "face", .indices = {0, 1, 0}}};
    spec.morphs = {{"", ""}, {"brow", ""}};
    spec.bounds = {{0, 0, 0, 1, 1, 1, 0, 1, 0}, {0, 1, 2}};
    return wrn::test::rcolResource({wrn::test::meshBlock(spec)}, {{0x1C4A276C, 0x1C000000, 1, 2}},
                                   wrn::test::Versioned::Yes);
}

Bytes catalogMaterial(const char* name) {
    return wrn::test::rcolResource({wrn::test::materialBlock(
        {.name = name,
         .description = "catalog",
         .properties = {{"stdMatBaseTextureName", "skin"}, {"baseTexture3", "old"}, {"cafOverlay1", "x,"}},
         .textures = {"skin"}})});
}

// A named root over a top joint whose children are the head's IK control and an upper arm with bone data.
Bytes catalogSkeleton() {
    using namespace wrn::test;
    RcolBuilder root;
    root.header("cResourceNode", 7, kResourceNodeId).u8(1).resourceName("auSkel_cres");
    root.header("cCompositionTreeNode", 11).graphNode("skeleton", {4}).refs({1}).u8(0).u32(0);
    return rcolResource({{kResourceNodeId, root.bytes},
                         transformBlock({.name = "root_trans", .children = {3, 2}}),
                         transformBlock({.name = "head_ikctr"}),
                         transformBlock({.name = "l_upperarm", .extensions = {5}}),
                         dataListBlock(dataList("A")),
                         boneDataBlock(4, {1, 2, 3, 4, 5, 6, 7, 8})},
                        {{0xFC6EB1F7, 0x1C000000, 1, 2}}, Versioned::Yes);
}

} // namespace

// Catalog face nodes with and without data lists, a catalog mesh for the face, an overlay and its morphs, and
// catalog and file materials, and a catalog skeleton model.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using namespace wrn::test;
    const LinkSpec mesh{0xAC4F8687, 0x1C000000, 0x1234, 0x5678};
    const BlockSpec node = geometryNodeBlock("node", "catalog_gmnd", 1, 2, 3);
    seeds.add("bare-face.rcol", withPick(3, rcolResource({node}, {mesh}, Versioned::Yes)));
    seeds.add("face-with-lists.rcol",
              withPick(16 | 3, rcolResource({node, dataListBlock(dataList("A")), dataListBlock(dataList("B"))}, {mesh},
                                            Versioned::Yes)));
    seeds.add("overlay.rcol", withPick(8 | 4, rcolResource({node, dataListBlock(dataList("A"))}, {mesh})));

    Bytes withCount = catalogMesh();
    withCount.insert(withCount.begin(), 2);
    seeds.add("face-mesh.rcol", withPick(1 << 5 | 16 | 3, withCount));
    seeds.add("overlay-mesh.rcol", withPick(1 << 5 | 8 | 3, withCount));
    seeds.add("mesh-morphs.rcol", withPick(2 << 5, catalogMesh()));
    seeds.add("face-material.rcol", withPick(3 << 5 | 16, catalogMaterial("adult_face_txmt")));
    seeds.add("overlay-material.rcol", withPick(4 << 5, catalogMaterial("glasses_txmt")));
    seeds.add("file-face-material.rcol",
              withPick(5 << 5, catalogMaterial("#0x6f000001!ss_customPart_0x1_3_1_cmpm_txmt")));
    seeds.add("teen-skeleton.rcol", withPick(6 << 5 | 2, catalogSkeleton()));
    seeds.add("overlay-skeleton.rcol", withPick(6 << 5 | 8 | 3, catalogSkeleton()));
}
