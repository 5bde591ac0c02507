#include "seed_sink.h"
#include "support/catalog_package.h"
#include "support/skins_fixture.h"

// Age data sets as the skins fixture writes them, of both key sets, with and without a skeleton, and a part set,
// each before a reference list of three parts and a skeleton.
namespace {

std::vector<std::uint8_t> input(const wrn::test::TextValues& values) {
    const std::vector<std::uint8_t> set = wrn::test::propertySet(values);
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(set.size()), static_cast<std::uint8_t>(set.size() >> 8)};
    bytes.insert(bytes.end(), set.begin(), set.end());
    const std::vector<std::uint8_t> list = wrn::test::referenceList(
        {{0xEBCF3E27, 0, 1, 0}, {0xEBCF3E27, 0, 2, 0}, {0xEBCF3E27, 0xFFFFFFFF, 3, 0}, {0xE519C933, 1, 4, 5}});
    bytes.insert(bytes.end(), list.begin(), list.end());
    return bytes;
}

} // namespace

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using test::ageDataValues;
    using test::ListKeySet;
    seeds.add("outfit.bin", input(ageDataValues({{"age", "8"}, {"gender", "1"}, {"skeletonkeyidx", "3"}},
                                                {{0x10008, {0}}, {0x10004, {1}}, {0x10010, {2}}})));
    seeds.add("standard.bin", input(ageDataValues({{"age", "0x10"}, {"listcnt", "1"}},
                                                  {{0x20001, {2, 9}}, {0x20004, {}}}, ListKeySet::standard)));
    seeds.add("huge-count.bin", input({{"listcnt", "1000"}, {"ls0", "4000000000"}, {"lk0", "0x10008"}}));
    seeds.add("part.bin", input({{"parts", "2"},
                                 {"category", "1"},
                                 {"version", "5"},
                                 {"gender", "2"},
                                 {"skintone", "{6BAF064A-85AD-4E37-8D81-A987E9F8DA46}"}}));
}
