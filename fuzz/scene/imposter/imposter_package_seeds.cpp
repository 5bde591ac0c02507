#include "support/imposter_package.h"

#include "seed_sink.h"

namespace imposter_seeds {

using wrn::test::ImposterPackage;
using wrn::test::squareGroup;

// Every part kind, a lit terrain, a roof without coordinates and a page picture.
ImposterPackage everyPart() {
    wrn::test::ImposterGroup roof = squareGroup("roof", 0, 0, 3, 3, 4);
    roof.uvs.clear();
    roof.secondUvs.clear();
    ImposterPackage package;
    package
        .mesh("Lot!imposter_gmdc", {squareGroup("ground", 0, 0, 3, 3), squareGroup("walls", 0, 0, 3, 1, 2),
                                    squareGroup("slices", 1, 1, 2, 2, 1), roof})
        .shape("Lot!imposter_shpe", {{"ground", "ground"}, {"walls", "wall"}, {"slices", "slice"}, {"roof", "roof"}})
        .material("ground_txmt", "ImposterTerrainMaterial",
                  {{"includeLightMap", "1"}, {"lightMapTint", "(0.5, 0.25, 2)"}})
        .material("wall_txmt", "ImposterWallMaterial", {{"page", "0"}})
        .material("slice_txmt", "ImposterDualPackedSliceMaterial", {{"page", "1"}})
        .material("roof_txmt", "ImposterRoofMaterial")
        .picture({.name = "Lot!walls_0_txtr", .width = 4, .height = 4});
    return package;
}

// The objects' scene graph: a transform, a reference with design modes, a cycle back to the root.
ImposterPackage objects() {
    ImposterPackage package;
    package.sceneGraph("Lot!imposter_cres", {wrn::test::imposterRoot("Lot!imposter_cres", {1}),
                                             wrn::test::transformBlock({.children = {2, 0}, .position = {1, 2, 0}}),
                                             wrn::test::referenceNode("Chair_cres", {3}),
                                             wrn::test::textList("DesignModes", {{"base", "oak"}})});
    return package;
}

} // namespace imposter_seeds

// Lot packages with an imposter, its objects, both, and damaged resources in front of them.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using namespace imposter_seeds;
    seeds.add("every_part.package", everyPart().build());
    seeds.add("objects.package", objects().build());
    ImposterPackage both = everyPart();
    both.add(objects());
    seeds.add("both.package", both.build());
    ImposterPackage damaged;
    damaged.damaged(0xAC4F8687, 1).damaged(0x49596978, 2).damaged(0xE519C933, 3).add(everyPart());
    seeds.add("damaged_first.package", damaged.build());
}
