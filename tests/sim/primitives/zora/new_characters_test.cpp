/*
 * Runs the primitive that makes a new character and checks the neighbor record, the type made for
 * it, its names and the random draws behind them. The four locals give a value kept with the
 * record, the age code, the sex and the species, while flags choose where template and outfit
 * source come from. On success array 0 of the stack object holds the new neighbor's id, through
 * which the tests fetch the record. DrawReplay starts from the same seed and repeats the draws in
 * the same order, so an added, dropped or reordered draw shows up in the values or the final
 * random state.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "sim/saving/new_zora/personality.h"
#include "support/draw_replay.h"
#include "support/new_character_fixture.h"

namespace wrn::test {
namespace {

using sim::Outcome;

// The result is in the answer's value, not in its branch: the tests see a false branch with
// kDoneTrue as well as with kDoneFalse, so success has to be read from the value.
constexpr std::uint16_t kDoneFalse = 0x100;
constexpr std::uint16_t kDoneTrue = 0x101;
// Temp 0 then holds the low half of the template's GUID and temp 1 the high half.
constexpr std::uint8_t kTemplateFromTemps = 1 << 3;
constexpr std::uint8_t kOutfitGiven = 1 << 6;
// Counts only together with kOutfitGiven; alone it leaves the outfit source at 0.
constexpr std::uint8_t kOutfitFromTemps = 1 << 7;

// A code source that holds no type made at run time.
class RefusingCodeSource : public MemoryCodeSource {
public:
    // The null return is the refusal that madeCharacterType has to turn into a stop.
    const sim::ObjectType* addMadeObjectType(sim::ObjectType) override { return nullptr; }
};

TEST_F(GrownCharacters, stopsOnABadStackObjectFlagTemplateOrSpecies) {
    lot.code.addType(templateType(0x00001234));
    sim::ObjectType token = templateType(0x00001717);
    // This type exists, but its kind word rules it out as a template, which sets its stop apart
    // from the one for a GUID naming no type.
    token.definition.words[sim::kKindWord] = 17;
    lot.code.addType(token);
    // Has no arrays, so array 0, where the new id would go, can't be reached.
    sim::SimObject& bare = lot.add(ObjectSpec{});
    struct Row {
        const char* name;
        // 0 stands for the fixture's own stack object.
        std::int16_t stack;
        std::uint8_t flags;
        std::array<std::int16_t, 2> temps;
        std::int16_t species;
        Outcome outcome;
        std::string message;
        std::string detail;
    };
    // The GUID 0x56781234 shares its low half with the registered type 0x00001234, so a lookup
    // that ignored temp 1 would find a type and not stop. Species 4 is the first past the range 0
    // to 3, and -1 is read as 65535, so one upper bound catches negative values too.
    const std::vector<Row> rows{
        {"missing stack object", 99, 0, {}, 0, Outcome::error, "stack object does not exist", "99"},
        {"stack object without arrays", bare.id, 0, {}, 0, Outcome::error, "bad object array", "0"},
        {"from an inventory token",
         0,
         1 << 4,
         {},
         0,
         Outcome::unsupported,
         "Make New Character from an inventory token",
         ""},
        {"GUID naming no type",
         0,
         kTemplateFromTemps,
         {0x1234, 0x5678},
         0,
         Outcome::error,
         "you sent me a crappy GUID, please fix it",
         "0x56781234"},
        {"GUID of a token type",
         0,
         kTemplateFromTemps,
         {0x1717, 0},
         0,
         Outcome::error,
         "a new character can't be made from this object type",
         "0x00001717"},
        {"species out of range", 0, 0, {}, 4, Outcome::error, "species of a new character out of range", "4"},
        {"negative species read unsigned",
         0,
         0,
         {},
         -1,
         Outcome::error,
         "species of a new character out of range",
         "65535"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        lot.setStack(row.stack != 0 ? row.stack : stack->id);
        lot.thread.temps[0] = row.temps[0];
        lot.thread.temps[1] = row.temps[1];
        locals(0, 8, 2, row.species);
        expectStop(run({.flags = row.flags}), row.outcome, row.message, row.detail);
    }
    // None of the stops may use up a number, since the count goes into the GUIDs of made
    // characters.
    EXPECT_EQ(lot.world.madeCharacterCount, 0u);
}

TEST_F(GrownCharacters, madeCharacterIsANeighborOfItsOwnTypeInArrayZero) {
    lot.vm.random.state = 77;
    locals(-3, 8, 2, 0);
    const StepAnswer answer = run({});
    expectAnswer(answer, false);
    EXPECT_EQ(static_cast<std::uint16_t>(answer.value), kDoneTrue);
    // The fixture's array starts as 7, 8, 9, so a size of 1 means that the old entries are
    // replaced and the id is not appended.
    ASSERT_EQ(stack->objectArrays[0].size(), 1u);
    const std::int16_t id = stack->objectArrays[0][0];
    EXPECT_NE(id, 1);
    const sim::SavedNeighbor& record = made(id);

    DrawReplay replay{77};
    // The low 29 bits are the count of made characters, here 1, and the top 3 bits come from a
    // draw. It is the first draw of the run because age and sex were given.
    const std::uint32_t guid = 1 | (replay.draw() >> 29) << 29;
    std::vector<std::int16_t> filled(231, 0);
    // Age code 8 becomes 19 in person data 58. fillMadeZoraPersonData draws from the same
    // generator, so it has to be called after the GUID's draw to match.
    filled[58] = 19;
    sim::fillMadeZoraPersonData(filled, guid, replay.random);
    filled[82] = 500;
    EXPECT_EQ(record.guid, guid);
    EXPECT_EQ(record.personData, filled);
    ASSERT_TRUE(record.madeAs);
    // The values are age code, sex, first local and outfit source. The first local, -3, is widened
    // with its sign to 0xFFFFFFFD.
    EXPECT_EQ(record.madeAs->values, (std::array<std::uint32_t, 4>{8, 2, 0xFFFFFFFD, 0}));
    EXPECT_EQ(lot.vm.random.state, replay.state()); // no name lists: no draws for names
    EXPECT_TRUE(sim::isPerson(typeOf(guid).definition));
}

TEST_F(GrownCharacters, ageAndSexLocalsLeftOpenAreDrawn) {
    std::set<std::uint32_t> ages;
    for (std::uint32_t n = 0; n < 40; ++n) {
        const std::uint32_t seed = n * 0x9E3779B9u; // small seeds make small first draws
        lot.vm.random.state = seed;
        // Age 0 and age -5 both leave the age open, and sex 0 leaves the sex open.
        locals(0, static_cast<std::int16_t>(n % 2 == 0 ? 0 : -5), 0, 1);
        ASSERT_EQ(static_cast<std::uint16_t>(run({}).value), kDoneTrue);
        const sim::SavedNeighbor& record = made(stack->objectArrays[0][0]);
        DrawReplay replay{seed};
        // below(6) gives 0 to 5, so the drawn codes are the single bits 1 to 32, and 64 can only
        // be given. The age is drawn before the sex.
        const std::uint32_t age = 1u << replay.below(6);
        const std::uint32_t sex = replay.coin() ? 1 : 2;
        ASSERT_TRUE(record.madeAs);
        EXPECT_EQ(record.madeAs->values[0], age) << seed;
        EXPECT_EQ(record.madeAs->values[1], sex) << seed;
        EXPECT_EQ(record.personData[65], sex == 1 ? 1 : 0) << seed;
        EXPECT_EQ(record.personData[58], sim::vm_detail::Execution::newCharacterAge(age)) << seed;
        ages.insert(age);
    }
    // The forty seeds together must reach all six codes, so a narrower range of draws would fail
    // here.
    EXPECT_EQ(ages, (std::set<std::uint32_t>{1, 2, 4, 8, 16, 32}));
}

TEST(NewCharacterAge, lifeStageByAgeCode) {
    // Codes 1 to 64 with a single bit each have a stage. Others, such as 0, 3 with its two bits,
    // or 128, end up at 51, the same as code 16.
    const std::vector<std::pair<std::uint32_t, std::int16_t>> table{{1, 2},  {2, 3},   {4, 16}, {8, 19}, {16, 51},
                                                                    {32, 1}, {64, 19}, {3, 51}, {0, 51}, {128, 51}};
    for (auto [code, stage] : table)
        EXPECT_EQ(sim::vm_detail::Execution::newCharacterAge(code), stage) << code;
}

TEST_F(GrownCharacters, elderAgeCodeAndGivenSexSetTheirPersonData) {
    locals(0, 64, 1, 0);
    ASSERT_EQ(static_cast<std::uint16_t>(run({}).value), kDoneTrue);
    const sim::SavedNeighbor& elder = made(stack->objectArrays[0][0]);
    EXPECT_EQ(elder.personData[58], 19);
    // Code 64 shares stage 19 with code 8, so person data 175 is what carries the elder mark.
    EXPECT_EQ(elder.personData[175], 1);
    EXPECT_EQ(elder.personData[65], 1);
    // Sex 7 ends up as 2 in the record, with person data 65 at 0, and code 4 leaves person data
    // 175 at 0.
    locals(0, 4, 7, 0);
    ASSERT_EQ(static_cast<std::uint16_t>(run({}).value), kDoneTrue);
    const sim::SavedNeighbor& teen = made(stack->objectArrays[0][0]);
    EXPECT_EQ(teen.personData[175], 0);
    EXPECT_EQ(teen.personData[65], 0);
    EXPECT_EQ(teen.madeAs->values[1], 2u);
}

TEST_F(GrownCharacters, speciesPicksItsTemplateAndAGivenGuidWins) {
    lot.code.addType(templateType(0x00ABCDEF));
    struct Row {
        std::int16_t species;
        std::uint8_t flags;
        std::uint32_t template_;
    };
    for (Row row : {Row{3, 0, 0x911D900A}, Row{1, 0, 0x0F83C946}, Row{0, kTemplateFromTemps, 0x00ABCDEF}}) {
        // Temps 0 and 1 spell 0x00ABCDEF in each row, but the first two rows lack the flag and
        // must go by species. The third would get the template of species 0 if the given GUID
        // didn't win.
        lot.thread.temps[0] = static_cast<std::int16_t>(0xCDEF);
        lot.thread.temps[1] = 0x00AB;
        locals(0, 8, 2, row.species);
        ASSERT_EQ(static_cast<std::uint16_t>(run({.flags = row.flags}).value), kDoneTrue);
        const sim::SavedNeighbor& record = made(stack->objectArrays[0][0]);
        // The made type keeps its template's GUID, which is how the choice can be checked
        // afterwards.
        EXPECT_EQ(sim::templateGuid(typeOf(record.guid).definition), row.template_) << row.template_;
        EXPECT_EQ(record.personData[186], row.species);
    }
}

TEST_F(GrownCharacters, withoutTemplateTypeOrNeighborhoodFinishesFalse) {
    // Species 2 is in range, so its missing template type is an ordinary false result and not a
    // stop.
    lot.code.types.erase(kTemplateGuids[2]);
    locals(0, 8, 2, 2);
    StepAnswer answer = run({});
    expectAnswer(answer, false);
    EXPECT_EQ(static_cast<std::uint16_t>(answer.value), kDoneFalse);
    // Species 0 still has its template, which leaves the missing neighborhood as the reason to
    // fail.
    lot.world.setNeighborhood(nullptr);
    locals(0, 8, 2, 0);
    answer = run({});
    EXPECT_EQ(static_cast<std::uint16_t>(answer.value), kDoneFalse);
    // Both failures must leave the count at 0 and array 0 with its first contents.
    EXPECT_EQ(lot.world.madeCharacterCount, 0u);
    EXPECT_EQ(stack->objectArrays[0], (std::vector<std::int16_t>{7, 8, 9}));
}

TEST_F(GrownCharacters, outfitSourceComesFromTempsOrOperandOnlyWhenGiven) {
    struct Row {
        std::uint8_t flags;
        std::uint32_t source;
    };
    // Temp 2 is the low half and temp 3 the high half, which gives 0x11223344. The operand's GUID
    // is passed in each row, so the 0 in the last row means that bit 7 without bit 6 names no
    // source.
    lot.thread.temps[2] = 0x3344;
    lot.thread.temps[3] = 0x1122;
    for (Row row :
         {Row{kOutfitGiven | kOutfitFromTemps, 0x11223344}, Row{kOutfitGiven, 0xCAFEF00D}, Row{kOutfitFromTemps, 0}}) {
        ASSERT_EQ(static_cast<std::uint16_t>(run({.flags = row.flags, .outfitGuid = 0xCAFEF00D}).value), kDoneTrue);
        const sim::SavedNeighbor& record = made(stack->objectArrays[0][0]);
        ASSERT_TRUE(record.madeAs);
        EXPECT_EQ(record.madeAs->values[3], row.source) << int(row.flags);
    }
}

TEST_F(GrownCharacters, madeTypeStepsPastTakenGuidsAndCopiesTheTemplate) {
    lot.code.addType(templateType(5));
    // The next number, 5, belongs to the type just added, so the search goes on to 6 and leaves
    // the count there. With 0 as the top bits the GUID is 6 as well.
    lot.world.madeCharacterCount = 4;
    sim::ObjectType model = templateType(0x89AB4567, 16);
    model.definition.words[3] = 33;
    StepAnswer answer = lot.attempt([&](sim::vm_detail::Execution& execution, StepAnswer& result) {
        result.value = static_cast<std::int16_t>(execution.madeCharacterType(model, 0));
    });
    EXPECT_EQ(answer.value, 6);
    EXPECT_EQ(lot.world.madeCharacterCount, 6u);
    const std::vector<std::uint16_t>& words = typeOf(6).definition.words;
    ASSERT_EQ(words.size(), 72u);
    // Word 3 comes from the template. The new GUID is written twice, low half first, into words 14
    // and 15 and into 29 and 30. The template's own GUID goes into 70 and 71, past the end of its
    // 16 words, so the made type has to be longer than its template.
    EXPECT_EQ(words[3], 33);
    EXPECT_EQ(words[9], 2);
    EXPECT_EQ((std::array{words[14], words[15], words[29], words[30]}), (std::array<std::uint16_t, 4>{6, 0, 6, 0}));
    EXPECT_EQ((std::array{words[70], words[71]}), (std::array<std::uint16_t, 2>{0x4567, 0x89AB}));

    // The count wraps into 29 bits under the drawn top bits; a 15-word template has no high GUID half.
    lot.world.madeCharacterCount = 0x3FFFFFFF;
    sim::ObjectType short_ = templateType(0x89AB4567, 15);
    std::uint32_t guid = 0;
    lot.attempt(
        [&](sim::vm_detail::Execution& execution, StepAnswer&) { guid = execution.madeCharacterType(short_, 5); });
    // 0x3FFFFFFF plus 1 is 0x40000000, whose low 29 bits are 0, and the top bits 5 shifted left by
    // 29 give 0xA0000000.
    EXPECT_EQ(guid, 0xA0000000u);
    EXPECT_EQ(typeOf(guid).definition.words[70], 0x4567);
    EXPECT_EQ(typeOf(guid).definition.words[71], 0);
    // Word 15 is past the end of the 15-word template, yet the made type must have the high half
    // of the new GUID there.
    EXPECT_EQ(typeOf(guid).definition.words[15], 0xA000);
}

TEST_F(GrownCharacters, codeSourceThatRefusesTheTypeStops) {
    RefusingCodeSource refusing;
    // The Vm and the Execution are built by hand around the refusing source, sharing the lot's
    // world and thread, and the test catches the Stop itself.
    sim::Vm vm{refusing, sim::Limits{}, &lot.world};
    sim::vm_detail::Execution execution(vm, lot.thread, me);
    try {
        execution.madeCharacterType(templateType(0x1234), 0);
        // Reached only when nothing was thrown; without this line a call that doesn't stop would
        // pass.
        ADD_FAILURE() << "no stop";
    } catch (const sim::vm_detail::Stop& stop) {
        EXPECT_EQ(stop.outcome, Outcome::unsupported);
        EXPECT_EQ(stop.message, "this code source can't hold a new character's definition");
        EXPECT_EQ(stop.detail, "");
    }
}

// Name lists 150 to 152, 204 and 234 to 237 each hold their number's names.
class NewCharacterNames : public GrownCharacters {
protected:
    NewCharacterNames() {
        // Each name is its list's number plus a, b or c, so a picked name tells both the list and
        // the index drawn.
        for (std::uint16_t list : {150, 151, 152, 204, 234, 235, 236, 237})
            lot.world.nameLists[list] = {std::to_string(list) + "a", std::to_string(list) + "b",
                                         std::to_string(list) + "c"};
    }

    // Names a new neighbor 1 made from the template; the names set afterwards.
    struct Names {
        // An empty optional means that the call stored nothing, which is not the same as storing
        // an empty string.
        std::optional<std::string> first;
        std::optional<std::string> surname;
        std::optional<std::vector<std::pair<std::string, std::string>>> languages;
    };
    Names named(const sim::ObjectType& model, std::uint16_t species, std::uint32_t sex) {
        // Names left from an earlier call would look like results of this one, so they are cleared
        // first.
        lot.world.firstNames.clear();
        lot.world.surnames.clear();
        lot.world.languageNames.clear();
        lot.attempt([&](sim::vm_detail::Execution& execution, StepAnswer&) {
            execution.nameNewCharacter(1, model, species, sex);
        });
        Names names;
        if (lot.world.firstNames.contains(1)) names.first = lot.world.firstNames.at(1);
        if (lot.world.surnames.contains(1)) names.surname = lot.world.surnames.at(1);
        if (lot.world.languageNames.contains(1)) names.languages = lot.world.languageNames.at(1);
        return names;
    }
};

TEST_F(NewCharacterNames, listsFollowSpeciesAndSex) {
    struct Row {
        std::uint16_t species;
        std::uint32_t sex;
        std::string first;
        std::string surname;
    };
    // For species 0, sex 2 takes first names from list 150 and surnames from 152, and sex 1 takes
    // them from 151 and 204. The rows for species 2 and 3 use 234 to 237 instead.
    for (const Row& row :
         {Row{0, 2, "150", "152"}, Row{0, 1, "151", "204"}, Row{2, 2, "234", "236"}, Row{3, 1, "235", "237"}}) {
        const std::uint32_t seed = 1234 + row.species;
        lot.vm.random.state = seed;
        const Names names = named(templateType(0x1000), row.species, row.sex);
        DrawReplay replay{seed};
        const std::string letters = "abc";
        // The first name is drawn before the surname, each below the list's size of 3. The state
        // check rules out further draws.
        EXPECT_EQ(names.first, row.first + letters[replay.below(3)]);
        EXPECT_EQ(names.surname, row.surname + letters[replay.below(3)]);
        EXPECT_EQ(lot.vm.random.state, replay.state());
        EXPECT_FALSE(names.languages); // no language lists
    }
}

TEST_F(NewCharacterNames, templateWithoutNamesGetsOnlyAnEmptySurname) {
    sim::ObjectType model = templateType(0x1000, 60);
    // With word 48 at 1 the surname is stored as an empty string and the first name not at all. No
    // draw may be taken, so the state stays 5.
    model.definition.words[48] = 1;
    lot.vm.random.state = 5;
    const Names names = named(model, 0, 2);
    EXPECT_FALSE(names.first);
    EXPECT_EQ(names.surname, "");
    EXPECT_FALSE(names.languages);
    EXPECT_EQ(lot.vm.random.state, 5u);
}

TEST_F(NewCharacterNames, languageListsFillTheSlotsUnlessAListOrTheTemplateForbids) {
    // The outer index is the language slot and the inner one the name, matching the index drawn
    // from the plain list. Slot 1 has an empty first name and list 152 covers just slot 0, so both
    // need a fallback.
    lot.world.languageNameLists[150] = {{"A0", "B0"}, {"", "B1"}, {"A2", "B2"}};
    lot.world.languageNameLists[152] = {{"S0", "T0"}};
    lot.vm.random.state = 0; // both draws below 3 give 0
    DrawReplay check{0};
    // Checks the seed's draws up front, so a changed generator fails here and not in the
    // comparisons of names.
    ASSERT_EQ(check.below(3), 0u);
    ASSERT_EQ(check.below(3), 0u);
    lot.world.nameLists[150] = {"A0", "B0", "C0"};
    lot.world.nameLists[152] = {"S0", "T0", "U0"};

    Names names = named(templateType(0x1000), 0, 2);
    ASSERT_TRUE(names.languages);
    // The result has 44 slots however short the lists are. Slot 2 has its own A2, while slot 1 is
    // empty and slot 43 is past the list, so both take A0.
    ASSERT_EQ(names.languages->size(), 44u);
    EXPECT_EQ((*names.languages)[0], (std::pair<std::string, std::string>{"A0", "S0"}));
    EXPECT_EQ((*names.languages)[1], (std::pair<std::string, std::string>{"A0", "S0"}));
    EXPECT_EQ((*names.languages)[2], (std::pair<std::string, std::string>{"A2", "S0"}));
    EXPECT_EQ((*names.languages)[43], (std::pair<std::string, std::string>{"A0", "S0"}));

    // Templates with these two GUIDs still give a first name but no language names.
    for (std::uint32_t oneLanguage : {0x8EA1056Cu, 0xCF99CB2Eu}) {
        lot.vm.random.state = 0;
        names = named(templateType(oneLanguage), 0, 2);
        EXPECT_EQ(names.first, "A0");
        EXPECT_FALSE(names.languages) << oneLanguage;
    }

    // A surname list without language lists, or an empty one, takes the language names away.
    lot.world.languageNameLists.erase(152);
    // Each call that draws moves the random state on, so it is put back to 0 to pick index 0
    // again.
    lot.vm.random.state = 0;
    EXPECT_FALSE(named(templateType(0x1000), 0, 2).languages);
    lot.world.nameLists[152].clear();
    lot.vm.random.state = 0;
    names = named(templateType(0x1000), 0, 2);
    EXPECT_EQ(names.first, "A0");
    EXPECT_FALSE(names.surname);
    EXPECT_FALSE(names.languages);
    // A list that is missing altogether gives no name, just as the emptied surname list did.
    lot.world.nameLists.erase(150);
    EXPECT_FALSE(named(templateType(0x1000), 0, 2).first);
}

TEST_F(NewCharacterNames, drawsComeInOrderForAFixedSeed) {
    lot.vm.random.state = 0xBEEF;
    // Age and sex are open here, so the run covers the whole sequence: age, sex, top bits of the
    // GUID, person data, first name, surname.
    locals(4, 0, 0, 0);
    ASSERT_EQ(static_cast<std::uint16_t>(run({}).value), kDoneTrue);
    const std::int16_t id = stack->objectArrays[0][0];
    const sim::SavedNeighbor& record = made(id);

    DrawReplay replay{0xBEEF};
    const std::uint32_t age = 1u << replay.below(6);
    const bool female = replay.coin();
    const std::uint32_t guid = 1 | (replay.draw() >> 29) << 29;
    std::vector<std::int16_t> data(231, 0);
    // The filled data isn't compared here. The call is needed for the draws it takes between the
    // GUID and the names.
    sim::fillMadeZoraPersonData(data, guid, replay.random);
    const std::string letters = "abc";
    const std::string first = (female ? "151" : "150") + std::string(1, letters[replay.below(3)]);
    const std::string surname = (female ? "204" : "152") + std::string(1, letters[replay.below(3)]);

    EXPECT_EQ(id, 2);
    EXPECT_EQ(record.guid, guid);
    EXPECT_EQ(record.madeAs->values[0], age);
    EXPECT_EQ(record.madeAs->values[1], female ? 1u : 2u);
    EXPECT_EQ(record.madeAs->values[2], 4u);
    EXPECT_EQ(lot.world.firstNames.at(id), first);
    EXPECT_EQ(lot.world.surnames.at(id), surname);
    EXPECT_EQ(lot.vm.random.state, replay.state());
}

} // namespace
} // namespace wrn::test
