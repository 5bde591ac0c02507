/*
 * Drives the Find Best Object and Find Best Interaction primitives with fake searches in place of
 * the real ones. A test fills the searches member with lambdas, calls install() and steps one
 * instruction; the primitive then calls the lambda with a search object that holds the Zora,
 * operands and temps, and callbacks for running trees. The lambdas note what they were given in
 * local vectors and answer through captured variables. The checks after the step compare those
 * notes with the branch, the stack object or the stop message.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "diag/log.h"
#include "sim/core/world.h"
#include "sim/primitives/interactions/autonomy_primitives.h"
#include "sim/primitives/interactions/pie_menu_fixture.h"

namespace wrn::test {
namespace {

using sim::Outcome;

constexpr std::uint16_t kFindBestObjectOpcode = 14;
constexpr std::uint16_t kFindBestInteractionOpcode = 3;
constexpr std::uint16_t kStepsOpcode = 15; // a switch member the tests fill: counts 2,000,000 steps
constexpr std::uint8_t kLocalOwner = 25;

// Byte 2 with bit 0x08 makes the primitive read its origin from the owner in byte 3 and the index
// in bytes 4-5; byte 6 with bit 0x01 makes it look up the object in temp 0.
bhav::Instruction bestObject(std::uint8_t originFlags = 0, std::uint8_t listFlags = 0) {
    // Function number 3; the origin, when given, is local 1.
    return instructionOf(kFindBestObjectOpcode, {3, 0, originFlags, kLocalOwner, 1, 0, listFlags});
}

// Me is an adult Zora and the harness's target a candidate of the searches, which the tests fake.
class AutonomyPrimitives : public PieMenuTest {
protected:
    // The stack object starts at 0, so an id seen there after a step was put there by the
    // primitive.
    AutonomyPrimitives() {
        lot.setMe(actor);
        lot.setStack(0);
        lot.vm.hooks.primitives[kStepsOpcode] = [](sim::vm_detail::Execution& run, const bhav::Instruction&,
                                                   sim::Frame&) {
            run.vm.stepCount += 2000000;
            return true;
        };
    }
    // Not part of the constructor, because each test first fills in the searches it needs; a test
    // that leaves them empty gets the "not implemented" answers.
    void install() { sim::vm_detail::installAutonomyPrimitives(lot.vm.hooks, searches); }

    sim::vm_detail::AutonomySearches searches;
};

// No search is set, yet the first two steps report the bad reference, so references are resolved
// before the search is missed. Local 1 still holds 999 in the later steps, which pass because
// without bit 0x08 it is not read.
TEST_F(AutonomyPrimitives, FindBestObjectNeedsItsOriginAndTemp0AndASearch) {
    install();
    lot.frame().locals[1] = 999;
    StepAnswer origin = lot.step(bestObject(0x08));
    EXPECT_EQ(origin.message, "could not find object reference");
    EXPECT_EQ(origin.detail, "999");
    lot.thread.temps[0] = 998;
    StepAnswer temp = lot.step(bestObject(0, 0x01));
    EXPECT_EQ(temp.message, "could not find object reference");
    EXPECT_EQ(temp.detail, "998");
    StepAnswer missing = lot.step(bestObject());
    EXPECT_EQ(missing.outcome, Outcome::unsupported);
    EXPECT_EQ(missing.message, "Find Best Object not implemented");
}

TEST_F(AutonomyPrimitives, FindBestObjectRunsCandidatesTreesAndTakesTheFoundObject) {
    addTree(0x1001, chain("yes", {instructionOf(kOfferOpcode, {})}));
    addTree(0x1002, chain("no", {instructionOf(kOfferOpcode, {})}, bhav::kReturnFalse));
    std::vector<std::string> seen;
    std::uint32_t answer = 0;
    // Everything is captured by reference, so changing answer later changes what the installed
    // search returns without installing again.
    searches.bestObject = [&](const sim::FunctionSearch& search) {
        seen.push_back("zora " + std::to_string(search.zora.id) + " origin " + std::to_string(search.origin.id) +
                       " function " + std::to_string(search.operands[0]) + " temp " + std::to_string(search.temps[2]));
        seen.push_back(std::string(search.runTree(target, 0x1001) ? "yes" : "no"));
        seen.push_back(std::string(search.runTree(target, 0x1002) ? "yes" : "no"));
        return answer;
    };
    install();
    lot.frame().locals[1] = target.id;
    lot.thread.temps[2] = 7;
    // An answer of 0 means nothing was found: the branch is false, the run goes on and the stack
    // object stays 0.
    StepAnswer none = lot.step(bestObject(0x08));
    EXPECT_FALSE(none.stopped) << none.message;
    EXPECT_FALSE(none.branch);
    EXPECT_EQ(lot.frame().stackObject, 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"zora " + std::to_string(actor.id) + " origin " +
                                                  std::to_string(target.id) + " function 3 temp 7",
                                              "yes", "no"}));

    // The answer carries a bit above the 16-bit id, so the primitive must keep the low half only:
    // for an id of 5 the answer is 0x10005 and the stack object becomes 5.
    answer = 0x10000 | static_cast<std::uint16_t>(target.id);
    EXPECT_TRUE(lot.step(bestObject()).branch);
    EXPECT_EQ(lot.frame().stackObject, target.id);
}

TEST_F(AutonomyPrimitives, ACandidateTreeThatFailsStopsTheRun) {
    addTree(0x1003, chain("fails", {instructionOf(kOfferOpcode, {})}, bhav::kErrorExit));
    searches.bestObject = [this](const sim::FunctionSearch& search) {
        // The result is ignored and the search returns 0 as if nothing was found. The step must
        // still stop with the tree's error, so the failure reaches the run without help from the
        // search.
        search.runTree(target, 0x1003);
        return 0u;
    };
    install();
    StepAnswer answer = lot.step(bestObject());
    EXPECT_TRUE(answer.stopped);
    EXPECT_EQ(answer.outcome, Outcome::error);
    EXPECT_EQ(answer.message,
              "function check tree 0x1003 of object " + std::to_string(target.id) + ": reached an error exit");
}

// With target as Me both conditions fail at once, and the message shows that the person check
// comes first. Only with the actor as Me is the missing search reported.
TEST_F(AutonomyPrimitives, FindBestInteractionNeedsAPersonAndASearch) {
    install();
    lot.setMe(target);
    StepAnswer notPerson = lot.step(instructionOf(kFindBestInteractionOpcode, {}));
    EXPECT_EQ(notPerson.outcome, Outcome::unsupported);
    EXPECT_EQ(notPerson.message, "Find Best Interaction on an object that is not a person");
    lot.setMe(actor);
    StepAnswer missing = lot.step(instructionOf(kFindBestInteractionOpcode, {}));
    EXPECT_EQ(missing.message, "Find Best Interaction not implemented");
}

TEST_F(AutonomyPrimitives, FindBestInteractionHandsOverItsQuestionAndTakesTheChoice) {
    searches.tunings.randomSelectionCount = 4;
    searches.checkTreeChanges = [](std::uint32_t group, std::uint16_t tree) {
        return group == PrimitiveHarness::kCodeGroup && tree == 0x1001;
    };
    std::optional<sim::AutonomyChoice> choice;
    std::vector<std::string> seen;
    searches.bestInteraction = [&](const sim::InteractionSearch& search) {
        seen.push_back("zora " + std::to_string(search.zora.id) + " byte 3 " + std::to_string(search.operands[3]) +
                       " temp " + std::to_string(search.temps[1]) + " selection " +
                       std::to_string(search.tunings->randomSelectionCount) + " free will " +
                       std::to_string(search.freeWill));
        // Only the entry whose check tree is 0x1001 satisfies checkTreeChanges, so the first two
        // digits are 1 and 0. The third is mayStart for the plain entry, which gives "101" in all.
        ttab::Interaction changing = entryOf(3, 0x1010, 0x1001);
        ttab::Interaction plain = entryOf(4, 0x1010);
        seen.push_back(std::to_string(search.mayChangeAdvertisements(target, changing)) +
                       std::to_string(search.mayChangeAdvertisements(target, plain)) +
                       std::to_string(search.mayStart(target, plain)));
        return choice;
    };
    install();
    // Global 30 arrives in the search as freeWill.
    lot.vm.globals[30] = 1;
    lot.thread.temps[1] = 5;
    EXPECT_FALSE(lot.step(instructionOf(kFindBestInteractionOpcode, {0, 0, 0, 0x20})).branch);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "zora " + std::to_string(actor.id) + " byte 3 32 temp 5 selection 4 free will 1", "101"}));

    // The lambda returns this same variable, so filling it turns the next step from "no choice"
    // into a choice of target.
    choice.emplace();
    choice->object = target.id;
    EXPECT_TRUE(lot.step(instructionOf(kFindBestInteractionOpcode, {})).branch);
    EXPECT_EQ(lot.frame().stackObject, target.id);
}

// Three ways for a check tree to end: 0x1001 passes with one offer, 0x1002 fails because it sets
// data 6 to 1 although it returns true, and 0x1003 fails by returning false.
TEST_F(AutonomyPrimitives, CheckTreesRunForTheZoraAndCollectTheirOffers) {
    addCheck(0x1001, {setMyData(101, 4), offer(2, 9)});
    addCheck(0x1002, {setMyData(6, 1)});
    addCheck(0x1003, {setMyData(50, 0)}, false);
    std::vector<std::string> seen;
    searches.bestInteraction = [&](const sim::InteractionSearch& search) {
        for (std::uint16_t tree : {0x1001, 0x1002, 0x1003}) {
            // The stale 9s show what is reset before each tree: 0x1001 never writes data 50, yet
            // it reads 0 afterwards, and a 9 left in data 6 does not fail that tree.
            for (std::size_t data : {6, 50, 101, 104})
                actor.objectData[data] = 9;
            ttab::Interaction interaction = entryOf(tree - 0x1000, 0x1010, tree);
            ttab::Interaction copy;
            sim::InteractionIcon icon;
            std::vector<sim::AutonomyOffer> offers;
            bool passed = search.runCheckTree(target, interaction, copy, icon, offers);
            std::string line = std::to_string(passed) + " od50 " + std::to_string(actor.objectData[50]) + " offers " +
                               std::to_string(offers.size());
            for (const sim::AutonomyOffer& made : offers)
                line += " " + made.name + " " + std::to_string(made.arguments[1]) + " of " +
                        std::to_string(made.interaction.number);
            seen.push_back(line);
        }
        return std::nullopt;
    };
    install();
    // Both threads get a known pattern so that the last check can tell whether running check trees
    // disturbed the temps of the calling thread.
    lot.thread.temps.fill(3);
    actor.thread.temps.fill(3);
    EXPECT_FALSE(lot.step(instructionOf(kFindBestInteractionOpcode, {})).branch);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"1 od50 0 offers 1 offer 2 9 of 1", "0 od50 0 offers 0", "0 od50 0 offers 0"}));
    EXPECT_EQ(lot.thread.temps, (std::array<std::int16_t, 8>{3, 3, 3, 3, 3, 3, 3, 3}));
}

TEST_F(AutonomyPrimitives, CheckTreesPastTheStepLimitFailAndSayItOnce) {
    addCheck(0x1001, {instructionOf(kStepsOpcode, {})}); // its last node, so the step limit never bites
    std::vector<bool> passed;
    searches.bestInteraction = [&](const sim::InteractionSearch& search) {
        ttab::Interaction interaction = entryOf(1, 0x1010, 0x1001);
        // The same tree is run three times within one search, so only the steps already counted
        // can make the later runs fail.
        for (int run = 0; run < 3; ++run) {
            ttab::Interaction copy;
            sim::InteractionIcon icon;
            std::vector<sim::AutonomyOffer> offers;
            passed.push_back(search.runCheckTree(target, interaction, copy, icon, offers));
        }
        return std::nullopt;
    };
    install();
    // The warning is given once per site for the whole process, so one given by an earlier test
    // would otherwise keep it out of this log.
    diag::forgetWarnedSites();
    testing::internal::CaptureStderr();
    lot.step(instructionOf(kFindBestInteractionOpcode, {}));
    lot.step(instructionOf(kFindBestInteractionOpcode, {}));
    std::string log = testing::internal::GetCapturedStderr();
    // Each search has its own budget: a first tree of 2,000,000 steps passes, the next ones fail.
    EXPECT_EQ(passed, (std::vector<bool>{true, false, false, true, false, false}));
    const std::string warning =
        "autonomy: check trees past the limit of 2000000 steps leave the remaining interactions unchecked";
    // Two searches go past the limit, but the warning may appear once only, hence the second look
    // from just after the first hit. The check for npos must stay, since npos + 1 wraps to 0 and
    // the second look would then pass on an empty log.
    std::size_t first = log.find(warning);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(warning, first + 1), std::string::npos) << log;
}

} // namespace
} // namespace wrn::test
