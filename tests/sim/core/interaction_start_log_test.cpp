/*
 * Checks the lines that an InteractionStartLog writes to stdout when a Zora starts an interaction.
 * The fixture sets up a chair with an interaction table and a Zora, sitting() describes a start,
 * and logged() returns what one call to the log prints. The log object lives for a whole test and
 * remembers earlier starts, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "formats/code/ttab.h"
#include "sim/core/interaction_start_log.h"

#include "lot_run_fixture.h"

namespace wrn::test {
namespace {

// The chair's definition names its interaction table by id in word 7, and the table and its texts
// are stored under that id in the chair's group.
constexpr std::uint16_t kTable = 0x80;
constexpr std::size_t kTableWord = 7;

// Counts occurrences of `part` that don't overlap, so text found twice in one line counts twice.
// `part` must not be empty, as the search would then never move on.
std::size_t lines(const std::string& log, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + part.size()))
        ++count;
    return count;
}

// A chair whose table offers interaction 2, "Sit", to a Zora.
class StartLog : public LotRunTest {
protected:
    StartLog() {
        auto table = std::make_shared<ttab::InteractionTable>();
        ttab::Interaction sit;
        sit.number = 2;
        sit.actionTree = 0x1020;
        table->interactions.push_back(sit);
        code.interactionTables[sim::codeKey(kRunGroup, kTable)] = table;
        // Texts are picked by interaction number, so two empty entries come before the one for
        // number 2.
        code.interactionTexts[{kRunGroup, kTable}] = {"", "", "Sit"};
        sim::ObjectType type = addType(0x50, 4, {});
        // `type` is a local copy. The table id and name must be set before create() is given the
        // definition, or the chair would be made without them.
        type.definition.words[kTableWord] = kTable;
        type.definition.name = "dining chair";
        // The chair is created before the Zora, which gives them the ids 1 and 2 that the expected
        // lines spell out.
        chair = world.create(type.group, type.definition, 0);
        zora = &make(addType(0x51, 4, {}, true));
    }

    // A start of the chair's interaction 2 with no shown name. Origin 1 is logged as the player's
    // choice; origin 0 as a script's, unless the Zora's data records the same pick by autonomy.
    sim::QueuedInteraction sitting(std::uint8_t origin = 0) const {
        sim::QueuedInteraction interaction;
        interaction.target = chair->id;
        interaction.index = 2;
        interaction.origin = origin;
        return interaction;
    }

    std::string logged(const sim::QueuedInteraction& interaction) {
        testing::internal::CaptureStdout();
        log.log(world, code, *zora, interaction, ticks);
        return testing::internal::GetCapturedStdout();
    }

    sim::SimObject* chair = nullptr;
    sim::SimObject* zora = nullptr;
    sim::InteractionStartLog log;
};

TEST_F(StartLog, ALineNamesTheZoraTheInteractionItsTargetAndWhoChoseIt) {
    ticks = 33;
    EXPECT_NE(logged(sitting(1)).find("info: simulation: Zora 2 starts \"Sit\" on dining chair 1 (player, tick 33)\n"),
              std::string::npos);
    EXPECT_EQ(logged(sitting(1)), "") << "the same start again writes nothing";

    // The pick autonomy recorded on the Zora.
    sim::QueuedInteraction shown = sitting();
    // The table has no interaction 3, so the log can't find its text and writes "?3" in its place.
    shown.index = 3;
    // Index 3 here and the chair's id in person data 53 match the start, which is what turns
    // origin 0 into "autonomy".
    zora->objectData[20] = 3;
    (*zora->personData)[53] = chair->id;
    shown.name = "Sit Down";
    EXPECT_NE(logged(shown).find("starts \"Sit Down\" offered by \"?3\" on dining chair 1 (autonomy, tick 33)"),
              std::string::npos);
    // The recorded pick is still there, but it names index 3 and this start has index 2, so it
    // counts as a script's.
    EXPECT_NE(logged(sitting()).find("starts \"Sit\" on dining chair 1 (script, tick 33)"), std::string::npos);

    sim::QueuedInteraction named = sitting();
    named.name = "Sit";
    sim::SimObject& other = make(addType(0x52, 4, {}, true));
    // logged() is bound to the fixture's Zora, so this start by another one captures its output
    // directly.
    testing::internal::CaptureStdout();
    log.log(world, code, other, named, ticks);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Zora 3 starts \"Sit\" on dining chair 1 (script"),
              std::string::npos)
        << "a shown name equal to the table's adds nothing";
}

// Here the table does have the interaction, so the offering text is its "Sit" and not a number in
// question marks.
TEST_F(StartLog, AShownNameThatDiffersSaysWhatOfferedIt) {
    sim::QueuedInteraction offered = sitting(1);
    offered.name = "Sit Down";
    EXPECT_NE(logged(offered).find("starts \"Sit Down\" offered by \"Sit\" on dining chair 1 (player"),
              std::string::npos);
}

// No object has id 40, so there is no table to take a text from. The interaction becomes "?", and
// the shown name "Wave" doesn't stand in for it.
TEST_F(StartLog, AMissingTargetIsNamedWithQuestionMarks) {
    sim::QueuedInteraction gone = sitting();
    gone.target = 40;
    gone.name = "Wave";
    EXPECT_NE(logged(gone).find("starts \"?\" on ? 40 (script, tick 0)"), std::string::npos);
}

TEST_F(StartLog, AfterFiveThousandStartsOneClosingLineEndsTheLog) {
    testing::internal::CaptureStdout();
    for (std::uint16_t i = 0; i < 5000; ++i) {
        sim::QueuedInteraction start = sitting();
        start.index = i % 2 == 0 ? 2 : 3; // alternating, so every start is new
        log.log(world, code, *zora, start, ticks);
    }
    const std::string first = testing::internal::GetCapturedStdout();
    EXPECT_EQ(lines(first, "simulation: Zora 2 starts"), 5000u);
    EXPECT_EQ(log.logged(), 5000u);

    testing::internal::CaptureStdout();
    sim::QueuedInteraction next = sitting();
    // Indexes 7 and 8 are both new, so the missing lines can't come from the check for repeated
    // starts.
    next.index = 7;
    log.log(world, code, *zora, next, ticks);
    next.index = 8;
    log.log(world, code, *zora, next, ticks);
    const std::string after = testing::internal::GetCapturedStdout();
    EXPECT_EQ(lines(after, "simulation: no more interaction starts are logged for this lot"), 1u);
    // The closing line is the sole output of both calls: start 5001 prints it in place of its own
    // line, and start 5002 prints nothing.
    EXPECT_EQ(lines(after, "simulation:"), 1u);
}

} // namespace
} // namespace wrn::test
