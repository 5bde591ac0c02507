/*
 * Tests the numbered questions that OutfitProperties::get answers for a Zora and an outfit
 * category. Face questions run from the face part to its material, from there to the overlay
 * family and on to that family's records; the hair question reads a part's flags, and the pet
 * question the age data. Answers are kept by file and by category with question, so a later call
 * returns what the first one stored. Tests must write all resources before open(), which builds
 * the assets and the answers on them.
 */
#include "scene/zora/outfit_properties.h"

#include "scene/zora/outfit_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

using scene::OutfitProperties;

constexpr std::uint32_t kFacePart = 30;
constexpr std::uint32_t kEverydayFace = 0x10002;
constexpr std::uint16_t kEveryday = 1;

struct OverlaySpec {
    std::uint32_t subtype;
    std::uint32_t bin;
    std::uint32_t category;
};

// A Zora whose everyday face wears "facemat", whose one family "brow" has the overlay records given.
class OutfitAnswers : public testing::Test {
protected:
    // The material says "Brow,x" and the records "Brow"; both have to end up as the same family
    // for the records to be found. Records get instances 1, 2 and so on, so each has a key of its
    // own.
    std::filesystem::path zora(const TextValues& properties, const std::vector<OverlaySpec>& records) {
        install.addFacePart(kFacePart, "facemat");
        install.addFaceMaterial("facemat", {{"cafNumOverlays", "1"}, {"cafOverlay0", "Brow,x"}});
        for (std::size_t i = 0; i < records.size(); ++i)
            install.addOverlay(static_cast<std::uint32_t>(i + 1), "Brow", records[i].subtype, records[i].bin,
                               records[i].category);
        return install.characterFile("N001_User00001.package", ageDataValues(properties, {{kEverydayFace, {0}}}),
                                     {partLink(kFacePart)});
    }

    // The reference points into the fixture's own object and is good until the fixture ends or
    // opens again.
    OutfitProperties& open() {
        assets = install.open();
        outfits = std::make_unique<OutfitProperties>(*assets);
        return *outfits;
    }

    OutfitInstall install;
    std::unique_ptr<scene::Assets> assets;
    std::unique_ptr<OutfitProperties> outfits;
};

// A record, the category and question asked, and the answer. A record is written as subtype, bin,
// category.
struct FaceCase {
    const char* name;
    OverlaySpec record;
    std::uint16_t category;
    std::uint16_t question;
    std::int16_t answer;
};

class FaceQuestions : public OutfitAnswers, public testing::WithParamInterface<FaceCase> {};

TEST_P(FaceQuestions, AreAnsweredFromTheFacesOverlayRecords) {
    const FaceCase& row = GetParam();
    const auto file = zora({}, {row.record});
    EXPECT_EQ(open().get(file, row.category, row.question), row.answer);
}

// Subtypes 0, 6 and 4 answer questions 3, 5 and 6; subtype 5 with bin 15 answers 4 and also 11, as
// does subtype 8. Bin 16 answers 9. A record with category 0x20 counts when 0x20 is asked and not
// for 1, while category 0 sets no limit. The file lists only an everyday face, yet the first row
// asks for 0x20 and gets 1, so the category is matched with the record and not with the face list.
INSTANTIATE_TEST_SUITE_P(Records, FaceQuestions,
                         testing::Values(FaceCase{"BrowInItsCategory", {5, 15, 0x20}, 0x20, 4, 1},
                                         FaceCase{"BrowInAnotherCategory", {5, 15, 0x20}, 1, 4, 0},
                                         FaceCase{"BrowIsNoOverlayOfSubtype0", {5, 15, 0x20}, 0x20, 3, 0},
                                         FaceCase{"BrowAllowsQuestion11", {5, 15, 0x20}, 0x20, 11, 1},
                                         FaceCase{"Subtype0", {0, 0, 0}, 1, 3, 1},
                                         FaceCase{"Subtype6", {6, 0, 0}, 1, 5, 1},
                                         FaceCase{"Subtype4", {4, 0, 0}, 1, 6, 1},
                                         FaceCase{"Subtype8InItsCategory", {8, 0, 1}, 1, 11, 1},
                                         FaceCase{"Subtype8InAnotherCategory", {8, 0, 2}, 1, 11, 0},
                                         FaceCase{"Bin16AnswersQuestion9", {5, 16, 0}, 1, 9, 1},
                                         FaceCase{"Bin15LeavesQuestion9", {5, 15, 0}, 1, 9, 0},
                                         FaceCase{"OtherSubtype", {3, 15, 0}, 1, 11, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// One record decides both questions, and storing the answer to one must not spoil the other.
TEST_F(OutfitAnswers, Questions11And4AgreeInEitherOrder) {
    const auto file = zora({}, {{5, 15, 0}});
    OutfitProperties& first = open();
    EXPECT_EQ(first.get(file, kEveryday, 11), 1);
    EXPECT_EQ(first.get(file, kEveryday, 4), 1);
    // A new object has no stored answers, so question 4 is truly worked out first this time.
    OutfitProperties second(*assets);
    EXPECT_EQ(second.get(file, kEveryday, 4), 1);
    EXPECT_EQ(second.get(file, kEveryday, 11), 1);
}

TEST_F(OutfitAnswers, Questions8And12AreZeroAndStoreNothing) {
    const auto file = zora({}, {{0, 0, 0}});
    OutfitProperties& answers = open();
    EXPECT_EQ(answers.get(file, kEveryday, 8), 0);
    EXPECT_EQ(answers.get(file, kEveryday, 12), 0);
    // Not even an empty entry for the file may appear.
    EXPECT_TRUE(answers.answers.empty());
    EXPECT_EQ(answers.get(file, kEveryday, 3), 1);
    // The inner key is the category in the high half and the question in the low half: category 1
    // and question 3 give 0x10003.
    EXPECT_EQ(answers.answers.at(file.string()).at(0x10003), 1);
}

TEST_F(OutfitAnswers, AStoredAnswerNeverChanges) {
    const auto file = zora({}, {{0, 0, 0}});
    OutfitProperties& answers = open();
    EXPECT_EQ(answers.get(file, kEveryday, 3), 1);
    // 7 is no answer the records could give, so getting it back proves that the stored value is
    // returned and nothing is worked out again.
    answers.answers.at(file.string()).at(0x10003) = 7;
    EXPECT_EQ(answers.get(file, kEveryday, 3), 7);
}

struct PetCase {
    const char* name;
    TextValues properties;
    std::uint16_t question;
    std::int16_t answer;
};

class PetQuestions : public OutfitAnswers, public testing::WithParamInterface<PetCase> {};

// Every face question would be 1 for a person: the record allows each of them.
TEST_P(PetQuestions, SkipTheFaceAndReadTheBodyOption) {
    // The records cover, in order, question 3, questions 4 and 11, question 5 and question 6, so a
    // 0 can only come from the species.
    const auto file = zora(GetParam().properties, {{0, 0, 0}, {5, 15, 0}, {6, 0, 0}, {4, 0, 0}});
    EXPECT_EQ(open().get(file, kEveryday, GetParam().question), GetParam().answer);
}

// With species 2 the face questions give 0, and question 10 gives 1 once there is a petbodyoption.
// A longer name that starts the same way, petbodyoptionx, counts too. Species 1 gets 0 for
// question 10 even with the option, and its face is still read.
INSTANTIATE_TEST_SUITE_P(
    Species, PetQuestions,
    testing::Values(PetCase{"Face3", {{"species", "2"}}, 3, 0}, PetCase{"Face4", {{"species", "2"}}, 4, 0},
                    PetCase{"Face5", {{"species", "2"}}, 5, 0}, PetCase{"Face6", {{"species", "2"}}, 6, 0},
                    PetCase{"Face11", {{"species", "2"}}, 11, 0},
                    PetCase{"BodyOption", {{"species", "2"}, {"petbodyoption", "3"}}, 10, 1},
                    PetCase{"BodyOptionLonger", {{"species", "2"}, {"petbodyoptionx", "3"}}, 10, 1},
                    PetCase{"NoBodyOption", {{"species", "2"}}, 10, 0},
                    PetCase{"PersonWithBodyOption", {{"species", "1"}, {"petbodyoption", "3"}}, 10, 0},
                    PetCase{"PersonFace", {{"species", "1"}}, 4, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Hair lists for one file, and the answer to question 7 for outfit 1.
struct HairCase {
    const char* name;
    std::vector<OutfitListValues> lists;
    std::int16_t answer;
};

class HairQuestion : public OutfitAnswers, public testing::WithParamInterface<HairCase> {};

// Reference 0 is a hair part with flag 2, reference 1 one without.
TEST_P(HairQuestion, ReadsTheLastHairsFlags) {
    // Added before open(), in the order of the links below, so that the list entries 0 and 1 mean
    // flag 2 and no flag.
    install.addHairPart(40, 2);
    install.addHairPart(41, 0);
    const auto file = install.characterFile("N001_User00003.package", ageDataValues({}, GetParam().lists),
                                            {partLink(40), partLink(41)});
    EXPECT_EQ(open().get(file, kEveryday, 7), GetParam().answer);
}

// 300 entries, of which only the 256th, index 255, has the flag. Reading on to the end would
// finish on an entry without it and give 0.
std::vector<std::uint32_t> longHairList() {
    std::vector<std::uint32_t> entries(300, 1);
    entries[255] = 0;
    return entries;
}

// The last entry decides: {1, 0} ends on the flagged part and gives 1, {0, 1} gives 0. If 0x10100
// and 0x10001 are both present, 0x10100 has the last word, whichever comes first in the data.
// 0x20001 is another outfit's hair and leaves the answer at 0.
INSTANTIATE_TEST_SUITE_P(Lists, HairQuestion,
                         testing::Values(HairCase{"Ordinary", {{0x10001, {1, 0}}}, 1},
                                         HairCase{"OrdinaryLastWithout", {{0x10001, {0, 1}}}, 0},
                                         HairCase{"SecondByteFirst", {{0x10100, {0}}, {0x10001, {1}}}, 1},
                                         HairCase{"SecondByteFirstWithout", {{0x10001, {0}}, {0x10100, {1}}}, 0},
                                         HairCase{"OtherCategory", {{0x20001, {0}}}, 0},
                                         HairCase{"At most 256 entries", {{0x10001, longHairList()}}, 1}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "At most 256 entries" has to lose its spaces.
                             std::erase(name, ' ');
                             return name;
                         });

} // namespace
} // namespace wrn::test
