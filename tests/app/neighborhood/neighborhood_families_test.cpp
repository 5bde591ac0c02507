/*
 * Checks what is read from a neighborhood's family and identity records and from the install's
 * global properties. Cases describe families and lots in short specs; folderOf() and statsOf()
 * turn these into a package and lot footprints, and addBeacons() joins the two into glowing parts.
 * shown() translates the parts back into effect names and lot numbers, which works because the
 * helpers hide both in the picture names and positions. The rest covers the neighborhood's number
 * and the lot skirt margin, with their fallbacks for missing or damaged input.
 */
#include "app/neighborhood/neighborhood_build.h"

#include "app/neighborhood/neighborhood_install.h"
#include "diag/log.h"
#include "formats/code/propset.h"
#include "formats/nhood/fami.h"
#include "formats/nhood/nhoodid.h"
#include "support/byte_builder.h"
#include "support/effects_samples.h"

#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace app {
namespace {

using wrn::test::append;
using wrn::test::SceneResources;
using wrn::test::TempFolder;
using wrn::test::texture;
// The order matters: a lot with its family at home, a lot with it away, an apartment with someone
// at home, an apartment with no one. The place in this list is the digit in the picture names that
// shown() reads back, so the list can't grow past ten.
constexpr const char* kBeacons[] = {"fxNeighborhoodBeacon", "EP3_NhoodBeaconNoGlow", "EP8_NhoodApartment",
                                    "EP8_NhoodApartmentNoGlow"};

// The defaults describe an ordinary family of one member that is at home.
struct FamilySpec {
    std::uint32_t instance = 1;
    std::uint32_t home = 0;
    std::uint32_t away = 0; // the second lot field; 0: the home lot
    std::size_t members = 1;
};

// Without `units` the lot is an ordinary one. With them it is an apartment building, even when the
// list is empty.
struct LotSpec {
    std::uint32_t lot = 0;
    bool beacon = true;
    std::optional<std::vector<std::uint32_t>> units{};
};

std::vector<std::uint8_t> familyBytes(const FamilySpec& spec) {
    wrn::fami::Family family;
    family.currentLot = spec.home;
    // A family is at home when both lot fields agree, so `away` left at 0 repeats the home lot,
    // and another number sends the family away.
    family.vacationLot = spec.away ? spec.away : spec.home;
    // The member's number is arbitrary; what the cases look at is whether there are any members.
    family.members.assign(spec.members, 77);
    return wrn::fami::write(family);
}

// Each beacon effect a meta-particle carrying a picture named after the effect's place in kBeacons.
wrn::effects::File beaconEffects(const std::vector<std::string>& leftOut = {}) {
    // The chain for place k runs from the beacon's name to a meta-particle, on to the effect
    // "base" + k that it carries, and on to the particle with the picture "glow" + k.
    wrn::effects::File file;
    for (std::size_t k = 0; k < std::size(kBeacons); ++k) {
        if (std::find(leftOut.begin(), leftOut.end(), kBeacons[k]) != leftOut.end()) continue;
        // Taken before the push, so it is the place the new particle will have. It can differ from
        // k: with the first name left out, k = 1 gets block 0. Particles and meta-particles grow
        // in step, so the one number serves both.
        const auto block = std::int32_t(file.particles.size());
        file.particles.push_back(wrn::test::beaconGlow("glow" + std::to_string(k)));
        wrn::effects::MetaParticleBlock carrier{};
        carrier.effectName = "base" + std::to_string(k);
        carrier.curve2 = {{1}};
        file.metaParticles.push_back(carrier);
        test::addEffect(file, kBeacons[k], {test::component(wrn::effects::kMetaParticleKind, block)});
        test::addEffect(file, carrier.effectName, {test::component(wrn::effects::kParticleKind, block)});
    }
    return file;
}

class Beacons : public test::NeighborhoodInstall {
protected:
    void SetUp() override {
        // Pictures glow0 to glow3, the names that beaconEffects() gives its particles.
        SceneResources pictures;
        for (std::size_t k = 0; k < std::size(kBeacons); ++k)
            append(pictures, texture("glow" + std::to_string(k)));
        openModels({}, pictures);
    }

    // The folder comes back unwritten, so that a case can add damaged records; the case has to
    // call write() itself.
    test::NeighborhoodFolder folderOf(const std::string& name, const std::vector<FamilySpec>& families) {
        test::NeighborhoodFolder folder(temp.path() / name, "N001");
        for (const FamilySpec& family : families)
            folder.package.raw(wrn::fami::kResourceType, family.instance, familyBytes(family));
        return folder;
    }

    static wrn::scene::NeighborhoodSceneStats statsOf(const std::vector<LotSpec>& lots) {
        wrn::scene::NeighborhoodSceneStats stats;
        for (const LotSpec& lot : lots) {
            wrn::scene::LotFootprint footprint;
            footprint.lotId = lot.lot;
            footprint.hasImposter = lot.beacon;
            // The lot number times 10 is the x that shown() divides by 10 again: lot 12 stands at
            // 120.
            footprint.effectPoint = {float(lot.lot) * 10, 5, 2};
            if (lot.units) {
                footprint.subLotValues.emplace();
                // A unit's lot number is stored as the bits of a float, not as its value: unit 7
                // is the float whose bits are 7, not 7.0. A plain conversion would give a
                // different number when the bits are read back.
                for (const std::uint32_t unit : *lot.units)
                    footprint.subLotValues->push_back(std::bit_cast<float>(unit));
            }
            stats.lotFootprints.push_back(footprint);
        }
        return stats;
    }

    // Each part's effect, by the picture it shows, and the lot whose point it stands over.
    std::vector<std::pair<std::string, std::uint32_t>> shown(const wrn::scene::NeighborhoodBeacons& beacons) const {
        std::vector<std::pair<std::string, std::uint32_t>> parts;
        for (const wrn::scene::NeighborhoodBeacons::Part& part : beacons.parts) {
            // The last character of the picture's name is the place in kBeacons: "glow2" gives
            // EP8_NhoodApartment.
            const std::string& picture = beacons.blocks.at(part.block).texture;
            parts.emplace_back(kBeacons[picture.back() - '0'], std::uint32_t(part.position[0] / 10));
        }
        return parts;
    }

    TempFolder temp{};
};

TEST_F(Beacons, eachLivedInLotAndApartmentGetsTheBeaconOfWhetherItsFamilyIsHome) {
    using Shown = std::vector<std::pair<std::string, std::uint32_t>>;
    // `livedIn` is what livedInLots() returns and `shown` the beacons; the cases keep them apart
    // because the two follow different rules.
    struct Case {
        const char* name;
        std::vector<FamilySpec> families;
        std::vector<LotSpec> lots;
        std::vector<std::uint32_t> livedIn;
        Shown shown;
    };
    // A family without members counts for nothing, and a lot with no family gets no beacon. Two
    // families on lot 5 list it twice, but the first one, away, decides its single beacon. Family
    // 0x7FE0 lights its apartment and leaves its ordinary lot dark. An apartment glows if one unit
    // is at home: units 7 (away) and 8 (home) glow, unit 7 alone doesn't. An apartment without
    // units still gets the beacon without glow.
    const std::vector<Case> cases = {
        {"a family at home and one without members",
         {{.instance = 1, .home = 4}, {.instance = 2, .home = 6, .members = 0}},
         {{.lot = 4}, {.lot = 6}, {.lot = 9}},
         {4},
         {{"fxNeighborhoodBeacon", 4}}},
        {"a lot without the beacon flag", {{.home = 4}}, {{.lot = 4, .beacon = false}}, {4}, {}},
        {"a special family counts only for the apartments",
         {{.instance = 0x7FE0, .home = 4}},
         {{.lot = 4}, {.lot = 12, .units = std::vector<std::uint32_t>{4}}},
         {},
         {{"EP8_NhoodApartment", 12}}},
        {"the first of two families on a lot is away",
         {{.instance = 1, .home = 5, .away = 9}, {.instance = 2, .home = 5}},
         {{.lot = 5}},
         {5, 5},
         {{"EP3_NhoodBeaconNoGlow", 5}}},
        {"an apartment whose second unit is at home",
         {{.instance = 1, .home = 7, .away = 3}, {.instance = 2, .home = 8}},
         {{.lot = 20, .units = std::vector<std::uint32_t>{7, 8}}, {.lot = 21, .units = std::vector<std::uint32_t>{7}}},
         {7, 8},
         {{"EP8_NhoodApartment", 20}, {"EP8_NhoodApartmentNoGlow", 21}}},
        {"an apartment without units",
         {},
         {{.lot = 20, .units = std::vector<std::uint32_t>{}}},
         {},
         {{"EP8_NhoodApartmentNoGlow", 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::NeighborhoodFolder folder = folderOf(c.name, c.families);
        folder.write();
        EXPECT_EQ(livedInLots(folder.folder), c.livedIn);
        // New for each case, so the parts of the last one aren't compared again.
        wrn::scene::NeighborhoodBeacons beacons;
        addBeacons(*builder, effectsOf(beaconEffects()), folder.folder, statsOf(c.lots), beacons);
        EXPECT_EQ(shown(beacons), c.shown);
    }
}

TEST_F(Beacons, familiesThatCantBeReadShowTheirLotsAsAtHome) {
    test::NeighborhoodFolder folder = folderOf("damaged", {});
    // The damaged record is one of the special families, which only the beacons' glow reads.
    folder.package.raw(wrn::fami::kResourceType, 0x7FE5, {1, 2, 3});
    // By its record this family is away from lot 5. The beacon expected below is still the one for
    // a family at home, because a single damaged record makes the glow give up on where the
    // families are.
    folder.package.raw(wrn::fami::kResourceType, 2, familyBytes({.instance = 2, .home = 5, .away = 9}));
    folder.write();
    wrn::scene::NeighborhoodBeacons beacons;
    const std::string log = warned(
        [&] { addBeacons(*builder, effectsOf(beaconEffects()), folder.folder, statsOf({{.lot = 5}}), beacons); });
    EXPECT_EQ(occurrences(log, "neighborhood: the families can't be read, apartment icons show as empty and beacons "
                               "as at home: "),
              1u)
        << log;
    EXPECT_EQ(shown(beacons), (std::vector<std::pair<std::string, std::uint32_t>>{{"fxNeighborhoodBeacon", 5}}));

    // A folder that doesn't exist gives an empty list and a warning of its own, not an exception.
    const std::string lived =
        warned([&] { EXPECT_EQ(livedInLots(temp.path() / "nowhere"), std::vector<std::uint32_t>{}); });
    EXPECT_EQ(occurrences(lived, "neighborhood: the families can't be read, no lot shows as lived in: "), 1u) << lived;
}

TEST_F(Beacons, aMissingBeaconEffectIsSaidOnce) {
    // Two lots want the same missing effect, so a warning given per lot would be counted twice.
    test::NeighborhoodFolder folder = folderOf("missing", {{.instance = 1, .home = 4}, {.instance = 2, .home = 6}});
    folder.write();
    wrn::scene::NeighborhoodBeacons beacons;
    const std::string log = warned([&] {
        addBeacons(*builder, effectsOf(beaconEffects({"fxNeighborhoodBeacon"})), folder.folder,
                   statsOf({{.lot = 4}, {.lot = 6}}), beacons);
    });
    EXPECT_EQ(occurrences(log, "neighborhood: no effects file has fxNeighborhoodBeacon, lots show none"), 1u) << log;
    EXPECT_TRUE(beacons.parts.empty());
}

// The effect is found, but its one component is a decal, from which no beacon can be made. That is
// a different warning from the one for a missing effect.
TEST_F(Beacons, anEffectThatShowsNothingIsSaid) {
    wrn::effects::File file;
    test::addEffect(file, "fxNeighborhoodBeacon", {test::component(wrn::effects::kDecalKind, 0)});
    test::NeighborhoodFolder folder = folderOf("nothing", {{.instance = 1, .home = 4}});
    folder.write();
    wrn::scene::NeighborhoodBeacons beacons;
    const std::string log = warned(
        [&] { addBeacons(*builder, effectsOf(std::move(file)), folder.folder, statsOf({{.lot = 4}}), beacons); });
    EXPECT_EQ(occurrences(log, "neighborhood: fxNeighborhoodBeacon plays nothing that can be shown yet"), 1u) << log;
}

TEST_F(Beacons, theIdentityGivesTheNeighborhoodsNumber) {
    struct Case {
        const char* name;
        std::optional<std::vector<std::uint8_t>> record;
        std::optional<std::uint32_t> id;
        bool warns;
    };
    // The number follows the name: 42 after "Hood", 7 after "H". Later fields don't disturb it.
    // Having no record is normal and silent, while a record that breaks off inside the number,
    // with two bytes of its four, gives no number and a warning.
    const Case cases[] = {
        {"a version-3 record", test::ByteBuilder{}.u32(3).text32("Hood").u32(42).bytes, 42u, false},
        {"a version-6 record", test::ByteBuilder{}.u32(6).text32("H").u32(7).u32(1).text32("s").u32(1).bytes, 7u,
         false},
        {"no record", std::nullopt, std::nullopt, false},
        {"a truncated record", test::ByteBuilder{}.u32(3).text32("Hood").u16(1).bytes, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::NeighborhoodFolder folder(temp.path() / c.name, "N001");
        if (c.record) folder.raw(wrn::nhoodid::kResourceType, 1, *c.record);
        folder.write();
        // Lets a warning already given be given again, so that the count doesn't depend on what
        // ran earlier.
        wrn::diag::forgetWarnedSites();
        std::optional<std::uint32_t> id;
        const std::string log = warned([&] { id = neighborhoodId(folder.folder); });
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(occurrences(log, "neighborhood: its identity can't be read: "), c.warns ? 1u : 0u) << log;
    }
}

class SkirtMargin : public test::NeighborhoodInstall {};

TEST_F(SkirtMargin, isTheGlobalPropertyAtLeastOneOrNine) {
    struct Case {
        const char* name;
        std::optional<std::string> value; // none: the file has no such key
        int margin;
    };
    // Leading digits count and the rest is ignored, so "12 tiles" is 12. Anything below 1 is
    // raised to 1, and so is text without a number. The 9 is for a missing key, not for a bad
    // value.
    const Case cases[] = {
        {"0", "0", 1},        {"1", "1", 1},
        {"2", "2", 2},        {"12", "12", 12},
        {"-4", "-4", 1},      {"12 tiles", "12 tiles", 12},
        {"words", "many", 1}, {"no key", std::nullopt, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A property under another key is there in each case, so "no key" means a readable file
        // without this key, and its 3 must not be taken for the margin.
        std::vector<wrn::propset::Property> properties{
            {.type = wrn::propset::AnyString, .key = "other", .text = "3", .texts = {}}};
        if (c.value)
            properties.push_back(
                {.type = wrn::propset::AnyString, .key = "lotSkirtSizeIncrease", .text = *c.value, .texts = {}});
        const std::vector<std::uint8_t> xml = wrn::propset::writeXml(properties);
        install.globalProps(test::kPack, std::string(xml.begin(), xml.end()));
        EXPECT_EQ(lotSkirtMargin(install.install()), c.margin);
    }
    // With the whole file gone the margin is 9 again, the same as for a missing key.
    std::filesystem::remove(res() / "Config" / "globalProps.xml");
    EXPECT_EQ(lotSkirtMargin(install.install()), 9);
}

} // namespace
} // namespace app
