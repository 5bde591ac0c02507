/*
 * Writes three bin packages as inputs for the catalog bins target: one joining entries to their
 * collection in both forms, one holding a lone collection, and one holding a lone broken index.
 */
#include "scene/zora/catalog_bins.h"
#include "seed_sink.h"
#include "support/character_file.h"
#include "support/scene_install.h"

// Bin packages: collections, bin indexes of the index and the id form with their reference lists, an index past its
// list, and a property set that can't be read.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using namespace wrn::scene::catalogtype;
    using wrn::test::propertyResource;
    // An index set and its reference list share group and instance, here 3 and 1, and the set's
    // numbers count from 0 into that list: binidx 1 picks the collection of group 2, instance 7.
    // In the next pair binidx 4 meets a list of one link.
    const wrn::test::SceneResources bins{
        propertyResource({kCollection, 2, 7, 0}, {{"type", "clothing"}, {"flags", "1"}, {"sortindex", "-3"}}),
        propertyResource({kBinIndex, 3, 1, 0}, {{"objectidx", "0"}, {"binidx", "1"}, {"iconidx", "2"}}),
        {{kReferences, 3, 1, 0},
         wrn::test::referenceList({{kPart, 1, 1, 0}, {kCollection, 2, 7, 0}, {0x856DDBAC, 5, 6, 0}})},
        propertyResource({kBinIndex, 3, 2, 0}, {{"objectidx", "0"}, {"binidx", "4"}}),
        {{kReferences, 3, 2, 0}, wrn::test::referenceList({{kPart, 1, 2, 0}})},
        propertyResource({kBinIndex, 3, 3, 0}, {{"objectrestypeid", "0xEBCF3E27"},
                                                {"objectgroupid", "1"},
                                                {"objectid", "3"},
                                                {"binrestypeid", "0x6C4F359D"},
                                                {"bingroupid", "2"},
                                                {"binid", "7"}}),
    };
    seeds.add("bins.package", wrn::test::packageBytes(bins));
    seeds.add("collection.package",
              wrn::test::packageBytes({propertyResource({kCollection, 2, 8, 0}, {{"type", "lotcollection"}})}));
    // Kept in its own package because a package may be left out whole, which would cost the first
    // seed its good entries.
    seeds.add("cut.package", wrn::test::packageBytes({{{kBinIndex, 3, 4, 0}, {0x01, 0x00}}}));
}
