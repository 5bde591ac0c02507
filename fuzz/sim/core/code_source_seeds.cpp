/*
 * Builds the same set of resources twice, once whole and once with every other one cut, and hands
 * both packages to the sink. The resources refer to one another by group and number, so a number
 * changed in one place has to be changed where it is named too.
 */
#include "seed_sink.h"
#include "support/code_package_builder.h"
#include "support/tga_builder.h"

namespace {

using wrn::test::CodePackageBuilder;
using wrn::test::definitionWords;

constexpr std::uint32_t kGroup = 0x7F000001;
constexpr std::uint32_t kPerson = 0x7F000002;
constexpr std::uint32_t kGlobal = 0x7FD46CD0;

// One resource of every kind the code source reads, a person whose template names kGroup's type, and a multi-tile
// object; with `damaged`, next() cuts the resource added before it every other time.
CodePackageBuilder everyKind(bool damaged) {
    CodePackageBuilder package;
    bool cut = false;
    // Flips cut on each call and damages the latest resource on the first, third, fifth call and
    // so on. It returns the builder, so the next resource can be chained to it.
    auto next = [&]() -> CodePackageBuilder& {
        if (damaged && (cut = !cut)) package.damaged();
        return package;
    };
    package.objd(kGroup, 1, definitionWords(0x100, 64, {{10, 5}, {11, 0xFFFF}, {20, 0x30}}));
    // next() runs before this line's resource is added, so the first call cuts the definition
    // above and the second leaves this one whole.
    next().objd(kGroup, 2, definitionWords(0x101, 64, {{10, 5}, {63, 1}}));
    // The 0x100 in word 70 is the number the first definition was made with, which is how the
    // template names that type.
    next().objd(kPerson, 0x80, definitionWords(0x200, 72, {{9, 2}, {70, 0x100}}));
    // Instance 0x30 matches word 20 of the first definition.
    next().slot(kGroup, 0x30, {.entries = {{.type = 3}, {.type = 0}, {.type = 4}}});
    next().bhav(kGroup, 0x1000, {.name = "tree"});
    next().bcon(kGroup, 0x1000, {.values = {1, 2}});
    next().ttab(kGroup, 0x1000, {});
    next().objf(kGroup, 1, {.functions = {{1, 2}}});
    next().glob(kGroup, 1, "SemiGlobal");
    next().strings(wrn::test::codetype::kStr, kGroup, 0x1000, {{1, "text", "description"}});
    next().strings(wrn::test::codetype::kCtss, kGroup, 0x1000, {{1, "catalog", ""}});
    next().ageData(kPerson, {{"age", "adult"}});
    next().picture(kGroup, 1, wrn::test::tgaFile({}, std::vector<std::uint8_t>(12, 0x80)));
    next().fcns(kGlobal, 2, {.values = {{"tuning", 1.0f}}});
    next().slot(kGlobal, 0x64, {.entries = {{.type = 3}}});
    // Nothing is chained here: the call is for the slot resource just added, which would otherwise
    // get no turn. It is the fifteenth call, so it cuts that resource when damaged is set.
    next();
    return package;
}

} // namespace

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("every-kind.package", everyKind(false).build());
    seeds.add("every-other-cut.package", everyKind(true).build());
}
