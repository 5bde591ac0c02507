/*
 * Writes four packages, one for each loader that reads a package of wants or scripts. Two helpers
 * make the binary payloads, a property set and a named script, and the tuning and trees are plain
 * text turned into bytes.
 */
#include "content/wants/object_scripts.h"
#include "content/wants/wants.h"
#include "formats/code/propset.h"
#include "seed_sink.h"
#include "support/lua_chunk.h"
#include "support/raw_package.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// Each property is stored as a string, numbers and booleans included, so "-40" and "True" reach
// the loader as text it has to convert.
std::vector<std::uint8_t> propertySet(std::vector<std::pair<std::string, std::string>> properties) {
    std::vector<wrn::propset::Property> list;
    for (auto& [key, value] : properties)
        list.push_back({wrn::propset::AnyString, key, 0, value, {}});
    return wrn::propset::writeBinary(list);
}

// The layout is a little-endian 1, the name's length, the name and then a Lua chunk. "Lamp" gives
// 1 0 0 0, 4 0 0 0 and its four letters. Only the low byte of the length is filled in, so a name
// must stay under 256 characters.
std::vector<std::uint8_t> script(std::string_view name) {
    std::vector<std::uint8_t> bytes{1, 0, 0, 0, static_cast<std::uint8_t>(name.size()), 0, 0, 0};
    bytes.insert(bytes.end(), name.begin(), name.end());
    std::vector<std::uint8_t> chunk = wrn::test::luaChunk(wrn::test::LuaFunction{}, 4);
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    return bytes;
}

} // namespace

// One package of each kind the loaders read: definitions, the tuning text, trees and object scripts.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using namespace wrn::content;
    wrn::test::RawPackageBuilder wants;
    // The first definition has well-formed values, with a hexadecimal id. The second has no
    // nodeText and a score of "x", which isn't a number. Their ids, 0x1A and 7, differ from the
    // instances 1 and 2.
    wants
        .add(kWantDefinitionType, 0, 1,
             propertySet({{"id", "0x1A"},
                          {"nodeText", "Get a Job"},
                          {"objectType", "Career"},
                          {"integerOperator", "Equals"},
                          {"score", "-40"},
                          {"level", "Power"},
                          {"isFear", "True"}}))
        .add(kWantDefinitionType, 0, 2, propertySet({{"id", "7"}, {"objectType", "zora"}, {"score", "x"}}));
    seeds.add("wants.package", wants.build());

    wrn::test::RawPackageBuilder tuning;
    tuning.add(0, kWantTuningGroup, kWantTuningInstance,
               wrn::test::bytesOf("<levels><age name=\"Adult\"><threshold name=\"gold\" score=\"5\"/></age></levels>"
                                  "<influenceTuning v=\"(0;0)(100;5)\"/>"));
    seeds.add("wanttuning.package", tuning.build());

    // The second tree has no node in it, which exercises the rule that a tree without nodes isn't
    // kept.
    wrn::test::RawPackageBuilder trees;
    trees.add(kWantTreeType, 1, 1, wrn::test::bytesOf("<wantNode><AnyUint32 key=\"wantId\">2</AnyUint32></wantNode>"))
        .add(kWantTreeType, 1, 2, wrn::test::bytesOf("no nodes"));
    seeds.add("wanttrees.package", trees.build());

    wrn::test::RawPackageBuilder scripts;
    scripts.add(kGlobalScriptType, 1, 1, script("Common")).add(kObjectScriptType, 1, 2, script("Lamp"));
    seeds.add("objectscripts.package", scripts.build());
}
