/*
 * Checks the Change Appearance part of the live lot: the facts it reads about a person, the hairs,
 * overlays and tabs it offers for them, what accepting a hair or a face changes, and the extra
 * Zoras built for the view and the pictures. Facts come from age data committed on the lot if
 * there is any, and otherwise from the person's character file; the other calls take those facts
 * or the person's id. Reading a character file can change the assets' current character, so many
 * tests end by checking that it was put back. Tests that loop over cases call SetUp again for
 * each, so that no case sees what the one before it left behind.
 */
#include "app/live_lot/lot_life.h"

#include "appearance_lot.h"
#include "diag/log.h"
#include "scene/zora/outfit_catalog.h"
#include "scene/zora/zora_look.h"
#include "sim/core/sim_object.h"
#include "support/captured_warnings.h"
#include "support/sample_install.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace app {
namespace {

using namespace wrn::test::appearance_lot;
using wrn::scene::AgeData;
using wrn::scene::CatalogPart;
using wrn::scene::HairSlots;
using wrn::scenegraph::Link;
using wrn::sim::SimObject;
using wrn::test::CatalogBuilder;

// The index in the person data where the worn outfit's category stands. The accepting test writes
// 5 there and finds it in the outfit change.
constexpr std::size_t kCategoryField = 8;
// The keys of the hair and face lists in the outfits of the age data.
constexpr std::uint32_t kHairList = 0x10001;
constexpr std::uint32_t kFaceList = 0x10002;
constexpr std::uint32_t kOwnHair = 4; // the third of a character file's own part sets: its hair
const wrn::test::TextValues kAdultFemale{{"age", "8"}, {"gender", "1"}, {"species", "1"}};

// Two missing links are the same, and a missing one never equals a present one. The has_value
// comparison comes first, so when a holds a link, b does too and both can be read.
bool sameLink(const std::optional<Link>& a, const std::optional<Link>& b) {
    return a.has_value() == b.has_value() && (!a || wrn::scene::sameKey(*a, *b));
}

// Compares the keys and then each list link by link, order included. Both calls to std::equal take
// both ends, so a missing outfit or a shorter list makes the two differ instead of being read past
// its end.
bool sameOutfits(const std::map<std::uint32_t, std::vector<Link>>& a,
                 const std::map<std::uint32_t, std::vector<Link>>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.first == y.first &&
               std::equal(x.second.begin(), x.second.end(), y.second.begin(), y.second.end(), wrn::scene::sameKey);
    });
}

// Reduces links to their instances for short comparisons, keeping order and duplicates. Type and
// group are dropped, so a test that cares about them uses sameLink instead.
std::vector<std::uint32_t> instancesOf(const std::vector<Link>& links) {
    std::vector<std::uint32_t> instances;
    for (const Link& link : links)
        instances.push_back(link.instance);
    return instances;
}

// The tone goes through catalogGuid, so the part holds it in the catalog's form however the test
// spells it.
CatalogPart hair(std::uint32_t instance, const std::string& tone) {
    CatalogPart part = adultPart(hairKey(instance));
    part.hairTone = wrn::scene::catalogGuid(tone);
    return part;
}

// An overlay that suits the same adult female as the hairs do. The product is fixed at 3, and the
// overlay row test expects that number back.
CatalogPart overlay(std::uint32_t instance, std::uint32_t subtype, std::uint32_t bin, const std::string& family) {
    CatalogPart part = adultPart(overlayKey(instance));
    part.subtype = subtype;
    part.bin = bin;
    part.family = wrn::scene::catalogGuid(family);
    part.product = 3;
    return part;
}

// Facts made by hand, for tests of what the catalog offers. There is no person, character file or
// worn hair behind them, so a result can depend on nothing but the catalog and these values.
LotLife::AppearanceHairs adultFacts() {
    LotLife::AppearanceHairs facts;
    facts.age = 8;
    facts.gender = 1;
    facts.species = 1;
    facts.ageData.properties = {{"age", "8"}, {"gender", "1"}};
    return facts;
}

// Adds catalogs and reading helpers to the lot with the appearance resources. A test chooses
// either useHairs or useOverlays: both replace the whole catalog and its bins, so the later call
// wins.
class Appearance : public AppearanceLotCase {
protected:
    void SetUp() override {
        // Some warnings are given once per site and remembered after that. Forgetting them lets
        // each test count its own, whatever ran before it.
        wrn::diag::forgetWarnedSites();
        AppearanceLotCase::SetUp();
    }
    // Four hairs in the hair bin: two of an adult female in tones one and two, a male's and a hidden one.
    void useHairs() {
        CatalogPart male = hair(0x43, kToneOne);
        male.gender = 2;
        CatalogPart hidden = hair(0x44, kToneOne);
        hidden.flags = 1;
        CatalogBuilder parts;
        // The view hair and the missing hair are catalog parts but get no bin entry below. They
        // can therefore be worn by key, yet don't turn up among the hairs offered.
        parts.add(hair(0x41, kToneOne)).add(hair(0x42, kToneTwo)).add(male).add(hidden).add(hair(kViewHair, kToneOne));
        parts.add(hair(kMissingHair, kToneOne));
        wrn::scene::CatalogBins bins;
        binAll(bins, kHairKind, {hairKey(0x41), hairKey(0x42), hairKey(0x43), hairKey(0x44)});
        useCatalog(parts, bins);
    }
    // Keys are collected in the order of the overlays, so the icon at a position belongs to the
    // overlay at the same position. Overlays past the end of the icon list get none.
    void useOverlays(const std::vector<CatalogPart>& overlays, const std::vector<std::optional<Link>>& icons = {}) {
        CatalogBuilder parts;
        std::vector<Link> keys;
        for (const CatalogPart& part : overlays) {
            parts.add(part);
            keys.push_back(part.key);
        }
        wrn::scene::CatalogBins bins;
        binAll(bins, kCosmeticKind, keys, icons);
        useCatalog(parts, bins);
    }
    AgeData fileAgeData(const std::filesystem::path& file) {
        // Reading age data can change the assets' current character. The two values are copied and
        // put back, so that expectCharacterKept judges the code under test and not this helper.
        const auto kept = std::pair{shared()->assets->characterGroup, shared()->assets->sceneCharacterGroup};
        // The result is read without a check, so the file has to be one with readable age data.
        AgeData data = *wrn::scene::characterAgeData(*shared()->assets, file);
        std::tie(shared()->assets->characterGroup, shared()->assets->sceneCharacterGroup) = kept;
        return data;
    }
    // Sorted, so tests don't depend on the order in which parts were added, and with duplicates
    // kept, since two parts may share a model. An index outside the scene fails the test and is
    // left out instead of being read.
    std::vector<std::string> partNames(const wrn::scene::Actor& actor) {
        std::vector<std::string> names;
        for (const wrn::scene::Actor::Skinned& part : actor.skinned) {
            EXPECT_LT(part.instance, scene.instances.size());
            if (part.instance < scene.instances.size()) names.push_back(scene.instances[part.instance].name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(Appearance, whatIsNoPersonWithAFileGivesTheDefaultFactsAndOnlyTheHairTab) {
    struct Case {
        const char* name;
        std::function<std::int16_t()> object;
    };
    const std::vector<Case> cases{
        {"no such object", [] { return std::int16_t{0}; }},
        {"an object that is no person", [this] { return firstOf(wrn::test::sample::kFridgeGuid); }},
        {"a person without a character file",
         [this] {
             // Zora 0 loses its file just before its id is handed over, in the live lot made for
             // this case.
             withoutFile(0);
             return zora(0);
         }},
    };
    for (const Case& c : cases) {
        SetUp();
        // Overlays of subtypes 2 and 5 would open tabs 2 and 3 for an adult. With them in the
        // catalog, a lone hair tab comes from the facts and not from a lack of anything to offer.
        useOverlays({overlay(0x61, 2, 0, ""), overlay(0x62, 5, 0, "")});
        const LotLife::AppearanceHairs facts = life->appearanceHairs(c.object());
        EXPECT_EQ(facts.species, 1u) << c.name;
        EXPECT_EQ(facts.age, 0u) << c.name;
        EXPECT_EQ(facts.gender, 0u) << c.name;
        EXPECT_TRUE(facts.hairs.empty()) << c.name;
        EXPECT_TRUE(std::none_of(facts.wornHairs.begin(), facts.wornHairs.end(), [](const std::optional<Link>& worn) {
            return worn.has_value();
        })) << c.name;
        EXPECT_TRUE(facts.characterFile.empty()) << c.name;
        EXPECT_EQ(facts.neighborId, 0) << c.name;
        // The braces set the first tab and leave the other seven false.
        EXPECT_EQ(life->appearanceTabs(facts), (std::array<bool, 8>{true})) << c.name;
        expectCharacterKept(c.name);
    }
}

TEST_F(Appearance, aZoraGivesItsFactsFromItsFileAndItsHairsInItsHairColour) {
    useHairs();
    wrn::test::TextValues properties{{"age", "8"}, {"gender", "1"}, {"species", "0"}, {"haircolor", kToneOne}};
    const std::filesystem::path file = ownFile(0, wrn::test::sampleZoraParts(), properties);
    const LotLife::AppearanceHairs facts = life->appearanceHairs(zora(0));
    expectCharacterKept("facts");
    EXPECT_EQ(facts.age, 8u);
    EXPECT_EQ(facts.gender, 1u);
    EXPECT_EQ(facts.species, 1u) << "species 0 reads 1";
    EXPECT_EQ(facts.hairColour, kToneOne);
    // 0x43 is left out for its gender and 0x44 for its flag, though both are in the bin.
    EXPECT_EQ(instancesOf(facts.hairs), (std::vector<std::uint32_t>{0x41, 0x42}))
        << "every hair of the age, gender and species, not only the hair colour's";
    // The worn hair is a part set of the character file itself, not of the catalog, hence the
    // group 0xFFFFFFFF and the number within the file. The other slots stay empty.
    EXPECT_TRUE(sameLink(facts.wornHairs[0], Link{wrn::test::charactertype::kPartSet, 0xFFFFFFFF, kOwnHair, 0}));
    for (std::size_t slot = 1; slot < facts.wornHairs.size(); ++slot)
        EXPECT_FALSE(facts.wornHairs[slot]) << slot;
    // The facts carry the file's age data along with the values read from it, so later calls can
    // build on it without asking the person again.
    EXPECT_EQ(facts.ageData.properties.at("haircolor"), kToneOne);
    EXPECT_EQ(facts.characterFile, file.string());
    EXPECT_EQ(facts.neighborId, neighborOf(0));
}

TEST_F(Appearance, theCommittedAgeDataWinsOverTheFile) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> properties;
        std::uint32_t age;
        std::uint32_t gender;
        std::uint32_t species;
    };
    const std::vector<Case> cases{
        {"gender 1 is 1", {{"age", "16"}, {"gender", "1"}, {"species", "1"}}, 16, 1, 1},
        {"another gender is 2", {{"age", "4"}, {"gender", "0"}, {"species", "4"}}, 4, 2, 4},
        {"gender 3 is 2, species 0 is 1", {{"age", "8"}, {"gender", "3"}, {"species", "0"}}, 8, 2, 1},
        {"nothing given", {}, 0, 2, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        AgeData committed;
        committed.properties = c.properties;
        committed.outfits[kHairList] = {hairKey(0x41)};
        // Committed age data is kept by neighbor id, not by object id. With an entry here, the
        // facts take age, gender, species and worn hair from it.
        life->agedLooks[neighborOf(0)] = committed;
        const LotLife::AppearanceHairs facts = life->appearanceHairs(zora(0));
        EXPECT_EQ(facts.age, c.age) << c.name;
        EXPECT_EQ(facts.gender, c.gender) << c.name;
        EXPECT_EQ(facts.species, c.species) << c.name;
        EXPECT_TRUE(sameLink(facts.wornHairs[0], hairKey(0x41))) << c.name;
        // The properties stay as they were written even where the fact was adjusted: the third
        // case keeps species "0" here while the fact reads 1.
        EXPECT_EQ(facts.ageData.properties, c.properties) << c.name;
        expectCharacterKept(c.name);
    }
}

TEST_F(Appearance, aFileThatCantBeReadOffersNoHairsOnceSaid) {
    useHairs();
    damagedFile(0);
    LotLife::AppearanceHairs facts;
    const std::string log = wrn::test::warned([&] {
        facts = life->appearanceHairs(zora(0));
        // The result isn't needed: the second call is there to show that the warning isn't
        // repeated.
        life->appearanceHairs(zora(0));
    });
    EXPECT_EQ(wrn::test::occurrences(log, "Change Appearance: a character file that can't be read offers no hairs: "),
              1u)
        << log;
    EXPECT_EQ(facts.species, 1u);
    EXPECT_TRUE(facts.hairs.empty());
    EXPECT_TRUE(facts.characterFile.empty());
    expectCharacterKept("a damaged file");
}

TEST_F(Appearance, hairsOfAToneAndTheHairTonesAndOutfitHairsTheCatalogGives) {
    useHairs();
    const LotLife::AppearanceHairs facts = adultFacts();
    // The last argument says whether the tone counts. With true, tone one gives 0x41 alone; with
    // false, the same tone gives the hairs of both tones.
    EXPECT_EQ(instancesOf(life->appearanceHairs(facts, kToneOne, true)), (std::vector<std::uint32_t>{0x41}));
    EXPECT_EQ(instancesOf(life->appearanceHairs(facts, "{00000002-0000-0000-0000-000000000000}", true)),
              (std::vector<std::uint32_t>{0x42}))
        << "the tone is compared in catalog form";
    EXPECT_EQ(instancesOf(life->appearanceHairs(facts, kToneOne, false)), (std::vector<std::uint32_t>{0x41, 0x42}));
    EXPECT_EQ(instancesOf(life->appearanceHairs(facts, "", false)), (std::vector<std::uint32_t>{0x41, 0x42}));

    EXPECT_EQ(life->hairTone(hairKey(0x42)), wrn::scene::catalogGuid(kToneTwo));
    // A key the catalog lacks gives an empty tone and no failure.
    EXPECT_EQ(life->hairTone(hairKey(0x99)), "");
    EXPECT_TRUE(sameLink(life->outfitHair(facts, hairKey(0x41), 1, kToneOne, false), hairKey(0x41)));
    EXPECT_FALSE(life->outfitHair(facts, hairKey(0x99), 1, kToneOne, false)) << "a hair the catalog lacks";
}

TEST_F(Appearance, eachTabIsOfferedForTheOverlaysOfItsKind) {
    struct Case {
        std::uint32_t subtype;
        std::uint32_t bin;
        std::optional<std::size_t> tab;
    };
    // A subtype other than 0 decides by itself, as 7 goes to tab 2 even in bin 3. Subtype 0 leaves
    // it to the bin: 1 is tab 6 and 2 is tab 7. The last three pairs belong to no tab.
    const std::vector<Case> cases{{2, 0, 2}, {6, 0, 2}, {7, 3, 2},  {5, 0, 3},  {4, 0, 4}, {1, 0, 5},
                                  {0, 1, 6}, {0, 2, 7}, {0, 0, {}}, {0, 3, {}}, {3, 0, {}}};
    for (const Case& c : cases) {
        SetUp();
        useOverlays({overlay(0x61, c.subtype, c.bin, "")});
        // The hair tab at index 0 is expected in every case, whatever the overlay is.
        std::array<bool, 8> expected{true};
        if (c.tab) expected[*c.tab] = true;
        EXPECT_EQ(life->appearanceTabs(adultFacts()), expected) << "subtype " << c.subtype << " bin " << c.bin;
    }
}

TEST_F(Appearance, anElderIsOfferedTheOverlaysOfTheGreyToneWhateverItsHairColour) {
    const std::string grey = "00000005-0000-0000-0000-000000000000";
    CatalogPart greyBrow = overlay(0x61, 2, 0, grey);
    // Ages are bits, so 8 | 16 suits an adult and an elder alike. The overlay's age then can't
    // explain why one is offered it and the other isn't.
    greyBrow.age = 8 | 16;
    useOverlays({greyBrow});
    LotLife::AppearanceHairs facts = adultFacts();
    facts.hairColour = kToneOne;
    EXPECT_FALSE(life->appearanceTabs(facts)[2]) << "an adult with hair of tone one";
    facts.age = 16;
    EXPECT_TRUE(life->appearanceTabs(facts)[2]) << "an elder with hair of tone one";
    // Back to an adult, now with grey hair: a matching hair colour opens the same tab without the
    // elder's exception.
    facts.age = 8;
    facts.hairColour = grey;
    EXPECT_TRUE(life->appearanceTabs(facts)[2]) << "an adult with grey hair";
}

TEST_F(Appearance, anOverlayRowOffersEachFamilyOnceWithItsProductAndItsBinKey) {
    const Link icon{0x856DDBAC, 7, 8, 9};
    // 0x61 and 0x62 share a family, so the row shows it once, with the icon of the first. 0x64 has
    // subtype 5, which isn't asked for.
    useOverlays({overlay(0x61, 2, 0, "00000021-0000-0000-0000-000000000000"),
                 overlay(0x62, 2, 0, "00000021-0000-0000-0000-000000000000"),
                 overlay(0x63, 6, 0, "00000022-0000-0000-0000-000000000000"),
                 overlay(0x64, 5, 0, "00000023-0000-0000-0000-000000000000"),
                 overlay(0x65, 2, 1, "00000024-0000-0000-0000-000000000000")},
                {icon, Link{0x856DDBAC, 1, 1, 1}});
    const std::string none = "00000000-0000-0000-0000-000000000000";
    const std::vector<LotLife::AppearanceOverlay> row = life->appearanceOverlays(adultFacts(), none, {2, 6}, {});
    // The families come in bin order. Those without an icon of their own have no key, and 0x65 is
    // here although it lies in bin 1, since an empty bin list rules nothing out.
    const std::vector<LotLife::AppearanceOverlay> expected{
        {wrn::scene::catalogGuid("00000021-0000-0000-0000-000000000000"), 3, icon},
        {wrn::scene::catalogGuid("00000022-0000-0000-0000-000000000000"), 3, std::nullopt},
        {wrn::scene::catalogGuid("00000024-0000-0000-0000-000000000000"), 3, std::nullopt}};
    ASSERT_EQ(row.size(), expected.size());
    for (std::size_t n = 0; n < row.size(); ++n) {
        EXPECT_EQ(row[n].family, expected[n].family) << n;
        EXPECT_EQ(row[n].product, expected[n].product) << n;
        EXPECT_TRUE(sameLink(row[n].key, expected[n].key)) << n;
    }
    // Asking for bin 1 leaves one of the three families, the one of 0x65.
    const std::vector<LotLife::AppearanceOverlay> inBin = life->appearanceOverlays(adultFacts(), "", {2, 6}, {1});
    ASSERT_EQ(inBin.size(), 1u);
    EXPECT_EQ(inBin[0].family, wrn::scene::catalogGuid("00000024-0000-0000-0000-000000000000"));
    EXPECT_TRUE(life->appearanceOverlays(adultFacts(), kToneOne, {2, 6}, {}).empty())
        << "a named tone keeps only the overlays of its family";
    ASSERT_EQ(life->appearanceOverlays(adultFacts(), "00000022-0000-0000-0000-000000000000", {2, 6}, {}).size(), 1u);
}

TEST_F(Appearance, theWornOverlaysAreThePickedFacesElseTheFamiliesOfTheLastFacePart) {
    const std::filesystem::path file = ownFile(0, facedParts(), kAdultFemale);
    LotLife::AppearanceHairs facts = life->appearanceHairs(zora(0));
    // The order is the one in which the face material lists its overlays. The first is written
    // there with braces and capitals, so both sides are compared in catalog form.
    EXPECT_EQ(life->appearanceWornOverlays(facts),
              (std::vector<std::string>{wrn::scene::catalogGuid(kWornFamilies[0]),
                                        wrn::scene::catalogGuid(kWornFamilies[1])}));
    expectCharacterKept("the file's face");

    // A picked face goes before the material's families, and its overlays come back in the order
    // they were picked, not sorted.
    life->pickedFaces[facts.neighborId] = {.faceMaterial = "picked", .overlays = {"b", "a"}};
    EXPECT_EQ(life->appearanceWornOverlays(facts), (std::vector<std::string>{"b", "a"}));
    life->pickedFaces.clear();

    // The file is still there and the picked face is gone, so the emptied list is the one thing
    // that can make the answer empty.
    LotLife::AppearanceHairs faceless = facts;
    faceless.ageData.outfits[kFaceList].clear();
    EXPECT_TRUE(life->appearanceWornOverlays(faceless).empty()) << "an empty face list";
    // The reverse case: the face list is kept and just the path is cleared, so the material has
    // nowhere to be read from.
    LotLife::AppearanceHairs fileless = facts;
    fileless.characterFile.clear();
    EXPECT_TRUE(life->appearanceWornOverlays(fileless).empty()) << "no file";
}

TEST_F(Appearance, acceptingTheHairsCommitsThemAndRedressesTheZoraEvenWhenUnchanged) {
    useHairs();
    SimObject& zora = zoraObject(0);
    // An outfit category chosen by the test, so that the pending change below can be traced back
    // to the person data.
    zora.ensurePersonData()[kCategoryField] = 5;
    const LotLife::AppearanceHairs facts = life->appearanceHairs(zora.id);
    // The hairs and the colour go back just as they were read. They must still be committed, and
    // the Zora must still be asked to dress again.
    life->wearAppearanceHairs(zora.id, facts.wornHairs, facts.hairColour);
    expectCharacterKept("unchanged hairs");
    EXPECT_TRUE(zora.outfitPending);
    EXPECT_EQ(zora.outfitChange.category, 5);
    EXPECT_FALSE(zora.outfitChange.sourceGuid);
    EXPECT_EQ(life->changedLookIds, (std::set<std::int16_t>{neighborOf(0)}));
    ASSERT_TRUE(life->agedLooks.contains(neighborOf(0)));
    // The lot held no committed age data for this neighbor before. Now it does, and its outfits
    // equal the file's list by list.
    EXPECT_TRUE(sameOutfits(life->agedLooks.at(neighborOf(0)).outfits, facts.ageData.outfits))
        << "the file's outfits, committed";
}

TEST_F(Appearance, aZoraWithAWorkingCopyGetsTheNewHairInBothCopies) {
    useHairs();
    const std::int16_t neighbor = neighborOf(0);
    const AgeData fromFile = fileAgeData(*life->simulation->characterFile(neighbor));
    // A person can have a working copy of its outfits beside the committed age data. It has to
    // exist before the hairs are accepted for the test to see both updated.
    life->workingOutfits[neighbor] = wrn::scene::workingCopy(fromFile);
    HairSlots picked{};
    picked[0] = hairKey(0x41);
    life->wearAppearanceHairs(zora(0), picked, kToneOne);
    // Both copies must end with the same single hair and colour. If one were missed, the old hair
    // would come back whenever the look was taken from that copy.
    for (const AgeData* data : {&life->agedLooks.at(neighbor), &life->workingOutfits.at(neighbor)}) {
        ASSERT_TRUE(data->outfits.contains(kHairList));
        EXPECT_EQ(instancesOf(data->outfits.at(kHairList)), (std::vector<std::uint32_t>{0x41}));
        EXPECT_EQ(data->properties.at("haircolor"), kToneOne);
    }
    EXPECT_TRUE(life->changedLookIds.contains(neighbor));
}

TEST_F(Appearance, hairsAndFacesOfWhatIsNoPersonWithAFileChangeNothing) {
    const std::int16_t fridge = firstOf(wrn::test::sample::kFridgeGuid);
    // Neither an object that is no person nor a person without a file may leave a trace, not even
    // an entry with nothing in it.
    life->wearAppearanceHairs(fridge, {}, kToneOne);
    life->wearAppearanceFace(fridge, {"a"});
    withoutFile(1);
    life->wearAppearanceHairs(zora(1), {}, kToneOne);
    life->wearAppearanceFace(zora(1), {"a"});
    EXPECT_TRUE(life->agedLooks.empty());
    EXPECT_TRUE(life->changedLookIds.empty());
    EXPECT_TRUE(life->pickedFaces.empty());
    EXPECT_FALSE(zoraObject(1).outfitPending);
}

TEST_F(Appearance, pickedOverlaysBecomeThePickedFaceWithoutMarkingTheLookChanged) {
    ownFile(0, facedParts(), kAdultFemale);
    // An earlier pick, to show that the new one replaces it whole, material and overlays together,
    // and adds nothing to it.
    life->pickedFaces[neighborOf(0)] = {.faceMaterial = "earlier", .overlays = {"x"}};
    life->wearAppearanceFace(zora(0), {"b", "a"});
    expectCharacterKept("a picked face");
    // The material is found through the face part's model, and its name is kept without the
    // "_txmt" ending.
    EXPECT_EQ(life->pickedFaces.at(neighborOf(0)), (LotLife::PickedFace{kFaceMaterial, {"b", "a"}}));
    // A picked face makes the Zora dress again but, unlike accepted hairs, doesn't add the
    // neighbor to the changed looks.
    EXPECT_TRUE(life->changedLookIds.empty());
    EXPECT_TRUE(zoraObject(0).outfitPending);
    EXPECT_FALSE(zoraObject(0).outfitChange.sourceGuid);
}

TEST_F(Appearance, aZoraWithoutAFacePartMaterialKeepsItsFace) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
    };
    const std::vector<Case> cases{
        {"an empty face list",
         [this] {
             ownFile(0, facedParts(), kAdultFemale);
             // The committed copy starts as the file's own data and loses just its face list. The
             // file still has a face with a material, so a fallback to it would show up as a
             // picked face.
             AgeData committed = fileAgeData(*life->simulation->characterFile(neighborOf(0)));
             committed.outfits[kFaceList].clear();
             life->agedLooks[neighborOf(0)] = committed;
         }},
        {"no face list",
         [this] {
             AgeData committed;
             committed.properties = {{"age", "8"}};
             // Here the list's key is absent altogether, which is a different path from a list
             // that is there but empty.
             life->agedLooks[neighborOf(0)] = committed;
         }},
        {"a face whose model names no face material", [] {}},
    };
    for (const Case& c : cases) {
        SetUp();
        // Must follow SetUp, since it writes into the live lot that SetUp has just made.
        c.setUp();
        life->wearAppearanceFace(zora(0), {"a"});
        EXPECT_TRUE(life->pickedFaces.empty()) << c.name;
        EXPECT_FALSE(zoraObject(0).outfitPending) << c.name;
        expectCharacterKept(c.name);
    }
}

TEST_F(Appearance, anUnreadableFileKeepsTheHairAndTheFaceWithAWarning) {
    damagedFile(0);
    HairSlots picked{};
    picked[0] = hairKey(0x41);
    // Both calls run under one capture because each has a message of its own, naming the Zora by
    // its object id.
    const std::string log = wrn::test::warned([&] {
        life->wearAppearanceHairs(zora(0), picked, kToneOne);
        life->wearAppearanceFace(zora(0), {"a"});
    });
    EXPECT_NE(log.find(fmt::format("Zora {} keeps its hair: its age data can't be read: ", zora(0))), std::string::npos)
        << log;
    EXPECT_NE(log.find(fmt::format("Zora {} keeps its face: its age data can't be read: ", zora(0))), std::string::npos)
        << log;
    // A failed read must leave no half-made change: no committed data, no changed look, no picked
    // face and no pending outfit.
    EXPECT_TRUE(life->agedLooks.empty());
    EXPECT_TRUE(life->changedLookIds.empty());
    EXPECT_TRUE(life->pickedFaces.empty());
    EXPECT_FALSE(zoraObject(0).outfitPending);
    expectCharacterKept("a damaged file");
}

TEST_F(Appearance, theZoraViewsZoraWearsThePickedHairInItsEverydayOutfitOutsideTheScenesActors) {
    useHairs();
    const LotLife::AppearanceHairs facts = life->appearanceHairs(zora(0));
    HairSlots picked{};
    picked[0] = hairKey(kViewHair);
    // Counted beforehand, as the view's Zora is handed back to the caller and must not join the
    // actors of the lot.
    const std::size_t actors = scene.actors.size();
    const std::optional<wrn::scene::Actor> view = life->addZoraViewZora(scene, facts, picked, {}, kToneOne);
    expectCharacterKept("the view");
    ASSERT_TRUE(view);
    EXPECT_EQ(scene.actors.size(), actors);
    // The face model appears twice, once as the face and once as the picked hair. The Zora's own
    // hair is gone from the list, so the pick replaced it.
    EXPECT_EQ(partNames(*view),
              (std::vector<std::string>{"view sample-zora-body", "view sample-zora-face", "view sample-zora-face"}))
        << "the picked hair is drawn with the sample face's model";
    // The view wears the picked hair while the facts passed in still hold the file's outfits, read
    // afresh here for comparison.
    EXPECT_TRUE(sameOutfits(facts.ageData.outfits, fileAgeData(facts.characterFile).outfits))
        << "the facts are left as they were";
    EXPECT_TRUE(life->agedLooks.empty());
    for (const wrn::scene::Actor::Skinned& part : view->skinned)
        EXPECT_EQ(scene.instances[part.instance].level, scene.groundLevel);
    EXPECT_TRUE(view->idle) << "it stands in the adult's view pose";
    EXPECT_EQ(view->world.m, wrn::scene::Transform{}.m);
    // The caller owns the view and has to take its instances out of the scene again.
    life->removePictureZora(scene, *view);

    // A face part with a face material takes the picked overlays; the view is built all the same.
    ownFile(1, facedParts(), kAdultFemale);
    // No hair is picked this time. The names below include the Zora's own hair, so empty slots
    // leave the worn hair in place.
    const std::optional<wrn::scene::Actor> faced =
        life->addZoraViewZora(scene, life->appearanceHairs(zora(1)), {}, {"a"}, kToneOne);
    ASSERT_TRUE(faced);
    const std::vector<std::string> names = partNames(*faced);
    EXPECT_NE(std::find(names.begin(), names.end(), "view sample-zora-body"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "view sample-zora-hair"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "view appearance-face"), names.end());
    expectCharacterKept("the faced view");
}

// The face the view's Zora wears is its own texture with the picked overlays laid over it.
TEST_F(Appearance, theZoraViewsFaceWearsThePickedOverlaysOverItsOwnTexture) {
    useOverlays({overlay(kPaintedOverlay, 0, 1, kPaintedFamily)});
    ownFile(1, facedParts(), kAdultFemale);
    const LotLife::AppearanceHairs facts = life->appearanceHairs(zora(1));
    // The middle pixel of the picture the view's face is drawn with.
    const auto faceColour = [&](const wrn::scene::Actor& view) -> std::optional<std::array<std::uint8_t, 3>> {
        // Follows the face from its instance through mesh, material and texture to the image. A
        // missing link on the way gives no colour, which the test reports as a face drawn without
        // a picture.
        for (const wrn::scene::Actor::Skinned& part : view.skinned) {
            const wrn::scene::Instance& instance = scene.instances.at(part.instance);
            if (instance.name != "view appearance-face" || instance.mesh < 0) continue;
            const wrn::scene::Mesh& mesh = scene.meshes.at(static_cast<std::size_t>(instance.mesh));
            if (mesh.primitives.empty() || mesh.primitives[0].material < 0) return std::nullopt;
            const int texture = scene.materials.at(static_cast<std::size_t>(mesh.primitives[0].material)).texture;
            if (texture < 0) return std::nullopt;
            const wrn::scene::Image& image = scene.images.at(static_cast<std::size_t>(texture));
            // Four bytes a pixel, row by row. In a picture of 4 by 4 the middle is row 2, column
            // 2: (2 * 4 + 2) * 4 = 40.
            const std::size_t at = (std::size_t{image.height / 2} * image.width + image.width / 2) * 4;
            return std::array<std::uint8_t, 3>{image.pixels.at(at), image.pixels.at(at + 1), image.pixels.at(at + 2)};
        }
        return std::nullopt;
    };
    struct Case {
        const char* name;
        std::vector<std::string> overlays;
        std::array<std::uint8_t, 3> colour;
    };
    // The expected bytes are the texture colours times 255: 0.8 gives 204 and 0.4 gives 102, while
    // the overlay's full blue gives 255. An overlay that isn't in the catalog must leave the face
    // as it is.
    const std::vector<Case> cases{
        {"no overlay picked", {}, {204, 102, 102}},
        {"the painted overlay", {kPaintedFamily}, {0, 0, 255}},
        {"an overlay the catalog lacks", {"0000000D-0000-0000-0000-000000000000"}, {204, 102, 102}}};
    for (const Case& c : cases) {
        const std::optional<wrn::scene::Actor> view = life->addZoraViewZora(scene, facts, {}, c.overlays, kToneOne);
        ASSERT_TRUE(view) << c.name;
        const std::optional<std::array<std::uint8_t, 3>> colour = faceColour(*view);
        ASSERT_TRUE(colour) << c.name << ": the face is drawn with a picture";
        // A difference of 2 a channel is allowed, so small rounding on the way through the texture
        // doesn't fail the test.
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR((*colour)[k], c.colour[k], 2) << c.name << ", channel " << k;
        // Each view is removed before the next is built, so faceColour can't be helped or misled
        // by parts of an earlier one.
        life->removePictureZora(scene, *view);
    }
    expectCharacterKept("the faces");
}

TEST_F(Appearance, previewLooksSayTheirProblemsOnceWithTheirPrefixes) {
    useHairs();
    const LotLife::AppearanceHairs facts = life->appearanceHairs(zora(0));
    HairSlots picked{};
    // A hair with a catalog part but no model, so every look built with it has a problem to
    // report.
    picked[0] = hairKey(kMissingHair);
    const std::string log = wrn::test::warned([&] {
        // Both looks are built twice, and each problem must be said once. Whether an actor comes
        // out is left open here, so it is removed if there is one.
        for (int twice = 0; twice < 2; ++twice) {
            if (const auto view = life->addZoraViewZora(scene, facts, picked, {}, kToneOne))
                life->removePictureZora(scene, *view);
            if (const auto head = life->addHairPictureZora(scene, 8, 1, hairKey(kMissingHair)))
                life->removePictureZora(scene, *head);
        }
    });
    EXPECT_EQ(wrn::test::occurrences(log, "Change Appearance: the Zora view's Zora: "), 1u) << log;
    EXPECT_EQ(wrn::test::occurrences(log, "Change Appearance: a hair picture's Zora: "), 1u) << log;
    expectCharacterKept("problems");
}

TEST_F(Appearance, aHairPictureWearsTheHairAndAKeyTheAssetsLackGivesNoActor) {
    useHairs();
    // Counted first, so that a refused picture can be shown to leave no instances behind in the
    // scene.
    const std::size_t instances = scene.instances.size();
    EXPECT_FALSE(life->addHairPictureZora(scene, 8, 1, hairKey(0x99)));
    EXPECT_EQ(scene.instances.size(), instances);
    const std::optional<wrn::scene::Actor> head = life->addHairPictureZora(scene, 8, 1, hairKey(kViewHair));
    ASSERT_TRUE(head);
    const std::vector<std::string> names = partNames(*head);
    // The hair is drawn with the sample face's model, so that name among the parts shows that the
    // hair is worn. Pictures use the prefix "picture" where the view uses "view".
    EXPECT_NE(std::find(names.begin(), names.end(), "picture sample-zora-face"), names.end());
    EXPECT_TRUE(head->idle) << "it stands in the adult's picture pose";
    expectCharacterKept("a hair picture");
}

TEST_F(Appearance, theDefaultFactsGiveNoViewZora) {
    const std::size_t instances = scene.instances.size();
    // Default facts have no character file and no age data, so there is nothing to build a Zora
    // from. The call has to decline without adding to the scene.
    EXPECT_FALSE(life->addZoraViewZora(scene, LotLife::AppearanceHairs{}, {}, {}, kToneOne));
    EXPECT_EQ(scene.instances.size(), instances);
    expectCharacterKept("the default facts");
}

} // namespace
} // namespace app
