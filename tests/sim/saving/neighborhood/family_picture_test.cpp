/*
 * Checks how arrangeFamilyPicture turns a household into slots, pose names and a camera, mostly by
 * comparing exact strings. Each test builds its input through chained Household calls, and
 * arrange() then passes the member list with two lookup callables to the function. The result
 * carries places, a camera and a missingRule. A non-empty missingRule does not mean an empty
 * picture, since many refused households still get places and a camera, so the tests check these
 * parts separately. Tests share no mutable state, and the order of add() calls matters because
 * places come back in that order.
 */
#include "sim/saving/neighborhood/family_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wrn::sim {
namespace {

// These numbers are the keys under which the ties callable is asked. If one stopped matching the
// number the arranger asks with, the lookup would return an empty list and the members would
// simply look unrelated, with no error to point at the cause.
constexpr famt::TieType kFirstParent = 0;
constexpr famt::TieType kSecondParent = 1;
constexpr famt::TieType kSpouse = 2;
constexpr famt::TieType kSibling = 3;
constexpr famt::TieType kChild = 4;

// Small tables of ties and relationships answered through the two callables.
struct Household {
    std::vector<FamilyPictureZora> members;
    // Keyed by member and tie kind, in one direction. Nothing adds the reverse tie, so a test can
    // describe one-sided or contradictory families.
    std::map<std::pair<std::int16_t, famt::TieType>, std::vector<std::int16_t>> ties;
    // Keyed by (from, to), so the feelings of each side are stored apart. An absent key and a key
    // with an empty vector are different inputs and lead to different poses.
    std::map<std::pair<std::int16_t, std::int16_t>, std::vector<int>> relationships;

    // The default guid 2 leaves remainder 2 when divided by 3, which for teens and children in a
    // group gives the plain pose named after the slot. Tests that want a gesture pass a guid with
    // remainder 0 or 1.
    Household& add(std::int16_t id, std::int16_t age, std::uint32_t guid = 2, std::int16_t gender = 0,
                   std::uint16_t species = 0) {
        // The aggregate's field order is id, guid, species, age, gender, which is not the
        // parameter order of add(). Several fields are integers, so swapping two of them could
        // still compile.
        members.push_back({id, guid, species, age, gender});
        return *this;
    }
    // Records the tie from both sides. Tests that need a one-way marriage write to ties directly
    // instead.
    Household& marry(std::int16_t a, std::int16_t b) {
        ties[{a, kSpouse}].push_back(b);
        ties[{b, kSpouse}].push_back(a);
        return *this;
    }
    // Records only the parent's child tie. The child's own parent ties stay empty, so a test that
    // depends on them has to fill kFirstParent or kSecondParent itself.
    Household& parentOf(std::int16_t parent, std::int16_t child) {
        ties[{parent, kChild}].push_back(child);
        return *this;
    }
    // Both callables capture this and read the maps at call time, so they must not outlive the
    // household or be kept after it is copied elsewhere. arrange() builds a fresh pair for each
    // call, which keeps copied households independent of their source.
    FamilyPictureFacts facts() const {
        return {[this](std::int16_t id, famt::TieType kind) {
                    const auto found = ties.find({id, kind});
                    return found == ties.end() ? std::vector<std::int16_t>{} : found->second;
                },
                [this](std::int16_t from, std::int16_t to) -> std::optional<std::vector<int>> {
                    const auto found = relationships.find({from, to});
                    if (found == relationships.end()) return std::nullopt;
                    return found->second;
                }};
    }
    FamilyPicture arrange() const { return arrangeFamilyPicture(members, facts()); }
};

// Each value lies well inside its age band. The edges of the bands are covered by the table of
// kinds below, for example 2 against 3, 15 against 16 and 18 against 19.
constexpr std::int16_t kAdultAge = 30;
constexpr std::int16_t kChildAge = 8;
constexpr std::int16_t kTeenAge = 17;
constexpr std::int16_t kElderAge = 60;

// Returns the first match, so with duplicate ids the later member cannot be reached this way and a
// test has to index places directly.
std::optional<FamilyPicturePlace> placeOf(const FamilyPicture& picture, std::int16_t id) {
    for (const FamilyPicturePlace& place : picture.places) {
        if (place.id == id) return place;
    }
    return std::nullopt;
}

// ASSERT_TRUE cannot be used in a function that returns a value, so a missing place is recorded as
// a non-fatal failure. The default place returned then lets the caller's comparison run without
// reading an empty optional.
FamilyPicturePlace requirePlace(const FamilyPicture& picture, std::int16_t id) {
    const auto place = placeOf(picture, id);
    EXPECT_TRUE(place.has_value()) << "no place for " << id;
    return place.value_or(FamilyPicturePlace{});
}

struct KindRow {
    const char* name;
    std::uint16_t species;
    std::int16_t age;
    std::uint32_t guid;
    std::string pose; // empty: the member gets no place
    // Ignored when pose is empty, because there is then no place to compare it with.
    std::int32_t slot;
    std::string missingRule;
};

// One member alone shows its kind through its slot queue and its pose's letter.
TEST(FamilyPicture, givesEachSpeciesAndAgeItsKind) {
    // The guid is chosen to make the kind visible. At 16 with guid 1 the teen gesture appears,
    // while at 19 the same guid gives an adult pose. An 18-year-old with guid 2 gets an adult pose
    // name too, so that row alone would not tell the two kinds apart.
    const std::vector<KindRow> rows{
        {"adult19", 0, 19, 0, "a-solo-male-portraitPose-slot02_anim", 2, ""},
        {"adult50", 0, 50, 0, "a-solo-male-portraitPose-slot02_anim", 2, ""},
        {"teenIsKindThree", 0, 16, 1, "t-solo-portraitPose-armsCrossedCool_anim", 2, ""},
        {"teen18", 0, 18, 2, "a-solo-male-portraitPose-slot04_anim", 2, ""},
        {"adultNotTeen", 0, 19, 1, "a-solo-male-portraitPose-slot03_anim", 2, ""},
        {"elder", 0, 51, 0, "a-solo-male-portraitPose-slot02_anim", 2, ""},
        {"child3", 0, 3, 2, "c-solo-portraitPose-slot04_anim", 7, ""},
        {"child15", 0, 15, 1, "c-solo-portraitPose-handsInAir_anim", 7, ""},
        {"toddler", 0, 2, 2, "p-solo-portraitPose-slot04_anim", 7, ""},
        {"babyHasNoQueue", 0, 1, 2, "", 0, "a Zora whose slot queue is empty"},
        {"dog", 1, 19, 0, "d-solo-portraitPose-slot07_anim", 7, "camera H, which no game package holds"},
        {"oldDog", 1, 51, 0, "d-solo-portraitPose-slot07_anim", 7, "camera H, which no game package holds"},
        {"puppy", 1, 18, 0, "w-solo-portraitPose-slot07_anim", 7, "camera H, which no game package holds"},
        {"species2", 2, 50, 0, "l-solo-portraitPose-slot07_anim", 7, "camera H, which no game package holds"},
        {"oldSpecies2", 2, 70, 0, "l-solo-portraitPose-slot07_anim", 7, "camera H, which no game package holds"},
        {"youngSpecies2", 2, 5, 0, "w-solo-portraitPose-slot07_anim", 7, "camera H, which no game package holds"},
        {"cat", 3, 30, 0, "f-solo-portraitPose-slot07_anim", 7, "camera H, which no game package holds"},
        {"oldCat", 3, 60, 0, "f-solo-portraitPose-slot07_anim", 7, "camera H, which no game package holds"},
        {"kitten", 3, 18, 0, "k-solo-portraitPose-slot07_anim", 7, "camera H, which no game package holds"},
        // Kind 0, so no pet slot is set aside, yet a pet where species is tested: the pet queue is empty.
        {"species4", 4, 30, 0, "", 0, "a Zora whose slot queue is empty"},
    };
    for (const KindRow& row : rows) {
        SCOPED_TRACE(row.name);
        Household household;
        household.add(1, row.age, row.guid, 0, row.species);
        const FamilyPicture picture = household.arrange();
        EXPECT_EQ(picture.missingRule, row.missingRule);
        if (row.pose.empty()) {
            EXPECT_TRUE(picture.places.empty());
            // A member without a place still counts towards the camera, so a household of one
            // stays on camera A.
            EXPECT_EQ(picture.camera, "A");
        } else {
            // A fatal check, because the next line reads places[0] and would be out of range on an
            // empty list.
            ASSERT_EQ(picture.places.size(), 1U);
            EXPECT_EQ(picture.places[0], (FamilyPicturePlace{1, row.slot, row.pose}));
        }
    }
}

TEST(FamilyPicture, refusesAnEmptyOrOversizedHouseholdAndNothingMore) {
    Household big;
    // One above the limit: 65 members are refused, and the check after pop_back() shows that 64
    // are not refused for their number.
    for (std::int16_t id = 1; id <= 65; ++id)
        big.add(id, kAdultAge);
    // The braces copy both households, so shrinking big after the loop does not affect what was
    // tested here.
    for (const Household& household : {Household{}, big}) {
        const FamilyPicture picture = household.arrange();
        EXPECT_EQ(picture.camera, "");
        EXPECT_TRUE(picture.places.empty());
        EXPECT_EQ(picture.missingRule, "an empty or oversized household");
    }
    big.members.pop_back();
    // Only the size refusal is ruled out. So many adults run out of slots and are refused for
    // another reason.
    EXPECT_NE(big.arrange().missingRule, "an empty or oversized household");
}

TEST(FamilyPicture, placesALoneAdultOnSlotTwoWithAPoseNumberOfItsSlotClass) {
    struct Row {
        std::uint32_t guid;
        std::int16_t gender;
        std::string pose;
    };
    // The expected numbers fit (guid + 1) % 10 + 1 in 32-bit arithmetic, moved on until the number
    // is in the right class. Guid 0 gives 2. Guid 4 gives 6, which is passed over for 7. Guid 6
    // gives 8, and the search runs past 10 and starts again at 1.
    const std::vector<Row> rows{
        {0, 0, "a-solo-male-portraitPose-slot02_anim"},           {0, 1, "a-solo-female-portraitPose-slot02_anim"},
        {4, 0, "a-solo-male-portraitPose-slot07_anim"},           // 6 is of the other class
        {6, 0, "a-solo-male-portraitPose-slot01_anim"},           // 8, 9 and 10 are of the other class
        {0xFFFFFFFFU, 0, "a-solo-male-portraitPose-slot01_anim"}, // the sum wraps to 0
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.guid);
        Household household;
        household.add(1, kAdultAge, row.guid, row.gender);
        const FamilyPicture picture = household.arrange();
        EXPECT_EQ(picture.camera, "A");
        EXPECT_EQ(picture.missingRule, "");
        EXPECT_EQ(picture.places, (std::vector<FamilyPicturePlace>{{1, 2, row.pose}}));
    }
}

struct CoupleRow {
    const char* name;
    std::uint32_t guid;
    // What the first member feels for the second; nullopt means that no entry is stored at all.
    std::optional<std::vector<int>> aToB;
    std::optional<std::vector<int>> bToA;
    std::int16_t genderA;
    std::string poseA;
    std::string poseB;
};

TEST(FamilyPicture, posesACoupleSideBySideFromGuidAndWarmth) {
    // The two lists differ only in their second number, so that is the one that decides warmth
    // here: 2 is warm and 1 is cold. A list too short to have a second number, such as {50} or {},
    // counts as cold as well.
    const std::vector<int> warm{50, 2};
    const std::vector<int> cool{50, 1};
    // With both warm, the first member's guid modulo 3 picks the gesture: 7 leaves 1 and kisses, 6
    // leaves 0 and makes bunny ears, 5 leaves 2 and puts an arm behind the back. If just one is
    // cold the pair splits into solo poses, and if both are cold they keep a joint pose in its
    // disgruntled form. A missing relationship on one side keeps the normal joint pose even though
    // the other side is cold.
    const std::vector<CoupleRow> rows{
        {"kissCheek", 7, warm, warm, 0, "a2a-couple-zoraA-portraitPose-kissCheek_anim",
         "a2a-couple-zoraB-portraitPose-kissCheek_anim"},
        {"bunnyEars", 6, warm, warm, 0, "a2a-couple-zoraA-portraitPose-bunnyEars_anim",
         "a2a-couple-zoraB-portraitPose-bunnyEars_anim"},
        {"remainderTwo", 5, warm, warm, 0, "a2a-couple-zoraA-portraitPose-armBehindBack_anim",
         "a2a-couple-zoraB-portraitPose-armBehindBack_anim"},
        {"bothCold", 5, cool, std::vector<int>{}, 0, "a2a-couple-zoraA-portraitPoseDisgruntled-armBehindBack_anim",
         "a2a-couple-zoraB-portraitPoseDisgruntled-armBehindBack_anim"},
        {"onlyBCold", 7, warm, cool, 1, "a-solo-female-portraitPose-slot02_anim",
         "a-solo-portraitPoseDisgruntled-slot03_anim"},
        {"onlyACold", 7, std::vector<int>{50}, warm, 0, "a-solo-portraitPoseDisgruntled-slot02_anim",
         "a-solo-female-portraitPose-slot03_anim"},
        {"oneRelationshipMissing", 5, std::nullopt, cool, 0, "a2a-couple-zoraA-portraitPose-armBehindBack_anim",
         "a2a-couple-zoraB-portraitPose-armBehindBack_anim"},
    };
    for (const CoupleRow& row : rows) {
        SCOPED_TRACE(row.name);
        Household household;
        // The second member has guid 0, which would mean bunny ears, so the kissCheek rows also
        // prove that the first member's guid decides.
        household.add(1, kAdultAge, row.guid, row.genderA).add(2, kAdultAge, 0, 1).marry(1, 2);
        if (row.aToB) household.relationships[{1, 2}] = *row.aToB;
        if (row.bToA) household.relationships[{2, 1}] = *row.bToA;
        const FamilyPicture picture = household.arrange();
        EXPECT_EQ(picture.missingRule, "");
        EXPECT_EQ(picture.places, (std::vector<FamilyPicturePlace>{{1, 2, row.poseA}, {2, 3, row.poseB}}));
    }
}

// All four couples get guid 5, so the differing gestures can only come from the slots. The third
// couple lands on 7 and 8 and the fourth on 5 and 6, so pairs are not handed out in rising slot
// order.
TEST(FamilyPicture, givesSeveralCouplesTheirPairsAndGesturesByTheFirstSlot) {
    Household household;
    for (std::int16_t id = 1; id <= 8; id += 2) {
        household.add(id, kAdultAge, 5).add(static_cast<std::int16_t>(id + 1), kAdultAge, 0, 1);
        household.marry(id, static_cast<std::int16_t>(id + 1));
    }
    const FamilyPicture picture = household.arrange();
    EXPECT_EQ(picture.missingRule, "");
    EXPECT_EQ(picture.camera, "D");
    const std::vector<FamilyPicturePlace> expected{
        {1, 1, "a2a-couple-zoraA-portraitPose-armBehindBack_anim"},
        {2, 2, "a2a-couple-zoraB-portraitPose-armBehindBack_anim"},
        {3, 3, "a2a-couple-zoraA-portraitPose-armOnShoulder_anim"},
        {4, 4, "a2a-couple-zoraB-portraitPose-armOnShoulder_anim"},
        {5, 7, "a2a-couple-zoraA-portraitPose-kneelingSquatBeside_anim"},
        {6, 8, "a2a-couple-zoraB-portraitPose-kneelingSquatBeside_anim"},
        {7, 5, "a2a-couple-zoraA-portraitPose-kneelingArmOnShoulder_anim"},
        {8, 6, "a2a-couple-zoraB-portraitPose-kneelingArmOnShoulder_anim"},
    };
    EXPECT_EQ(picture.places, expected);

    // A baby of the first couple is held on its pair's slots; nine members want camera G.
    Household withBaby = household;
    // Only member 1 is tied to the baby, yet the baby is expected on slot 2 beside the partner,
    // and the holding pose replaces the couple's own gesture.
    withBaby.add(9, 0).parentOf(1, 9);
    const FamilyPicture nine = withBaby.arrange();
    EXPECT_EQ(nine.camera, "G");
    EXPECT_EQ(nine.missingRule, "camera G, which no game package holds");
    EXPECT_EQ(requirePlace(nine, 1).pose, "a2a-couple-zoraA-portraitPose-coupleHoldingBaby_anim");
    EXPECT_EQ(requirePlace(nine, 9),
              (FamilyPicturePlace{9, 2, "b2a-couple-zoraB-portraitPose-coupleHoldingBaby_anim"}));

    // Above slot 3 a kissing GUID no longer kisses.
    household.members[4].guid = 7;
    EXPECT_EQ(requirePlace(household.arrange(), 5).pose, "a2a-couple-zoraA-portraitPose-kneelingSquatBeside_anim");
}

TEST(FamilyPicture, letsParentsHoldTheirBabies) {
    Household one;
    // Guid 7 would make this couple kiss, so the expected poses also show that holding a baby
    // comes before the gesture.
    one.add(1, kAdultAge, 7).add(2, kAdultAge).add(3, 0).marry(1, 2).parentOf(1, 3).parentOf(2, 3);
    const FamilyPicture held = one.arrange();
    EXPECT_EQ(held.missingRule, "");
    EXPECT_EQ(held.places, (std::vector<FamilyPicturePlace>{
                               {1, 2, "a2a-couple-zoraA-portraitPose-coupleHoldingBaby_anim"},
                               {2, 3, "a2b-couple-zoraB-portraitPose-coupleHoldingBaby_anim"},
                               {3, 3, "b2a-couple-zoraB-portraitPose-coupleHoldingBaby_anim"},
                           }));

    Household two = one;
    // The second baby is tied to one parent only, and still each adult of the couple holds one:
    // baby 3 shares slot 2 and baby 4 shares slot 3.
    two.add(4, 1).parentOf(1, 4);
    const FamilyPicture twins = two.arrange();
    EXPECT_EQ(twins.missingRule, "");
    EXPECT_EQ(twins.places, (std::vector<FamilyPicturePlace>{
                                {1, 2, "A2b-portraitPose-holdLeftArm_anim"},
                                {2, 3, "A2b-portraitPose-holdRightArm_anim"},
                                {3, 2, "b2a-portraitPose-holdLeftArm_anim"},
                                {4, 3, "b2a-portraitPose-holdRightArm_anim"},
                            }));

    Household three = two;
    three.add(5, 1).parentOf(1, 5);
    // A couple has room for two babies, one each, so the third would need somebody to hold two.
    EXPECT_EQ(three.arrange().missingRule, "one Zora holding two babies");

    Household lone;
    lone.add(1, kAdultAge).add(3, 0).parentOf(1, 3);
    EXPECT_EQ(lone.arrange().places, (std::vector<FamilyPicturePlace>{
                                         {1, 2, "A2b-portraitPose-holdLeftArm_anim"},
                                         {3, 2, "b2a-portraitPose-holdLeftArm_anim"},
                                     }));
    // Without a partner the limit is reached one baby earlier.
    lone.add(4, 1).parentOf(1, 4);
    EXPECT_EQ(lone.arrange().missingRule, "one Zora holding two babies");
}

TEST(FamilyPicture, letsAGrownUpWithoutASlotHoldEachToddler) {
    Household lone;
    lone.add(1, kAdultAge).add(2, 2).parentOf(1, 2);
    EXPECT_EQ(lone.arrange().places, (std::vector<FamilyPicturePlace>{
                                         {1, 2, "a2p-portraitPose-holdInArms_anim"},
                                         {2, 2, "p2a-portraitPose-holdInArms_anim"},
                                     }));

    // The couple's adults have slots already, so the elder holds before the teen.
    Household family;
    // The toddler is tied to member 1, but that couple already stands on slots 2 and 3. The
    // grandparent, member 4, therefore takes slot 1 with the toddler, and the teen moves on to
    // slot 4.
    family.add(1, kAdultAge, 7).add(2, kAdultAge).add(3, kTeenAge, 2).add(4, kElderAge).add(5, 2);
    family.marry(1, 2).parentOf(4, 1).parentOf(1, 3).parentOf(1, 5);
    const FamilyPicture picture = family.arrange();
    EXPECT_EQ(picture.missingRule, "");
    EXPECT_EQ(requirePlace(picture, 4), (FamilyPicturePlace{4, 1, "a2p-portraitPose-holdInArms_anim"}));
    EXPECT_EQ(requirePlace(picture, 5), (FamilyPicturePlace{5, 1, "p2a-portraitPose-holdInArms_anim"}));
    EXPECT_EQ(requirePlace(picture, 3), (FamilyPicturePlace{3, 4, "a-solo-male-portraitPose-slot04_anim"}));
    EXPECT_EQ(picture.camera, "F");

    // Index 3 is the member with id 4. Once no elder is left, the teen with id 3 comes first in
    // order and takes over both slot 1 and the toddler.
    family.members[3].age = kTeenAge; // two teens: the first without a slot holds
    const FamilyPicture teens = family.arrange();
    EXPECT_EQ(requirePlace(teens, 3), (FamilyPicturePlace{3, 1, "a2p-portraitPose-holdInArms_anim"}));
    EXPECT_EQ(requirePlace(teens, 5).slot, 1);
}

TEST(FamilyPicture, runsOutOfSlotsAndKeepsTheFirstRefusal) {
    Household couples;
    for (std::int16_t id = 1; id <= 10; id += 2) {
        couples.add(id, kAdultAge).add(static_cast<std::int16_t>(id + 1), kAdultAge);
        couples.marry(id, static_cast<std::int16_t>(id + 1));
    }
    const FamilyPicture five = couples.arrange();
    EXPECT_EQ(five.missingRule, "more than four couples");
    // This refusal comes with no places at all, unlike the slot shortages below, which keep the
    // places already given.
    EXPECT_TRUE(five.places.empty());

    Household nine;
    for (std::int16_t id = 1; id <= 9; ++id)
        nine.add(id, id == 9 ? kElderAge : kAdultAge);
    const FamilyPicture grownUps = nine.arrange();
    EXPECT_EQ(grownUps.missingRule, "a Zora whose slot queue is empty");
    // Camera G has a refusal of its own, as the nine-member household above shows. The slot
    // shortage is reported here instead, because the first refusal is the one kept.
    EXPECT_EQ(grownUps.camera, "G");
    std::vector<std::int32_t> slots;
    for (const FamilyPicturePlace& place : grownUps.places)
        slots.push_back(place.slot);
    // Places follow input order and the ids rise, so this list is the order in which grown-ups
    // without ties are given slots. The teen test relies on it: after four adults the next slot is
    // 5, and after seven it is 7.
    EXPECT_EQ(slots, (std::vector<std::int32_t>{2, 3, 1, 4, 5, 6, 8, 7}));
    EXPECT_FALSE(placeOf(grownUps, 9));

    // The adult keeps slot 2, so eight children meet seven candidates.
    Household children;
    children.add(1, kAdultAge);
    // The last one is a toddler with no tie to the adult, so nobody holds it and it competes for a
    // slot like the children.
    for (std::int16_t id = 2; id <= 9; ++id)
        children.add(id, id == 9 ? 2 : kChildAge);
    const FamilyPicture crowded = children.arrange();
    EXPECT_EQ(crowded.missingRule, "a child or toddler with every candidate slot taken");
    // The adult and seven children; the refused toddler is left out while the others stay.
    EXPECT_EQ(crowded.places.size(), 8U);
}

TEST(FamilyPicture, leavesTheSixthPetOnSlotTenOutOfThePlaces) {
    Household pets;
    for (std::int16_t id = 1; id <= 6; ++id)
        pets.add(id, kAdultAge, 0, 0, 1);
    const FamilyPicture picture = pets.arrange();
    EXPECT_EQ(picture.camera, "H");
    EXPECT_EQ(picture.missingRule, "camera H, which no game package holds");
    // Five places for six pets, and the missing one raises no refusal of its own: missingRule
    // still names only the camera.
    const std::vector<FamilyPicturePlace> expected{
        {1, 7, "d-solo-portraitPose-slot07_anim"}, {2, 6, "d-solo-portraitPose-slot06_anim"},
        {3, 8, "d-solo-portraitPose-slot08_anim"}, {4, 5, "d-solo-portraitPose-slot05_anim"},
        {5, 9, "d-solo-portraitPose-slot09_anim"},
    };
    EXPECT_EQ(picture.places, expected);

    // A cat after six dogs finds nothing left, so these species draw on the same queue and it is
    // used up after six.
    pets.add(7, kAdultAge, 0, 0, 3);
    EXPECT_EQ(pets.arrange().missingRule, "a Zora whose slot queue is empty");
}

struct TeenRow {
    const char* name;
    int adultsBefore; // grown-ups sorted before the teen: 4 puts it on slot 5, 7 on slot 7
    std::uint32_t guid;
    std::vector<std::int16_t> firstParents;
    std::optional<std::vector<int>> toParent; // the teen's relationship to adult 1
    std::int32_t slot;
    std::string pose;
};

TEST(FamilyPicture, posesTeensByTheirParentAndGuid) {
    // Here the first number of the relationship decides, not the second as with couples: {0, 99}
    // is low and {1} is not. An empty list is also low, whereas a missing relationship is not. A
    // low value overrides the guid. Otherwise remainder 1 crosses the arms and 0 points to the
    // front, except on slot 7, where 0 falls back to the slot's own pose.
    const std::vector<TeenRow> rows{
        {"emptyRelationship", 4, 1, {1}, std::vector<int>{}, 5, "t-solo-portraitPoseDisgruntled-slot05_anim"},
        {"lowRelationship", 4, 1, {1}, std::vector<int>{0, 99}, 5, "t-solo-portraitPoseDisgruntled-slot05_anim"},
        {"secondParentKind", 4, 0, {50}, std::vector<int>{-3}, 5, "t-solo-portraitPoseDisgruntled-slot05_anim"},
        {"noRelationship", 4, 1, {1}, std::nullopt, 5, "t-solo-portraitPose-armsCrossedCool_anim"},
        {"armsCrossed", 4, 1, {1}, std::vector<int>{1}, 5, "t-solo-portraitPose-armsCrossedCool_anim"},
        {"pointFront", 4, 0, {1}, std::vector<int>{1}, 5, "t-solo-portraitPose-pointFront_anim"},
        {"remainderTwo", 4, 2, {1}, std::vector<int>{1}, 5, "a-solo-male-portraitPose-slot05_anim"},
        {"armsCrossedOnSeven", 7, 1, {1}, std::vector<int>{1}, 7, "t-solo-portraitPose-armsCrossedCool_anim"},
        {"noPointOnSeven", 7, 0, {1}, std::vector<int>{1}, 7, "a-solo-male-portraitPose-slot07_anim"},
    };
    for (const TeenRow& row : rows) {
        SCOPED_TRACE(row.name);
        Household household;
        for (std::int16_t id = 1; id <= row.adultsBefore; ++id)
            household.add(id, kAdultAge);
        // Id 100 sorts behind the adults, whose ids start at 1, so the adults take their slots
        // first.
        household.add(100, kTeenAge, row.guid);
        household.ties[{100, kFirstParent}] = row.firstParents;
        // In the secondParentKind row the first parent is 50, who is not in the household, so the
        // low value can only be found through this tie.
        household.ties[{100, kSecondParent}] = {1};
        if (row.toParent) household.relationships[{100, 1}] = *row.toParent;
        EXPECT_EQ(requirePlace(household.arrange(), 100), (FamilyPicturePlace{100, row.slot, row.pose}));
    }
}

TEST(FamilyPicture, posesChildrenByGuidExceptOnSlotFour) {
    struct Row {
        int children;
        std::uint32_t guid; // of the last child
        std::int32_t slot;
        std::string pose;
    };
    // Guid remainder 1 raises the hands, 0 puts them on the head and 2 uses the slot's pose. Slot
    // 4 gives the same pose for guids 1 and 0, and slot 5 shows that gestures return after it.
    const std::vector<Row> rows{
        {1, 1, 7, "c-solo-portraitPose-handsInAir_anim"},  {1, 0, 7, "c-solo-portraitPose-handsOnHead_anim"},
        {1, 2, 7, "c-solo-portraitPose-slot07_anim"},      {2, 1, 8, "c-solo-portraitPose-slot08_anim"},
        {4, 1, 4, "c-solo-portraitPose-slot04_anim"},      {4, 0, 4, "c-solo-portraitPose-slot04_anim"},
        {5, 0, 5, "c-solo-portraitPose-handsOnHead_anim"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.children << " children, GUID " << row.guid);
        Household household;
        household.add(1, kAdultAge);
        for (int i = 1; i <= row.children; ++i) {
            // The other children get guid 2, and only the last one, whose place is checked,
            // carries the row's guid.
            household.add(static_cast<std::int16_t>(1 + i), kChildAge, i == row.children ? row.guid : 2);
        }
        const FamilyPicture picture = household.arrange();
        EXPECT_EQ(picture.camera, "F");
        EXPECT_EQ(requirePlace(picture, static_cast<std::int16_t>(1 + row.children)),
                  (FamilyPicturePlace{static_cast<std::int16_t>(1 + row.children), row.slot, row.pose}));
    }
}

TEST(FamilyPicture, sortsMembersStablyByBucketAndRefusesASharedBucket) {
    Household household;
    // The bucket is the id as an unsigned 16-bit number modulo 193, so 198 falls into 5 together
    // with id 5, while 10 keeps its own bucket.
    household.add(10, kAdultAge).add(198, kAdultAge).add(5, kAdultAge);
    const FamilyPicture picture = household.arrange();
    EXPECT_EQ(picture.missingRule, "two household members share a bucket of the per-Zora table");
    // Sorted: 198 and 5 (bucket 5, input order kept), then 10.
    EXPECT_EQ(requirePlace(picture, 198).slot, 2);
    EXPECT_EQ(requirePlace(picture, 5).slot, 3);
    EXPECT_EQ(requirePlace(picture, 10).slot, 1);
    EXPECT_EQ(picture.places[0].id, 10); // places keep the input order

    // 65348 is 338 * 193 + 114. Taking the remainder of the signed value would not give this
    // bucket, so the conversion to unsigned has to come first.
    Household negative; // -188 is 65348 as unsigned, bucket 114, which 114 shares
    negative.add(-188, kAdultAge).add(114, kAdultAge);
    EXPECT_EQ(negative.arrange().missingRule, "two household members share a bucket of the per-Zora table");
}

TEST(FamilyPicture, picksTheCameraFromTheHouseholdsMakeUp) {
    struct Row {
        int adults;
        int children;
        int pets;
        std::string camera;
        std::string missingRule;
    };
    // Head count alone does not decide: five adults get C, three adults with two children get F,
    // and five adults with one child get D. In the row with four adults and five children, the
    // adults take 2, 3, 1 and 4, which leaves room for four children, and the fifth is refused.
    const std::vector<Row> rows{
        {1, 0, 0, "A", ""},
        {4, 0, 0, "B", ""},
        {5, 0, 0, "C", ""},
        {3, 2, 0, "F", ""},
        {5, 1, 0, "D", ""},
        {7, 0, 0, "D", ""},
        {4, 4, 0, "F", ""},
        {4, 5, 0, "G", "a child or toddler with every candidate slot taken"},
        {11, 0, 0, "D", "a Zora whose slot queue is empty"},
        {2, 0, 1, "D", "a household with pets, whose camera choice is not known yet"},
        {0, 0, 2, "H", "camera H, which no game package holds"},
        {6, 0, 5, "D", "a Zora whose slot queue is empty"}, // eleven members need no pet camera
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.adults << " adults, " << row.children << " children, " << row.pets
                                        << " pets");
        Household household;
        // Ids rise from 1 across all three groups, so no two members share a bucket and that
        // refusal cannot hide the one a row expects.
        std::int16_t id = 1;
        for (int i = 0; i < row.adults; ++i)
            household.add(id++, kAdultAge);
        for (int i = 0; i < row.children; ++i)
            household.add(id++, kChildAge);
        for (int i = 0; i < row.pets; ++i)
            household.add(id++, kAdultAge, 0, 0, 1);
        const FamilyPicture picture = household.arrange();
        EXPECT_EQ(picture.camera, row.camera);
        EXPECT_EQ(picture.missingRule, row.missingRule);
    }
}

// Meant for households whose exact picture is not the point. It checks that two runs agree and
// that places stay within slots 1 to 9. A non-empty camera also shows that the household was not
// turned away for its size.
void expectSoundAndRepeatable(const Household& household) {
    const FamilyPicture first = household.arrange();
    const FamilyPicture second = household.arrange();
    EXPECT_EQ(first.camera, second.camera);
    EXPECT_EQ(first.places, second.places);
    EXPECT_EQ(first.missingRule, second.missingRule);
    EXPECT_FALSE(first.camera.empty());
    for (const FamilyPicturePlace& place : first.places) {
        EXPECT_GE(place.slot, 1);
        EXPECT_LE(place.slot, 9);
        EXPECT_FALSE(place.pose.empty());
    }
}

TEST(FamilyPicture, survivesBadFactsAndGivesTheSameResultTwice) {
    Household absent; // ties to ids outside the household and to the member itself
    absent.add(1, kAdultAge).add(2, 2).add(3, 0);
    absent.ties[{1, kSpouse}] = {1, 77};
    absent.ties[{1, kChild}] = {1, 99, 2, 3};
    absent.ties[{2, kFirstParent}] = {2};
    absent.ties[{3, kSibling}] = {3, 88};
    expectSoundAndRepeatable(absent);
    // Member 1 is listed as its own spouse and child and the toddler as its own parent, yet the
    // toddler must still get a place.
    EXPECT_TRUE(placeOf(absent.arrange(), 2));

    Household cycle; // spouses and siblings tied round in a ring
    cycle.add(1, kAdultAge).add(2, kAdultAge).add(3, kTeenAge).add(4, kChildAge).add(5, 0);
    // The marriages run one way, 1 to 2 to 3 and back to 1, so following them without a stop would
    // never end. That the test finishes is part of what it proves.
    cycle.ties[{1, kSpouse}] = {2};
    cycle.ties[{2, kSpouse}] = {3};
    cycle.ties[{3, kSpouse}] = {1};
    cycle.ties[{3, kSibling}] = {4};
    cycle.ties[{4, kSibling}] = {5};
    cycle.ties[{5, kSibling}] = {3, 4};
    cycle.ties[{4, kChild}] = {1};
    cycle.ties[{3, kFirstParent}] = {1};
    // Stored but empty, so these count as cold relationships and not as missing ones.
    cycle.relationships[{1, 2}] = {};
    cycle.relationships[{2, 1}] = {};
    cycle.relationships[{3, 1}] = {};
    expectSoundAndRepeatable(cycle);

    Household twice; // the later member with an id wins the id map, so it is the spouse found
    twice.add(1, kAdultAge, 2).add(1, kAdultAge, 2).add(2, kAdultAge, 7);
    // Only member 2 names a spouse, and that is enough to form the couple. Member 2 becomes the
    // first of the pair, so its guid 7 picks the kiss. The earlier member with id 1 stays single
    // and takes slot 1.
    twice.ties[{2, kSpouse}] = {1};
    const FamilyPicture picture = twice.arrange();
    EXPECT_EQ(picture.missingRule, "two household members share a bucket of the per-Zora table");
    // Both members with id 1 need checking, and placeOf would find only the first, so the places
    // are read by index after this size check.
    ASSERT_EQ(picture.places.size(), 3U);
    EXPECT_EQ(picture.places[0], (FamilyPicturePlace{1, 1, "a-solo-male-portraitPose-slot01_anim"}));
    EXPECT_EQ(picture.places[1], (FamilyPicturePlace{1, 3, "a2a-couple-zoraB-portraitPose-kissCheek_anim"}));
    EXPECT_EQ(picture.places[2], (FamilyPicturePlace{2, 2, "a2a-couple-zoraA-portraitPose-kissCheek_anim"}));
    expectSoundAndRepeatable(twice);

    const std::vector<FamilyPictureZora> alone{{1, 0, 0, kAdultAge, 0}};
    // Default facts carry no lookups at all. The result must equal that of a lone adult without
    // ties, so the arranger cannot assume that the callables are set.
    const FamilyPicture unset = arrangeFamilyPicture(alone, FamilyPictureFacts{});
    EXPECT_EQ(unset.places, (std::vector<FamilyPicturePlace>{{1, 2, "a-solo-male-portraitPose-slot02_anim"}}));
}

} // namespace
} // namespace wrn::sim
