#include "seed_sink.h"
#include "support/catalog_package.h"
#include "support/skins_fixture.h"

// Bin index sets of the index form and the id form, with and without icons and with an index past the list,
// each before a reference list of a part, a collection and an icon.
namespace {

std::vector<std::uint8_t> input(const wrn::test::TextValues& values) {
    const std::vector<std::uint8_t> set = wrn::test::propertySet(values);
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(set.size()), static_cast<std::uint8_t>(set.size() >> 8)};
    bytes.insert(bytes.end(), set.begin(), set.end());
    const std::vector<std::uint8_t> list =
        wrn::test::referenceList({{0xEBCF3E27, 1, 2, 0}, {0x6C4F359D, 3, 4, 0}, {0x856DDBAC, 5, 6, 0}, {0, 7, 8, 0}});
    bytes.insert(bytes.end(), list.begin(), list.end());
    return bytes;
}

} // namespace

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("index.bin", input({{"objectidx", "0"}, {"binidx", "1"}, {"iconidx", "2"}, {"sortindex", "-5"}}));
    seeds.add("index-past.bin", input({{"objectidx", "0"}, {"binidx", "9"}, {"iconidx", "3"}}));
    seeds.add("ids.bin", input({{"objectrestypeid", "0xEBCF3E27"},
                                {"objectgroupid", "1"},
                                {"objectid", "2"},
                                {"binrestypeid", "0x6C4F359D"},
                                {"binid", "4"},
                                {"iconrestypeid", "0"},
                                {"iconid", "6"},
                                {"sortindex", "0xFFFFFFFF"}}));
    seeds.add("collection.bin", input({{"type", "lotcollection"}, {"flags", "3"}, {"sortindex", "0x"}}));
}
