/*
 * Builds small interaction tables and check trees, opens the menu for the fixture's actor and
 * target, and compares the choices, errors and queue records that come out. Trees report back in
 * two ways: they write the actor's object data, some cells of which steer the order and visibility
 * of a line, or they call a note primitive that appends what it sees to `seen`. Later tests carry
 * a choice further, into a queue record or straight into a run of its action tree. `seen` grows
 * across runs within a test, so counts in it cover everything since the last clear.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "sim/core/world.h"
#include "sim/primitives/interactions/pie_menu.h"
#include "sim/primitives/interactions/pie_menu_fixture.h"

namespace wrn::test {
namespace {

using sim::Outcome;

constexpr std::uint32_t kCodeGroup = PrimitiveHarness::kCodeGroup;
constexpr std::uint16_t kNoteOpcode = 8; // a switch member the tests fill: notes what the run sees
// An entry with this bit yields a choice with `sub` set, and is listed only while the actor runs
// an interaction that accepts it.
constexpr std::uint32_t kSubFlag = 0x8000;
// Entries with this bit stay out of the ordinary menu and are the ones a debug menu lists.
constexpr std::uint32_t kDebugFlag = 0x80;

// What one run of the note primitive saw.
struct Seen {
    std::int16_t me = 0;
    std::int16_t stackObject = 0;
    std::uint32_t codeGroup = 0;
    std::vector<std::int16_t> params;
    std::int16_t priority = 0; // person data 33
    std::int16_t runFlag = 0;  // person data 166
    // Holds runFlag first, then carriedFlag; stays empty when nothing was running, so a test can
    // tell "both false" from "no running interaction".
    std::optional<std::pair<bool, bool>> runningFlags;
};

// Adds a primitive that trees can call to expose the state they run in. It is installed in the
// fixture's own Vm, so a test that builds another Vm must copy the hooks over before its trees can
// use it.
class PieMenuRunTest : public PieMenuTest {
protected:
    PieMenuRunTest() {
        // The lambda keeps a pointer to the fixture, and copies of the hooks share it, so no Vm
        // holding them may run after the test object is gone.
        lot.vm.hooks.primitives[kNoteOpcode] = [this](sim::vm_detail::Execution& run, const bhav::Instruction&,
                                                      sim::Frame& frame) {
            Seen note;
            note.me = run.me().id;
            note.stackObject = frame.stackObject;
            note.codeGroup = frame.codeGroup;
            note.params = frame.params;
            if (run.me().personData) {
                note.priority = (*run.me().personData)[33];
                note.runFlag = (*run.me().personData)[166];
            }
            if (run.me().running) note.runningFlags = {run.me().running->runFlag, run.me().running->carriedFlag};
            // Overwrites the temporaries with a value no test sets up, so finding the old ones
            // after the run shows that the caller put them back.
            run.thread.temps.fill(77);
            seen.push_back(note);
            // Comes after the note is filled, so `seen` holds the flags from before the change. It
            // writes through the optional, so the actor must have a running interaction whenever
            // `changeRunning` is set.
            if (changeRunning) *run.me().running = *changeRunning;
            return true;
        };
    }

    // Queues an ordinary or sub interaction of that priority on the actor.
    void queue(std::int16_t priority, bool sub = false) {
        sim::QueuedInteraction entry;
        entry.priority = priority;
        entry.sub = sub;
        actor.queue.push_back(entry);
    }

    std::vector<Seen> seen;
    std::optional<sim::QueuedInteraction> changeRunning; // what the note primitive makes the running interaction
};

// One cell of the target's object data is enough to close it, even for a debug menu, which then
// lacks its "Force Error" line too.
TEST_F(PieMenuRunTest, ClosedTargetsAndObjectsWithoutTablesOfferNothing) {
    struct Case {
        const char* what;
        std::size_t data;
        std::int16_t value;
    } cases[] = {{"closed", 8, 0x200}, {"out of use", 87, 2}, {"locked", 82, 4}};
    setTable({entryOf(1, 10, 0x1001)});
    // The check leaves a 1 in the actor's cell 20, a trace that shows whether it ran.
    addCheck(0x1001, {setMyData(20, 1)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's cell first, so that each refusal comes from one value alone.
        target.objectData = {};
        target.objectData[c.data] = c.value;
        sim::PieMenu shown = menu({.debug = true});
        EXPECT_TRUE(shown.choices.empty());
        EXPECT_TRUE(shown.errors.empty());
        EXPECT_EQ(actor.objectData[20], 0); // no check ran
    }
    // With the cells cleared the same table offers its entry, so the empty menus above were due to
    // the cells and not to the setup.
    target.objectData = {};
    EXPECT_EQ(menu().choices.size(), 1u);
    // Table 201 was never set. Even the debug menu is empty then, because "Force Error" needs a
    // table as well.
    target.definition.words[7] = kTableId + 1;
    EXPECT_TRUE(menu({.debug = true}).choices.empty());
}

TEST_F(PieMenuRunTest, ChecksRunOnTheActorAgainstTheInteractionPart) {
    // A two-part object whose second part carries the interactions.
    sim::SimObject& lead = lot.add(ObjectSpec{.guid = 0x5001, .multiTile = 1});
    sim::SimObject& part = lot.add(ObjectSpec{.guid = 0x5002, .multiTile = 1});
    lead.definition.words[7] = kTableId;
    // The lead holds 3 and the other part 0xFFFD, which is -3 as a signed 16-bit number. With this
    // pair the menu picks the second part as the stack object.
    lead.definition.words[8] = 3;
    part.definition.words[8] = 0xFFFD;
    // Both parts name the lead in cell 19, which ties them together as one object.
    lead.objectData[19] = part.objectData[19] = lead.id;
    lead.group = kCodeGroup;
    // Gives the part a different group, so the noted code group tells which of the two objects
    // supplied it.
    part.group = 0x7F000009;
    setTable({entryOf(1, 10, 0x1001)});
    addCheck(0x1001, {instructionOf(kNoteOpcode, {})});
    actor.thread.temps = {1, 2, 3, 4, 5, 6, 7, 8};

    sim::PieMenu shown = sim::pieMenu(lot.vm, lot.code, actor, lead, {});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].me, actor.id);
    EXPECT_EQ(seen[0].stackObject, part.id);
    EXPECT_EQ(seen[0].codeGroup, kCodeGroup); // the clicked object's own group
    EXPECT_EQ(seen[0].params, (std::vector<std::int16_t>{0, 0, 0, 0}));
    // The note primitive filled the temporaries with 77 during the check, so these values survive
    // only because the menu restores them.
    EXPECT_EQ(actor.thread.temps, (std::array<std::int16_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(shown.choices.size(), 1u);

    // Without a World the target itself is the stack object.
    seen.clear();
    sim::Vm alone(lot.code, sim::Limits{}, nullptr);
    // The new Vm needs the note primitive too, or the check would leave nothing in `seen`.
    alone.hooks = lot.vm.hooks;
    sim::pieMenu(alone, lot.code, actor, lead, {});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].stackObject, lead.id);
}

// Lines sort by what the check leaves in the actor's cell 104, and equal orders keep table order.
// Here "two" has 0, "one" and "three" both have 2, and "zero" has 5, which gives two, one, three,
// zero.
TEST_F(PieMenuRunTest, ChoicesSortByTheOrderTheirChecksLeave) {
    lot.code.interactionTexts[{kCodeGroup, kTableId}] = {"zero", "one", "two", "three", "four"};
    setTable({entryOf(0, 10, 0x1000), entryOf(1, 10, 0x1001), entryOf(2, 10), entryOf(3, 10, 0x1003),
              entryOf(0x8000, 10), entryOf(4, 10, 0x1004)});
    // Cell 104 becomes the choice's order and cell 101 its check value, hence the 5 and 9 expected
    // below.
    addCheck(0x1000, {setMyData(104, 5), setMyData(101, 9)});
    addCheck(0x1001, {setMyData(104, 2)});
    addCheck(0x1003, {setMyData(104, 2)});
    // Would sort to second place with order 1, but the check returns false, so the line is
    // dropped.
    addCheck(0x1004, {setMyData(104, 1)}, false);
    for (std::size_t data : {6, 50, 101, 104})
        actor.objectData[data] = 7; // each entry starts from 0

    sim::PieMenu shown = menu();
    EXPECT_EQ(names(shown), (std::vector<std::string>{"two", "one", "three", "zero"}));
    ASSERT_EQ(shown.choices.size(), 4u);
    const sim::PieChoice& zero = shown.choices[3];
    EXPECT_EQ(zero.index, 0);
    EXPECT_EQ(zero.order, 5);
    EXPECT_EQ(zero.checkValue, 9);
    EXPECT_EQ(zero.value, 0u);
    EXPECT_EQ(zero.tree, 0);
    EXPECT_EQ(shown.choices[0].order, 0); // the entry without a check passed with order 0
    // Cell 101 held 7 before the menu opened; 0 here shows that even an entry without a check gets
    // cleared cells.
    EXPECT_EQ(shown.choices[0].checkValue, 0);
    EXPECT_TRUE(shown.errors.empty());
}

// A check that offers actions gets one line per action in place of the entry's text. Such lines
// don't take over the order the check left, and they stay even when the check returns false.
TEST_F(PieMenuRunTest, OfferedActionsReplaceTheEntrysOwnLine) {
    // Entry 1 is a sub-interaction, so it needs this running interaction: entry 9 on the same
    // target, whose 0x4000 bit lets it accept subs.
    sim::QueuedInteraction running;
    running.target = target.id;
    running.index = 9;
    actor.running = running;
    setTable({entryOf(1, 10, 0x1001, kAdultFlag | kSubFlag), entryOf(2, 10, 0x1002), entryOf(3, 10, 0x1003),
              entryOf(4, 10, 0x1004), entryOf(9, 10, 0, kAdultFlag | 0x4000)});
    // Sets order 7 before offering. Had the offered lines inherited it, they would sort behind
    // "offer 3" and "nine".
    addCheck(0x1001, {setMyData(104, 7), offer(5, 6, 40, 0x21), offer(8, 0, 0, 0x22)});
    addCheck(0x1002, {setMyData(50, 1)});                  // passes, hidden
    addCheck(0x1003, {offer(3)}, false);                   // offers though it failed
    // Cell 50 hides the line whether or not cell 6 is set as well.
    addCheck(0x1004, {setMyData(50, 1), setMyData(6, 1)}); // hidden
    lot.code.interactionTexts[{kCodeGroup, kTableId}] = {"", "one", "two", "three", "four", "", "", "", "", "nine"};

    sim::PieMenu shown = menu();
    EXPECT_EQ(names(shown), (std::vector<std::string>{"offer 5", "offer 8", "offer 3", "nine"}));
    ASSERT_EQ(shown.choices.size(), 4u);
    const sim::PieChoice& first = shown.choices[0];
    EXPECT_EQ(first.index, 1);
    EXPECT_EQ(first.args, (std::array<std::int16_t, 4>{5, 6, 0, 0}));
    EXPECT_EQ(first.value, 40u);
    EXPECT_EQ(first.icon.guid, 0x21u);
    EXPECT_EQ(first.order, 0);
    EXPECT_EQ(first.tree, 0);
    // The sub mark comes from the entry's flags and passes to the lines its check offers; entry 3
    // lacks the bit, so its offer isn't marked.
    EXPECT_TRUE(first.sub);
    EXPECT_EQ(first.checkValue, 0);
    EXPECT_EQ(shown.choices[1].icon.guid, 0x22u);
    EXPECT_FALSE(shown.choices[2].sub);
}

TEST_F(PieMenuRunTest, ChecksEditTheAdvertisementsOfTheInteractionTested) {
    constexpr std::uint8_t kTestedAdMinimum = 29;
    ttab::Interaction entry = entryOf(1, 10, 0x1001);
    setTable({entry});
    addCheck(0x1001, {assign(kTestedAdMinimum, 3, 250)});
    sim::PieMenu shown = menu();
    EXPECT_TRUE(shown.errors.empty());
    EXPECT_EQ(shown.choices.size(), 1u);
    // The tested interaction stays readable on the Vm after the menu returns, which is how the
    // edit can be inspected here.
    ASSERT_TRUE(lot.vm.checkInteraction);
    EXPECT_EQ(lot.vm.checkInteraction->number, 1u);
    bool written = false;
    // Accepts the value in whichever group holds it; the size test comes first so that a short
    // group isn't read past its end.
    for (const auto& group : lot.vm.checkInteraction->motiveEffects)
        written = written || (group.size() > 3 && group[3].minimum == 250);
    EXPECT_TRUE(written);
}

// `allChecksPass` lists entries whatever their checks would say, while `firstOnly` ends the walk
// at the first entry that passes.
TEST_F(PieMenuRunTest, AllChecksPassAndFirstOnly) {
    setTable({entryOf(1, 10, 0x1001), entryOf(2, 10, 0x1002), entryOf(3, 10, 0x1003)});
    lot.code.interactionTexts[{kCodeGroup, kTableId}] = {"", "one", "two", "three"};
    // Fails and also asks to be hidden, so "one" can appear only if this check has no say.
    addCheck(0x1001, {setMyData(50, 1)}, false);
    addCheck(0x1002, {setMyData(21, 1)});
    addCheck(0x1003, {setMyData(22, 1)});

    EXPECT_EQ(names(menu({.allChecksPass = true})), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(actor.objectData[50], 0);

    // Starts the witness cell at 0, so its value afterwards depends on the next menu alone.
    actor.objectData[22] = 0;
    sim::PieMenu first = menu({.firstOnly = true});
    EXPECT_EQ(names(first), (std::vector<std::string>{"two"}));
    EXPECT_EQ(actor.objectData[22], 0); // the third check never ran
}

// Six ordinary queued interactions still leave room for one more; at seven the ordinary lines
// vanish unless one of the seven has a low enough priority. Entry 2 never shows, since nothing is
// running that could take a sub-interaction.
TEST_F(PieMenuRunTest, SevenQueuedInteractionsLeaveNoRoomUnlessOneIsMinor) {
    setTable({entryOf(1, 10), entryOf(2, 10, 0, kAdultFlag | kSubFlag)});
    lot.code.interactionTexts[{kCodeGroup, kTableId}] = {"", "one", "two"};
    for (int i = 0; i < 6; ++i)
        queue(i % 2 ? 50 : 100);
    EXPECT_EQ(names(menu()), (std::vector<std::string>{"one"}));
    queue(60);
    EXPECT_TRUE(menu().choices.empty());
    queue(20, true); // a sub-interaction doesn't make room
    EXPECT_TRUE(menu().choices.empty());
    // Item 3 was queued with priority 50. Lowering this ordinary one to 20 frees the menu, which
    // the sub-interaction of the same priority could not.
    actor.queue[3].priority = 20;
    EXPECT_EQ(names(menu()), (std::vector<std::string>{"one"}));
}

// Sub-interactions have a limit of their own: four queued ones still admit another, a fifth closes
// the line, and ordinary entries don't count.
TEST_F(PieMenuRunTest, SubInteractionsNeedARunningInteractionThatTakesThem) {
    setTable({entryOf(1, 10, 0, kAdultFlag | kSubFlag), entryOf(9, 10, 0, kAdultFlag | 0x4000),
              entryOf(8, 10, 0, kAdultFlag)});
    lot.code.interactionTexts[{kCodeGroup, kTableId}] = {"", "sub"};
    // Takes the Vm as a parameter so the same question can be put to one without a World. Entry 1
    // comes first in the table, so its line is at the front when shown.
    auto subShown = [&](sim::Vm& vm) {
        sim::PieMenu shown = sim::pieMenu(vm, lot.code, actor, target, {});
        return !shown.choices.empty() && shown.choices[0].name == "sub";
    };
    EXPECT_FALSE(subShown(lot.vm)); // nothing running
    sim::QueuedInteraction running;
    running.target = target.id;
    running.index = 9;
    actor.running = running;
    EXPECT_TRUE(subShown(lot.vm));
    for (int i = 0; i < 8; ++i)
        queue(100); // ordinary entries don't count against sub-interactions
    for (int i = 0; i < 4; ++i)
        queue(100, true);
    EXPECT_TRUE(subShown(lot.vm));
    queue(100, true);
    EXPECT_FALSE(subShown(lot.vm));
    // Drops back to four queued subs, so the next refusal comes from the running index alone:
    // entry 8 lacks the 0x4000 bit.
    actor.queue.pop_back();
    actor.running->index = 8;
    EXPECT_FALSE(subShown(lot.vm));
    // Restores the accepted state, leaving the absent World as the one difference for the last
    // check.
    actor.running->index = 9;
    sim::Vm alone(lot.code, sim::Limits{}, nullptr);
    alone.hooks = lot.vm.hooks;
    EXPECT_FALSE(subShown(alone));
}

// Entry 4 lacks the adult bit and never shows for this actor. Setting global 35 removes the entry
// with 0x20000, and setting person data 32 leaves just the entry with bit 0.
TEST_F(PieMenuRunTest, VisitorsAgeAndGlobal35Filter) {
    setTable({entryOf(1, 10), entryOf(2, 10, 0, kAdultFlag | 1), entryOf(3, 10, 0, kAdultFlag | 0x20000),
              entryOf(4, 10, 0, 0x10)});
    lot.code.interactionTexts[{kCodeGroup, kTableId}] = {"", "one", "two", "three", "four"};
    EXPECT_EQ(names(menu()), (std::vector<std::string>{"one", "two", "three"}));
    lot.vm.globals[35] = 1;
    EXPECT_EQ(names(menu()), (std::vector<std::string>{"one", "two"}));
    // Back to 0, so the loss of "three" below comes from the visitor rule and not from the global.
    lot.vm.globals[35] = 0;
    actor.ensurePersonData()[32] = 1;
    EXPECT_EQ(names(menu()), (std::vector<std::string>{"two"}));
}

TEST_F(PieMenuRunTest, FailedChecksLeaveTheirLineAndTheMenuGoesOn) {
    setTable({entryOf(1, 10), entryOf(2, 10, 0x1002), entryOf(3, 10), entryOf(4, 10, 0x1004), entryOf(5, 10)});
    lot.code.interactionTexts[{kCodeGroup, kTableId}] = {"", "one", "two", "three", "four", "five"};
    addCheck(0x1002, {setMyData(20, 1)}, false);
    addTree(0x1004, chain("fails", {setMyData(20, 1)}, bhav::kErrorExit));

    sim::PieMenu shown = menu();
    EXPECT_EQ(shown.errors, (std::vector<std::string>{"line 3: reached an error exit "}));
    EXPECT_EQ(names(shown), (std::vector<std::string>{"one", "three", "five"}));

    setTable({entryOf(1, 10, 0x1005)});
    // The last node's true branch goes to node 0, so the tree can end only through the step limit,
    // and the menu reports that as an error instead of hanging.
    addTree(0x1005, chain("loops", {setMyData(20, 1)}, 0)); // back to its only node, without end
    EXPECT_EQ(menu().errors, (std::vector<std::string>{"line 0: step limit reached 100000"}));
}

// Switching to debug swaps the lines rather than adding to them: "one" disappears, marked entries
// whose checks pass appear, and "Force Error" follows at the end.
TEST_F(PieMenuRunTest, DebugMenusOfferMarkedEntriesAndForceError) {
    // The 0x400000 bit makes the line take its icon from the entry: `objectType` becomes the
    // icon's guid and `modelTable` its value. Entry 1 has an object type without the bit, and its
    // icon stays 0.
    ttab::Interaction withIcon = entryOf(2, 10, 0, kAdultFlag | kDebugFlag | 0x400000);
    withIcon.objectType = 0xABCD1234;
    withIcon.modelTable = 77;
    ttab::Interaction iconWithoutFlag = entryOf(1, 10);
    iconWithoutFlag.objectType = 0x1111;
    setTable({iconWithoutFlag, withIcon, entryOf(3, 10, 0x1003, kAdultFlag | kDebugFlag)});
    lot.code.interactionTexts[{kCodeGroup, kTableId}] = {"", "one", "two", "three"};
    addCheck(0x1003, {}, false);

    sim::PieMenu plain = menu();
    EXPECT_EQ(names(plain), (std::vector<std::string>{"one"}));
    EXPECT_EQ(plain.choices[0].icon.guid, 0u);

    sim::PieMenu debug = menu({.debug = true});
    EXPECT_EQ(names(debug), (std::vector<std::string>{"two", "Force Error"}));
    EXPECT_EQ(debug.choices[0].icon.guid, 0xABCD1234u);
    EXPECT_EQ(debug.choices[0].icon.value, 77u);
    const sim::PieChoice& force = debug.choices[1];
    EXPECT_EQ(force.index, sim::kForceErrorIndex);
    EXPECT_EQ(force.tree, 730);
    EXPECT_EQ(force.order, 0);
    EXPECT_EQ(force.args, (std::array<std::int16_t, 4>{}));

    // "Force Error" counts as a line like the others: it is left out once "two" has been found,
    // and is itself the first when no entry passes.
    EXPECT_EQ(names(menu({.debug = true, .firstOnly = true})), (std::vector<std::string>{"two"}));
    setTable({entryOf(3, 10, 0x1003, kAdultFlag | kDebugFlag)});
    EXPECT_EQ(names(menu({.debug = true, .firstOnly = true})), (std::vector<std::string>{"Force Error"}));
}

// The record merges three sources: the entry gives tree, flags and attenuation, the choice gives
// name, arguments and icon, and the target gives its id and code group.
TEST_F(PieMenuRunTest, QueuedChoicesCarryTheEntryAndTheChoice) {
    ttab::Interaction entry = entryOf(4, 0x1010, 0, kAdultFlag | kSubFlag | 0x3);
    entry.attenuationCode = 6;
    entry.attenuationValue = 1.5f;
    setTable({entry});
    sim::PieChoice choice;
    choice.name = "Play";
    choice.index = 4;
    choice.args = {1, 2, 3, 4};
    // Guid and value are laid out low byte first, four bytes each: 0x04030201 becomes 1, 2, 3, 4
    // and 0x0D0C0B0A becomes 0x0A to 0x0D. The icon's object ends up in `iconKind`.
    choice.icon = {.object = 9, .guid = 0x04030201, .value = 0x0D0C0B0A};
    choice.tree = 0x1020; // the entry's own tree wins

    std::optional<sim::QueuedInteraction> record = sim::queuedChoice(lot.code, lot.world, target, choice);
    ASSERT_TRUE(record);
    sim::QueuedInteraction expected;
    expected.target = target.id;
    expected.targetCodeGroup = kCodeGroup;
    expected.index = 4;
    expected.actionTree = 0x1010;
    expected.priority = 50;
    expected.args = {1, 2, 3, 4};
    expected.origin = 1;
    expected.pusher = -1;
    expected.tableFlags = entry.flags;
    expected.tableValue = 6;
    expected.tableWeight = 1.5f;
    expected.iconData = {1, 2, 3, 4, 0x0A, 0x0B, 0x0C, 0x0D};
    expected.iconKind = 9;
    expected.sub = true;
    expected.name = "Play";
    // Packs the members into a tuple so one comparison covers them all, including those `expected`
    // leaves at their defaults. A member not listed here isn't compared, so a new one has to be
    // added by hand.
    auto fields = [](const sim::QueuedInteraction& q) {
        return std::tuple(q.target, q.targetCodeGroup, q.index, q.actionTree, q.priority, q.args, q.iconObject,
                          q.origin, q.runFlag, q.atHead, q.skipped, q.pusher, q.nameShown, q.startBits, q.startChecked,
                          q.startValue, q.iconGone, q.carriedFlag, q.tableFlags, q.tableValue, q.tableWeight,
                          q.iconData, q.iconKind, q.iconMissing, q.sub, q.negativeIndex, q.savedFlag, q.id,
                          q.link.values, q.link.flag, q.name);
    };
    EXPECT_EQ(fields(*record), fields(expected));

    choice.index = 5; // no entry: only a tree of its own makes a record
    record = sim::queuedChoice(lot.code, lot.world, target, choice);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->actionTree, 0x1020);
    EXPECT_EQ(record->tableFlags, 0u);
    EXPECT_FALSE(record->sub);
    choice.tree = 0;
    EXPECT_FALSE(sim::queuedChoice(lot.code, lot.world, target, choice));

    // Entry 4 has no debug bit, so "Force Error" is the line at the back. Its index matches no
    // entry, and the record gets tree 730 from the choice itself.
    sim::PieMenu debug = menu({.debug = true});
    ASSERT_FALSE(debug.choices.empty());
    record = sim::queuedChoice(lot.code, lot.world, target, debug.choices.back());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->actionTree, 730);
    EXPECT_EQ(record->priority, 50);
    EXPECT_EQ(record->index, sim::kForceErrorIndex);
}

// The record points at the part that carries the interactions and takes that part's group,
// although the table was found through the lead.
TEST_F(PieMenuRunTest, QueuedChoicesOfAMultiTileObjectTargetItsInteractionPart) {
    sim::SimObject& lead = lot.add(ObjectSpec{.guid = 0x5001, .multiTile = 1});
    sim::SimObject& part = lot.add(ObjectSpec{.guid = 0x5002, .multiTile = 1});
    lead.definition.words[7] = kTableId;
    lead.definition.words[8] = 3;
    part.definition.words[8] = 0xFFFD;
    lead.objectData[19] = part.objectData[19] = lead.id;
    part.group = 0x7F000009;
    setTable({entryOf(4, 0x1010)});
    sim::PieChoice choice;
    choice.index = 4;
    std::optional<sim::QueuedInteraction> record = sim::queuedChoice(lot.code, lot.world, lead, choice);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->target, part.id);
    EXPECT_EQ(record->targetCodeGroup, 0x7F000009u);
}

// Entry 2 sets bits 0 and 1 to show that its neighbours don't count, and index 3 has no entry,
// which answers false rather than failing.
TEST_F(PieMenuRunTest, RunsAtOnceIsFlagBit2) {
    setTable({entryOf(1, 10, 0, kAdultFlag | 4), entryOf(2, 10, 0, kAdultFlag | 3)});
    sim::PieChoice choice;
    choice.index = 1;
    EXPECT_TRUE(sim::runsAtOnce(lot.code, target, choice));
    choice.index = 2;
    EXPECT_FALSE(sim::runsAtOnce(lot.code, target, choice));
    choice.index = 3;
    EXPECT_FALSE(sim::runsAtOnce(lot.code, target, choice));
}

// Sets up a choice that the menu really offers, plus actor state with distinctive values, so a
// test can see what a run changes for its duration and what it puts back.
class RunAtOnceTest : public PieMenuRunTest {
protected:
    RunAtOnceTest() {
        setTable({entryOf(1, 0x1010, 0x1001), entryOf(2, 0x1010, 0, kAdultFlag | kDebugFlag)});
        // The first offer matches the default choice. The second carries value 3, which is what
        // keeps a choice with arguments {2, 0, 0, 0} from running.
        addCheck(0x1001, {offer(1, 0, 0), offer(2, 0, 3)});
        addTree(0x1010, chain("action", {instructionOf(kNoteOpcode, {})}));
        choice.index = 1;
        choice.args = {1, 0, 0, 0};
        sim::PersonData& data = actor.ensurePersonData();
        data[33] = 11;
        data[166] = 12;
        actor.thread.temps = {1, 2, 3, 4, 5, 6, 7, 8};
        sim::QueuedInteraction running;
        running.target = 44;
        running.index = 3;
        running.actionTree = 0x1030;
        // Both flags start out true, so that clearing them during the run and restoring them
        // afterwards are both visible.
        running.runFlag = true;
        running.carriedFlag = true;
        actor.running = running;
    }

    sim::RunResult run() { return sim::runAtOnce(lot.vm, lot.code, lot.world, actor, target, choice); }

    sim::PieChoice choice;
};

// During the run the actor has priority 50 and cleared flags, as noted in `seen`; afterwards
// person data, temporaries and running flags are back to what the fixture set. Only the action
// tree notes anything, so the single entry is its run and not the check's.
TEST_F(RunAtOnceTest, RunsTheActionTreeAsAnEventOnTheActor) {
    sim::RunResult result = run();
    EXPECT_EQ(result.outcome, Outcome::returnedTrue);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].me, actor.id);
    EXPECT_EQ(seen[0].stackObject, target.id);
    EXPECT_EQ(seen[0].codeGroup, kCodeGroup);
    EXPECT_EQ(seen[0].params, (std::vector<std::int16_t>{1, 0, 0, 0}));
    EXPECT_EQ(seen[0].priority, 50);
    EXPECT_EQ(seen[0].runFlag, 0);
    EXPECT_EQ(seen[0].runningFlags, (std::pair<bool, bool>{false, false}));
    EXPECT_EQ(actor.thread.temps, (std::array<std::int16_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ((*actor.personData)[33], 11);
    EXPECT_EQ((*actor.personData)[166], 12);
    EXPECT_TRUE(actor.running->runFlag);
    EXPECT_TRUE(actor.running->carriedFlag);
}

TEST_F(RunAtOnceTest, ARunningInteractionThatChangedKeepsItsFlags) {
    // Copied before the run, while the flags are still true; only the index will differ from the
    // interaction that was running.
    sim::QueuedInteraction other = *actor.running;
    other.index = 4;
    changeRunning = other;
    EXPECT_EQ(run().outcome, Outcome::returnedTrue);
    EXPECT_EQ(actor.running->index, 4);
    EXPECT_TRUE(actor.running->runFlag); // as the action tree left it
    EXPECT_TRUE(actor.running->carriedFlag);
    // The same interaction made anew by the tree gets its flags back.
    other.index = 3;
    other.runFlag = other.carriedFlag = false;
    changeRunning = other;
    // The first run left index 4 in place. Index 3 with both flags set has to be there before the
    // second run, as that is the state it restores.
    actor.running->index = 3;
    actor.running->runFlag = actor.running->carriedFlag = true;
    EXPECT_EQ(run().outcome, Outcome::returnedTrue);
    EXPECT_TRUE(actor.running->runFlag);
    EXPECT_TRUE(actor.running->carriedFlag);
}

// The choice is held against the menu again before its tree runs, so a stale or altered choice
// returns false and the action tree is not entered.
TEST_F(RunAtOnceTest, OnlyAChoiceTheMenuStillOffersRuns) {
    struct Case {
        const char* what;
        std::uint16_t index;
        std::array<std::int16_t, 4> args;
    } cases[] = {{"other arguments", 1, {3, 0, 0, 0}},
                 {"offered with a value", 1, {2, 0, 0, 0}},
                 {"debug entry without the mark", 2, {}},
                 {"no entry", 7, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        choice.index = c.index;
        choice.args = c.args;
        EXPECT_EQ(run().outcome, Outcome::returnedFalse);
        // `seen` isn't cleared between cases, so this also covers the cases before.
        EXPECT_TRUE(seen.empty());
    }
    choice.index = 2;
    choice.args = {};
    // The debug entry needs two things, this mark on the target and the World's cheat switch. The
    // mark alone is refused, and with both the tree runs once.
    target.shiftClickShown = true;
    EXPECT_EQ(run().outcome, Outcome::returnedFalse); // the debug switch is off
    lot.world.testingCheats = 1;
    EXPECT_EQ(run().outcome, Outcome::returnedTrue);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(RunAtOnceTest, ATargetGoneFromTheWorldRunsNothing) {
    // The choice is the one that otherwise runs, so the refusal comes from the removal alone.
    lot.world.remove(target);
    EXPECT_EQ(run().outcome, Outcome::returnedFalse);
    EXPECT_TRUE(seen.empty());
}

} // namespace
} // namespace wrn::test
