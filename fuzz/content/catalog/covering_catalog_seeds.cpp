/*
 * Builds one package of binary property sets and a text record, and adds it as the seed for the
 * covering, fence and half wall loaders.
 */
#include "formats/code/propset.h"
#include "formats/code/str.h"
#include "seed_sink.h"
#include "support/raw_package.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// Every value is stored as a string property, numbers and flags included, so the loaders must
// convert them from text.
std::vector<std::uint8_t> propertySet(std::vector<std::pair<std::string, std::string>> properties) {
    std::vector<wrn::propset::Property> list;
    for (auto& [key, value] : properties)
        list.push_back({wrn::propset::AnyString, key, 0, value, {}});
    return wrn::propset::writeBinary(list);
}

} // namespace

// A pattern package with coverings of both kinds, a hidden one, a fence with its texts and a half wall.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    wrn::test::RawPackageBuilder builder;
    // The third record repeats guid 1 of the first, so the rule of one covering per guid is put to
    // work. Fence 7 names text group 2 and id 1, the group and instance under which the last
    // record is stored.
    builder.add(0xCCA8E925, 1, 1, propertySet({{"type", "floor"}, {"guid", "1"}, {"filename", "b"}, {"cost", "5"}}))
        .add(0xCCA8E925, 1, 2, propertySet({{"type", "wall"}, {"guid", "2"}, {"filename", "A"}, {"name", "Brick"}}))
        .add(0xCCA8E925, 1, 3, propertySet({{"type", "floor"}, {"guid", "1"}, {"showincatalog", "0"}}))
        .add(0x2CB230B8, 1, 4, propertySet({{"guid", "7"}, {"stringsetgroupid", "2"}, {"stringsetid", "1"}}))
        .add(0x2CB230B8, 1, 5, propertySet({{"guid", "8"}, {"ishalfwall", "1"}}))
        .add(0x53545223, 2, 1, wrn::str::writeRecord({"texts", {{1, "Picket", ""}, {1, "White", ""}, {1, "120", ""}}}));
    seeds.add("patterns.package", builder.build());
}
