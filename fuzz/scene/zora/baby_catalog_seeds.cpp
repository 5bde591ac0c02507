/*
 * Builds three skin packages in memory and hands them to the sink as inputs for the baby catalog
 * target. Two helpers return fresh resource lists, one of parts and one of brows; each list is
 * first written alone, then the two are joined with two further resources in a third package.
 */
#include "seed_sink.h"
#include "support/catalog_package.h"
#include "support/character_file.h"
#include "support/scene_install.h"
#include "support/skins_fixture.h"

// Skin packages of baby skin parts in two tones, everyday bodies, brows that fit by hair tone and eyes, beside
// grown-up parts, a skin tone and a cut property set that the catalog leaves out.
namespace {

using namespace wrn::test;

// The same text as the first tone baby_catalog.cpp dresses newborns in; changed here alone, it
// would be a tone none of those newborns has.
constexpr const char* kTone = "00000002-0000-0000-0000-000000000000";

SceneResources babyParts() {
    return {
        partResource(1, {{"age", "32"}, {"gender", "3"}, {"category", "128"}, {"outfit", "2"}, {"skintone", kTone}}),
        partResource(2, {{"age", "32"}, {"gender", "1"}, {"category", "128"}, {"outfit", "1"}, {"skintone", kTone}}),
        partResource(3, {{"age", "32"}, {"gender", "3"}, {"category", "129"}, {"outfit", "8"}, {"species", "1"}}),
        partResource(4, {{"age", "32"}, {"gender", "2"}, {"category", "1"}, {"outfit", "8"}}),
        partResource(5, {{"age", "16"}, {"gender", "3"}, {"category", "128"}, {"outfit", "2"}})};
}

SceneResources brows() {
    // The last overlay's family "e" equals the eye colour the target gives each newborn, so the
    // two must change together.
    return {overlayResource(10, {{"age", "32"}, {"gender", "3"}, {"subtype", "1"}, {"family", "first"}}),
            overlayResource(
                11, {{"age", "32"}, {"gender", "1"}, {"subtype", "1"}, {"hairtone", kTone}, {"family", "second"}}),
            overlayResource(12, {{"age", "32"}, {"gender", "1"}, {"subtype", "1"}, {"flags", "1"}, {"family", "hid"}}),
            overlayResource(13, {{"age", "32"}, {"gender", "3"}, {"subtype", "3"}, {"family", "e"}})};
}

} // namespace

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("parts.package", packageBytes(babyParts()));
    seeds.add("brows.package", packageBytes(brows()));
    SceneResources both = babyParts();
    // The loop keeps the returned list alive and nothing else refers to it, so its resources can
    // be moved from.
    for (SceneResource& brow : brows())
        both.push_back(std::move(brow));
    both.push_back(propertyResource({0x4C158081, 0, 6, 0}, {{"age", "32"}}));
    both.push_back({{0xEBCF3E27, 0, 7, 0}, cutPropertySet()});
    seeds.add("parts_brows_and_a_cut_set.package", packageBytes(both));
}
