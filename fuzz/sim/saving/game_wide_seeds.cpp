#include "formats/nhood/ngbh.h"
#include "formats/package/package_image.h"
#include "seed_sink.h"
#include "sim/saving/neighborhood/game_wide_store.h"
#include "sim/saving/neighborhood/neighborhood_fixture.h"

// Manager packages: the record with tokens of both kinds, the empty one beside another resource, and one under
// another group only.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using namespace sim::hoodfixture;
    xobj::Token token;
    token.id = 0x1234;
    token.value1 = 3;
    token.properties = {1, 2};
    const ngbh::Inventory full{ngbh::kInventoryVersion, {token}, {token, token}};
    const ngbh::Inventory empty{ngbh::kInventoryVersion, {}, {}};
    seeds.add("tokens.package", dbpf::writeImage(imageOf({{sim::kGameWideKey, ngbh::writeGameWideRecord(full)}})));
    seeds.add("empty.package", dbpf::writeImage(imageOf({{{1, 2, 3, 0}, Bytes(200, 'x')},
                                                         {sim::kGameWideKey, ngbh::writeGameWideRecord(empty)}})));
    dbpf::ResourceKey otherGroup = sim::kGameWideKey;
    otherGroup.group = 7;
    seeds.add("other-group.package", dbpf::writeImage(imageOf({{otherGroup, ngbh::writeGameWideRecord(full)}})));
}
