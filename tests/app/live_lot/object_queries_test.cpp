/*
 * Checks what LotLife answers and logs about the objects of a running sample lot: hover marks, pie
 * menus, the clicked part, ground clicks, choices and the Zora's queue. The suite builds one
 * sample installation and adds a package that gives the fridge three choices, and it does so
 * before a lot is loaded from it. SetUp then loads a fresh LotLife for a test, so that tests can
 * remove objects or rewrite their words without touching one another. Choices come from pieMenu,
 * go back in through choose, and show up either as person data or as an entry in the Zora's queue.
 * What a call logs is read by capturing both output streams around it.
 */
#include "app/live_lot/lot_life.h"

#include "content/nhood/neighborhood_folders.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/placement/ground_destination.h"
#include "support/code_package_builder.h"
#include "support/live_lot_fixture.h"
#include "support/program_output.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace app {

// Readable rows in a failure.
void PrintTo(const LotLife::QueuedAction& row, std::ostream* out) {
    *out << fmt::format("{{id {} active {} cancelled {} mark {} guid 0x{:08X} icon {} neighbor {} \"{}\"}}", row.id,
                        row.active, row.cancelled, row.queueMark, row.guid, row.icon, row.neighbor, row.name);
}

namespace {

using wrn::sim::PieChoice;
using wrn::sim::QueuedInteraction;
using wrn::sim::SimObject;
namespace sample = wrn::test::sample;

constexpr std::uint16_t kInteractionTable = 0x81; // the sample's types name it in definition word 7
constexpr std::uint16_t kEatTree = 0x1010;        // the sample's action tree of every type's one interaction
// These two trees exist only in the package that writeFridgeChoices writes, under the fridge's
// group.
constexpr std::uint16_t kOpenTree = 0x2001;
constexpr std::uint16_t kBreakTree = 0x2002;
// Stored flags of an interaction. With both bits the value is 0x44, which runs at once; with
// kAdults alone it is 0x40, which goes through the queue.
constexpr std::uint32_t kAdults = 1u << 6;
constexpr std::uint32_t kAtOnce = 1u << 2;
constexpr std::size_t kOpenedData = 200; // person data the fridge's "Open" sets on the Zora
// Small enough to fit the low byte of the literal: 77 is 0x4D, and the high byte is 0.
constexpr std::int16_t kOpened = 77;
// Index in an object's data that holds the id of its group's lead tile.
constexpr std::size_t kLeadData = 19;
// Definition word set to 1 to make an object count as a tile of a group.
constexpr std::size_t kMultiTileWord = 10;
// Definition word that, when 1, leaves the object's own icon out of a queue row.
constexpr std::size_t kIconSwitchWord = 55;

// The lines of a captured stream, each without its time of day.
std::vector<std::string> loggedLines(const std::string& stream) {
    // The time of day takes the first 13 characters, so a line of 20 characters yields its last 7.
    // A line of 13 or fewer has nothing left and is dropped, blank lines among them.
    std::vector<std::string> lines;
    for (const std::string& line : wrn::test::linesOf(stream))
        if (line.size() > 13) lines.push_back(line.substr(13));
    return lines;
}

// What a call logs: standard output's lines, then standard error's.
struct Logged {
    std::vector<std::string> out;
    std::vector<std::string> err;
};
// Both captures start before the call and end after it. GoogleTest allows one capture of a stream
// at a time, so calls of logOf must not be nested. An expectation that fails inside the call
// prints into the captured output too.
Logged logOf(const std::function<void()>& call) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    call();
    Logged logged;
    logged.out = loggedLines(testing::internal::GetCapturedStdout());
    logged.err = loggedLines(testing::internal::GetCapturedStderr());
    return logged;
}

// Builds the one instruction that "Open" needs. Index and value are split into bytes with the low
// one first: index 200 and value 77 become C8 00 4D 00 at the start of the operand. Both exits are
// 0xFFFD, so the tree ends after this node.
wrn::test::BhavNode personDataSet(std::size_t index, std::int16_t value) {
    const auto at = static_cast<std::uint16_t>(index);
    const auto literal = static_cast<std::uint16_t>(value);
    // Expression: my person data (owner 18) at the index := the literal (owner 7), then return true.
    return {2,
            0xFFFD,
            0xFFFD,
            0,
            {static_cast<std::uint8_t>(at), static_cast<std::uint8_t>(at >> 8), static_cast<std::uint8_t>(literal),
             static_cast<std::uint8_t>(literal >> 8), 0, 5, 18, 7}};
}

// The fridge's interactions made over by a later package: "Eat" queued as the sample's is, and two that run at
// once, "Open", which marks the Zora, and "Break", whose tree has no instructions.
void writeFridgeChoices(const wrn::test::SampleInstall& install) {
    // The table and both trees are filed under the fridge's own group, which is where its
    // definition word 7 is looked up; other types keep the sample's table.
    const std::uint32_t group = sample::groupOf(sample::kFridgeGuid);
    wrn::test::TtabSpec table;
    table.name = "fridge";
    for (const auto& [tree, flags, number] :
         {std::tuple{kEatTree, kAdults, 0u}, std::tuple{kOpenTree, kAdults | kAtOnce, 1u},
          std::tuple{kBreakTree, kAdults | kAtOnce, 2u}}) {
        // The number ties an interaction to its string: 0 is "Eat", 1 "Open" and 2 "Break" in the
        // string list below. Reordering one without the other would give a choice the wrong tree.
        wrn::test::TtabInteractionSpec interaction;
        interaction.actionTree = tree;
        interaction.storedFlags = flags;
        interaction.number = number;
        interaction.attenuationCode = 1;
        table.interactions.push_back(interaction);
    }
    wrn::test::BhavSpec open;
    open.name = "fridge: open";
    open.nodes.push_back(personDataSet(kOpenedData, kOpened));
    // Left without nodes on purpose: running it stops with the message that the warning test
    // expects.
    wrn::test::BhavSpec broken;
    broken.name = "fridge: break";
    wrn::test::CodePackageBuilder code;
    code.ttab(group, kInteractionTable, table)
        .strings(wrn::test::codetype::kTtas, group, kInteractionTable,
                 {{1, "Eat", ""}, {1, "Open", ""}, {1, "Break", ""}})
        .bhav(group, kOpenTree, open)
        .bhav(group, kBreakTree, broken);
    const std::filesystem::path characters = install.neighborhoodFolder() / "Characters";
    // The folder has to exist before the package is written into it; a folder that is already
    // there is no error.
    std::filesystem::create_directories(characters);
    code.write(characters / "FridgeChoices.package");
}

// The installation is shared by the suite, while the live lot belongs to the single test. Changes
// to the world end with the test; changes to the files would reach later tests.
class ObjectQueries : public testing::Test {
protected:
    // The package has to be on disk before the first SetUp loads the lot, or the fridge would have
    // only the sample's one interaction.
    static void SetUpTestSuite() {
        shared = std::make_unique<wrn::test::LiveLotFixture>();
        writeFridgeChoices(shared->sample());
    }
    // Runs after the last test object is gone, so a LotLife made from the shared assets is
    // destroyed before them.
    static void TearDownTestSuite() { shared.reset(); }

    // Also called in mid-test by the queue test to start over. The new LotLife replaces the old
    // one, so references to objects of the earlier world are dangling afterwards.
    void SetUp() override {
        life = std::make_unique<LotLife>(shared->load(), *shared->assets, nullptr);
        fridge = sample().firstOf(sample::kFridgeGuid);
        zora = sample().zora().front();
    }

    static const wrn::test::SampleInstall& sample() { return shared->sample(); }
    wrn::sim::World& world() const { return life->simulation->world(); }
    // The id has to be that of a live object, because the result of find is dereferenced
    // unchecked. After a removal, use the id alone.
    SimObject& object(std::int16_t id) const { return *world().find(id); }
    // The fridge's choice of that name, as a click without shift offers it.
    PieChoice fridgeChoice(const std::string& name) const {
        const std::vector<PieChoice> menu = life->pieMenu(static_cast<std::uint32_t>(fridge), false);
        const auto found =
            std::find_if(menu.begin(), menu.end(), [&](const PieChoice& choice) { return choice.name == name; });
        // An ASSERT can't be used in a function that returns a value, so a missing choice is
        // reported here and an empty PieChoice goes back to the test.
        EXPECT_NE(found, menu.end()) << name;
        return found == menu.end() ? PieChoice{} : *found;
    }
    std::vector<std::string> names(const std::vector<PieChoice>& menu) const {
        std::vector<std::string> shown;
        for (const PieChoice& choice : menu)
            shown.push_back(choice.name);
        return shown;
    }
    // Looks through the whole world rather than one group, so a mark set on an unrelated object is
    // noticed as well.
    bool anyMarked() const {
        for (const auto& [id, object] : world().objects)
            if (object->shiftClickShown) return true;
        return false;
    }

    static std::unique_ptr<wrn::test::LiveLotFixture> shared;
    std::unique_ptr<LotLife> life;
    std::int16_t fridge = 0;
    std::int16_t zora = 0;
};

std::unique_ptr<wrn::test::LiveLotFixture> ObjectQueries::shared;

TEST_F(ObjectQueries, theSampleLotOpensWithItsFirstZoraSelected) { EXPECT_EQ(life->selected(), zora); }

TEST_F(ObjectQueries, objectsZoraAndNeighborIdsAnswerOnlyForLiveObjects) {
    // The id is taken before the removal, so that the table below can ask for an id that used to
    // be live.
    const std::int16_t lamp = sample().firstOf(sample::kLampGuid);
    world().remove(object(lamp));
    const std::int16_t stranger = sample().zora().back();
    SimObject& strangerObject = object(stranger);
    // Changing the low GUID word cuts the tie to the neighbor but leaves the object a Zora, so
    // isZora stays true while neighborId gives 0.
    strangerObject.definition.words[wrn::sim::kGuidLowWord] = 0x4321; // no neighbor has this GUID
    struct Row {
        const char* name;
        std::uint32_t id;
        bool live;
        bool isZora;
        std::int16_t neighbor;
    };
    // Ids arrive as 32 bits while the simulation's are signed 16-bit numbers. 32768 is the first
    // value past their range, and 0xFFFFFFFF is what -1 looks like.
    const Row rows[] = {
        {"the ground", 0, false, false, 0},
        {"-1", 0xFFFFFFFF, false, false, 0},
        {"past the simulation's ids", 32768, false, false, 0},
        {"a removed lamp", static_cast<std::uint32_t>(lamp), false, false, 0},
        {"the fridge", static_cast<std::uint32_t>(fridge), true, false, 0},
        {"the first Zora", static_cast<std::uint32_t>(zora), true, true, sample::kFirstNeighbor},
        {"a Zora no neighbor stands for", static_cast<std::uint32_t>(stranger), true, true, 0},
    };
    for (const Row& row : rows) {
        const SimObject* found = life->lotObject(row.id);
        EXPECT_EQ(found != nullptr, row.live) << row.name;
        if (found) {
            // Guards against an id being cut to 16 bits and answered with some other object.
            EXPECT_EQ(static_cast<std::uint32_t>(found->id), row.id) << row.name;
        }
        EXPECT_EQ(life->isZora(row.id), row.isZora) << row.name;
        // The cast wraps the large ids: 32768 becomes -32768 and 0xFFFFFFFF becomes -1, and
        // neither may name a neighbor.
        EXPECT_EQ(life->neighborId(static_cast<std::int16_t>(row.id)), row.neighbor) << row.name;
    }
}

TEST_F(ObjectQueries, hoverAndPieMenusOfNoObjectOfferNothingAndMarkNothing) {
    // Shift is held in these calls, since without it no mark would be expected in the first place.
    // 40000 would wrap to -25536 if it were cut to 16 bits.
    for (const std::uint32_t id : {0u, 32768u, 40000u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(life->hoverable(id, true)) << id;
        EXPECT_TRUE(life->pieMenu(id, true).empty()) << id;
    }
    EXPECT_FALSE(anyMarked());
}

TEST_F(ObjectQueries, shiftMarksTheWholeGroupAndAsksForDebugChoicesOnlyUnderTestingCheats) {
    const auto head = static_cast<std::uint32_t>(sample().stairHead());
    // Only the head is hovered, yet the foot has to be marked too, as the mark goes to the group
    // and not to the tile.
    life->hoverable(head, true);
    EXPECT_TRUE(object(sample().stairFoot()).shiftClickShown);
    EXPECT_TRUE(object(sample().stairHead()).shiftClickShown);
    // Hovering again without shift takes the marks off, so a mark lasts only until the next query
    // of the group.
    life->hoverable(head, false);
    EXPECT_FALSE(object(sample().stairFoot()).shiftClickShown);
    EXPECT_FALSE(object(sample().stairHead()).shiftClickShown);

    struct Row {
        const char* name;
        std::uint8_t cheats;
        bool shift;
        std::vector<std::string> menu;
    };
    // Shift and cheats are varied separately: only the two together replace the usual choices with
    // the debug one.
    const Row rows[] = {
        {"shift without cheats", 0, true, {"Eat", "Open", "Break"}},
        {"cheats without shift", 1, false, {"Eat", "Open", "Break"}},
        {"shift under cheats", 1, true, {"Force Error"}},
    };
    for (const Row& row : rows) {
        // The cheat is read from the world when the menu is asked for, so it has to be set before
        // pieMenu.
        world().testingCheats = row.cheats;
        EXPECT_EQ(names(life->pieMenu(static_cast<std::uint32_t>(fridge), row.shift)), row.menu) << row.name;
        // The mark follows shift alone. In the first row it is set although cheats are off and the
        // menu is the normal one.
        EXPECT_EQ(object(fridge).shiftClickShown, row.shift) << row.name;
        EXPECT_TRUE(life->hoverable(static_cast<std::uint32_t>(fridge), row.shift)) << row.name;
    }
}

TEST_F(ObjectQueries, withoutASelectedZoraNothingIsOffered) {
    // Id 0 stands for no Zora. The fridge is still on the lot, so the empty answers come from the
    // missing selection.
    life->select(0);
    EXPECT_FALSE(life->hoverable(static_cast<std::uint32_t>(fridge), false));
    EXPECT_TRUE(life->pieMenu(static_cast<std::uint32_t>(fridge), false).empty());
    const std::array<float, 3> middle{8.5f, 8.5f, 0.0f};
    // Equal to a default GroundMenu, which means no destination was made either.
    EXPECT_EQ(life->groundPieMenu(middle, 1), LotLife::GroundMenu{});
}

TEST_F(ObjectQueries, theTileDrawnNearestTheClickIsThePartClicked) {
    // Three tiles of one group: the staircase's foot leads its head and a lamp taken into the group.
    const std::int16_t foot = sample().stairFoot();
    const std::int16_t head = sample().stairHead();
    const std::int16_t lamp = sample().firstOf(sample::kLampGuid);
    // The tie between foot and lamp below is settled by the lower id, so the expected part holds
    // only while the lamp's id is below the foot's.
    ASSERT_LT(lamp, foot);
    // The word makes each object a tile of a group, and the same lead id in the data joins the
    // three into one.
    for (const std::int16_t id : {foot, head, lamp}) {
        SimObject& tile = object(id);
        tile.definition.words[kMultiTileWord] = 1;
        tile.objectData[kLeadData] = foot;
    }
    // Positions are fixed-point with 16 fraction bits, so tile 2 is stored as 131072.
    const auto place = [&](std::int16_t id, float x, float y, int level) {
        SimObject& tile = object(id);
        tile.x = static_cast<std::int32_t>(x * 65536);
        tile.y = static_cast<std::int32_t>(y * 65536);
        tile.level = level;
    };
    wrn::scene::Scene scene;
    // Storeys are 3 apart, with level 1 at height 0 and level 2 at height 3.
    scene.heightAt = [](int level, float, float) { return 3.0f * static_cast<float>(level - 1); };
    const auto at = [](std::int16_t id) { return static_cast<std::uint32_t>(id); };

    struct Row {
        const char* name;
        std::function<void()> arrange;
        std::uint32_t clicked;
        std::array<float, 3> point;
        std::uint32_t part;
    };
    // Distances are measured to the placed points. In the first row the click is 0.1 and 0.2 from
    // the head, but 1.9 from the foot along x. In the second it is exactly 1 from both foot and
    // lamp. On two storeys the heights decide: 2.9 is 0.1 below the head and 2.9 above the foot.
    // An id without a group comes back unchanged.
    const Row rows[] = {
        {"nearest the head",
         [&] { place(foot, 2, 2, 1), place(head, 4, 2, 1), place(lamp, 9, 9, 1); },
         at(foot),
         {3.9f, 2.2f, 0},
         at(head)},
        {"between the foot and the lamp: the lower id",
         [&] { place(foot, 2, 2, 1), place(head, 9, 9, 1), place(lamp, 4, 2, 1); },
         at(head),
         {3, 2, 0},
         at(lamp)},
        {"the same tile on two storeys, clicked upstairs",
         [&] { place(foot, 2, 2, 1), place(head, 2, 2, 2), place(lamp, 9, 9, 1); },
         at(foot),
         {2, 2, 2.9f},
         at(head)},
        {"a tile out of the world is never the part",
         [&] {
             place(foot, 2, 2, 1), place(head, 9, 9, 1);
             object(lamp).x = -65536;
         },
         at(foot),
         {-1, 2, 0},
         at(foot)},
        {"the single-tile fridge", [] {}, at(fridge), {0, 0, 0}, at(fridge)},
        {"an id past the simulation's", [] {}, 40000, {0, 0, 0}, 40000},
    };
    for (const Row& row : rows) {
        row.arrange();
        EXPECT_EQ(life->partAt(row.clicked, row.point, scene), row.part) << row.name;
    }

    // The drawn points stand where the lot stands in the scene.
    place(foot, 2, 2, 1), place(head, 4, 2, 1), place(lamp, 9, 9, 1);
    // Shifts the lot by 100 along x, so the foot is drawn at 102 and the head at 104. A click at
    // 103.9 is 0.1 from the head; one at 3.9 is left of the whole group, and the foot is then the
    // nearest tile.
    life->lotTransform = wrn::scene::Transform::at(100, 0, 0, 0);
    EXPECT_EQ(life->partAt(at(foot), {103.9f, 2, 0}, scene), at(head));
    EXPECT_EQ(life->partAt(at(foot), {3.9f, 2, 0}, scene), at(foot)) << "the drawn tiles move with the lot";
    // A removed tile is passed over, and a scene without heights leaves the clicked tile.
    world().remove(object(head));
    // With the head gone the same click goes to the foot, 1.9 away, since the lamp is much farther
    // off.
    EXPECT_EQ(life->partAt(at(foot), {103.9f, 2, 0}, scene), at(foot));
    // The point lies right on the foot, so getting the lamp back shows that no search by distance
    // took place.
    EXPECT_EQ(life->partAt(at(lamp), {102, 2, 0}, wrn::scene::Scene{}), at(lamp));
}

TEST_F(ObjectQueries, aChoiceThatRunsAtOnceIsLoggedAndRun) {
    // Looked up outside logOf, so that only what choose itself logs is captured.
    const PieChoice open = fridgeChoice("Open");
    const std::size_t queued = object(zora).queue.size();
    const Logged logged = logOf([&] { life->choose(static_cast<std::uint32_t>(fridge), open); });
    const std::string name = object(fridge).definition.name;
    EXPECT_EQ(logged.out, std::vector<std::string>{
                              fmt::format("step: Zora {} does \"Open\" on {} {} at once", zora, name, fridge)});
    // The streamed part is evaluated only when the expectation fails, so front is not called on an
    // empty vector.
    EXPECT_TRUE(logged.err.empty()) << logged.err.front();
    // The tree has finished by the time choose returns; no simulation tick is needed to see its
    // effect.
    EXPECT_EQ(object(zora).personData->at(kOpenedData), kOpened);
    // An interaction that runs at once bypasses the queue, whose length must not change.
    EXPECT_EQ(object(zora).queue.size(), queued);
}

TEST_F(ObjectQueries, aRunThatStopsIsWarnedOfWithItsMessage) {
    const PieChoice broken = fridgeChoice("Break");
    const Logged logged = logOf([&] { life->choose(static_cast<std::uint32_t>(fridge), broken); });
    const std::string name = object(fridge).definition.name;
    // The step is logged even though the tree then stops; the failure adds a warning on standard
    // error and does not replace this line.
    EXPECT_EQ(logged.out, std::vector<std::string>{
                              fmt::format("step: Zora {} does \"Break\" on {} {} at once", zora, name, fridge)});
    // Compared as a whole line, including the space that ends the message.
    EXPECT_EQ(logged.err,
              std::vector<std::string>{"warning: simulation: \"Break\" stopped: BHAV has no instructions "});
}

TEST_F(ObjectQueries, aQueuedChoiceIsToldToTheSelectedZoraAndShowsInItsQueue) {
    const PieChoice eat = fridgeChoice("Eat");
    const Logged logged = logOf([&] { life->choose(static_cast<std::uint32_t>(fridge), eat); });
    const std::string name = object(fridge).definition.name;
    EXPECT_EQ(logged.out,
              std::vector<std::string>{fmt::format("step: Zora {} is told to \"Eat\" on {} {}", zora, name, fridge)});
    // Has to stop the test on failure, because back on an empty queue is undefined.
    ASSERT_FALSE(object(zora).queue.empty());
    const QueuedInteraction& told = object(zora).queue.back();
    EXPECT_EQ(told.target, fridge);
    const std::vector<LotLife::QueuedAction> rows = life->queue(zora);
    ASSERT_FALSE(rows.empty());
    // Fields not named here must have their defaults: a waiting entry is neither active nor
    // cancelled, and this fridge has no icon value of its own yet.
    EXPECT_EQ(rows.back(), (LotLife::QueuedAction{.id = told.id, .guid = sample::kFridgeGuid, .name = "Eat"}));

    // Without a selected Zora nothing is told.
    life->select(0);
    // Counted anew, because the first choose already added an entry. The Zora itself is still in
    // the world; only the selection is gone.
    const std::size_t queued = object(zora).queue.size();
    EXPECT_TRUE(logOf([&] { life->choose(static_cast<std::uint32_t>(fridge), eat); }).out.empty());
    EXPECT_EQ(object(zora).queue.size(), queued);
}

TEST_F(ObjectQueries, aGroundClickMakesADestinationAndOffersItsMenu) {
    // The simulation's destinations are of a type the game ships; this one offers the fridge's interactions.
    wrn::sim::ObjectType destinationType;
    destinationType.group = sample::groupOf(sample::kFridgeGuid);
    destinationType.definition.name = "destination";
    // The words start at zero and there are enough of them for the indices used here, so only the
    // ones set below carry meaning.
    destinationType.definition.words.assign(80, 0);
    // Together with the fridge's group this leads to the package's table, so the ground menu
    // should list the fridge's three choices.
    destinationType.definition.words[7] = kInteractionTable;
    destinationType.definition.words[wrn::sim::kGuidLowWord] = static_cast<std::uint16_t>(wrn::sim::kDestinationGuid);
    ASSERT_NE(life->simulation->code().addMadeObjectType(destinationType), nullptr);

    const wrn::test::SampleObject& standing = sample().objects().back();
    // Half a tile past the object's coordinates on both axes, which gives the destination a
    // fractional position to keep.
    const std::array<float, 3> point{static_cast<float>(standing.x) + 0.5f, static_cast<float>(standing.y) + 0.5f, 0};
    LotLife::GroundMenu menu;
    const Logged logged = logOf([&] { menu = life->groundPieMenu(point, 1); });
    // A zero destination means none was made, and object below would then dereference nothing.
    ASSERT_NE(menu.destination, 0);
    const SimObject& destination = object(static_cast<std::int16_t>(menu.destination));
    EXPECT_EQ(wrn::sim::guidOf(destination), wrn::sim::kDestinationGuid);
    // Dividing by 65536 turns the fixed-point position back into tiles; the tolerance leaves room
    // for rounding.
    EXPECT_NEAR(destination.x / 65536.0, point[0], 1e-3);
    EXPECT_NEAR(destination.y / 65536.0, point[1], 1e-3);
    EXPECT_EQ(logged.out, std::vector<std::string>{fmt::format("step: ground clicked at {:.2f} {:.2f} level 1: "
                                                               "destination {}",
                                                               point[0], point[1], menu.destination)});
    EXPECT_EQ(names(menu.menu), (std::vector<std::string>{"Eat", "Open", "Break"}));

    // Off the lot there is nowhere to walk to.
    const Logged off = logOf([&] { menu = life->groundPieMenu({-5, -5, 0}, 1); });
    EXPECT_EQ(menu, LotLife::GroundMenu{});
    EXPECT_TRUE(off.out.empty());
}

// A queue entry on the target with the given picture: an explicit icon object, a second object, no picture object
// at all, and the icon's GUID and value.
QueuedInteraction entryOn(std::int16_t target, std::uint32_t id, const std::string& name = "") {
    QueuedInteraction entry;
    entry.target = target;
    entry.id = id;
    entry.name = name;
    return entry;
}
// Packs the GUID into bytes 0 to 3 and the value into bytes 4 to 7, low byte first: 0xABCD is
// stored as CD AB 00 00. The icon object fields are left alone.
void giveIcon(QueuedInteraction& entry, std::uint32_t guid, std::uint32_t value) {
    for (std::size_t byte = 0; byte < 4; ++byte) {
        entry.iconData[byte] = static_cast<std::uint8_t>(guid >> (8 * byte));
        entry.iconData[4 + byte] = static_cast<std::uint8_t>(value >> (8 * byte));
    }
}

TEST_F(ObjectQueries, theQueueListsTheRunningTheNextAndTheWaitingInteractionsWithTheirPictures) {
    const std::int16_t bed = sample().firstOf(sample::kBedGuid);
    const std::int16_t other = sample().zora()[1];
    const std::int16_t head = sample().stairHead();
    using Row = LotLife::QueuedAction;
    struct Case {
        const char* name;
        std::function<void(SimObject&)> arrange;
        std::vector<Row> rows;
    };
    // The rows come out in a fixed order: the running interaction, the continued one, then the
    // queue from its front. Each arrange starts from a Zora with nothing to do and a fridge whose
    // own icon is 0x77.
    const Case cases[] = {
        {"the running one, by the picture the Zora keeps for it",
         [&](SimObject& z) {
             // The entry has no name and targets the fridge, so the bed's GUID and "Napping" can
             // only come from the Zora's own icon and text.
             z.running.emplace(entryOn(fridge, 5));
             z.actionIcon = {.guid = 0, .value = 0, .object = bed};
             z.actionText = "Napping";
         },
         {{.id = 5, .active = true, .guid = sample::kBedGuid, .name = "Napping"}}},
        {"a running sub-interaction isn't active, and an explicit GUID stands for itself",
         [&](SimObject& z) {
             QueuedInteraction running = entryOn(fridge, 6);
             // Marks it as a sub-interaction, which turns active off and queueMark on. As there is
             // no action text and no entry name, the row falls back on the interaction's own name,
             // "Eat".
             running.sub = true;
             z.running.emplace(running);
             z.actionIcon = {.guid = 0x12345678, .value = 3, .object = 0};
         },
         {{.id = 6, .queueMark = true, .guid = 0x12345678, .icon = 3, .name = "Eat"}}},
        {"the next one is active when marked, the waiting ones never",
         [&](SimObject& z) {
             QueuedInteraction next = entryOn(fridge, 7, "Snack");
             // For the continued interaction the same flag has the opposite effect on active: it
             // turns it on. The queued entry below has the flag too, yet gets only the queue mark.
             next.sub = true;
             next.cancelled = true;
             z.continued.emplace(next);
             z.queue = {entryOn(fridge, 8, "Dinner")};
             z.queue.front().sub = true;
         },
         {{.id = 7,
           .active = true,
           .cancelled = true,
           .queueMark = true,
           .guid = sample::kFridgeGuid,
           .icon = 0x77,
           .name = "Snack"},
          {.id = 8, .queueMark = true, .guid = sample::kFridgeGuid, .icon = 0x77, .name = "Dinner"}}},
        {"an explicit icon object, then a second object, then none, then the target",
         [&](SimObject& z) {
             QueuedInteraction chosen = entryOn(fridge, 1, "a");
             // Both fields are set so that the precedence shows: the bed in iconKind wins over the
             // Zora in iconObject.
             chosen.iconKind = bed;
             chosen.iconObject = other;
             QueuedInteraction second = entryOn(fridge, 2, "b");
             // Pictured by a Zora, the row carries a neighbor id in place of a GUID.
             second.iconObject = other;
             QueuedInteraction none = entryOn(fridge, 3, "c");
             // This flag beats the icon object beside it, and an entry without a picture gets no
             // row, so the expected ids go from 2 to 4.
             none.iconMissing = true;
             none.iconObject = bed;
             z.queue = {chosen, second, none, entryOn(bed, 4, "d")};
         },
         {{.id = 1, .guid = sample::kBedGuid, .name = "a"},
          {.id = 2, .neighbor = static_cast<std::int16_t>(sample::kFirstNeighbor + 1), .name = "b"},
          {.id = 4, .guid = sample::kBedGuid, .name = "d"}}},
        {"a tile pictures its group's lead; a given icon, or the icon switch, keeps the own icon out",
         [&](SimObject& z) {
             // Set on the foot while the entry targets the head; icon 0x55 in the row proves that
             // the lead's icon was taken.
             object(sample().stairFoot()).actionIcon.value = 0x55;
             QueuedInteraction given = entryOn(fridge, 1, "a");
             // With GUID 0xFFFFFFFF the row keeps the target's own GUID, and the value 9 takes the
             // place of the fridge's 0x77.
             giveIcon(given, 0xFFFFFFFF, 9);
             QueuedInteraction tile = entryOn(head, 2, "b");
             z.queue = {given, tile, entryOn(fridge, 3, "c")};
             // The switch affects both fridge entries, but the given icon 9 still shows; only the
             // third row drops to icon 0.
             object(fridge).definition.words[kIconSwitchWord] = 1;
         },
         {{.id = 1, .guid = sample::kFridgeGuid, .icon = 9, .name = "a"},
          {.id = 2, .guid = sample::kStairGuid, .icon = 0x55, .name = "b"},
          {.id = 3, .guid = sample::kFridgeGuid, .name = "c"}}},
        {"without a picture object only a given GUID shows; a gone target names nothing",
         [&](SimObject& z) {
             // No object has id 9999. The entry still gets a row because it brings its own GUID,
             // while the other one is left out even though it has a name.
             QueuedInteraction shown = entryOn(9999, 1);
             giveIcon(shown, 0xABCD, 0);
             z.queue = {entryOn(9999, 2, "hidden"), shown};
         },
         {{.id = 1, .guid = 0xABCD, .name = ""}}},
    };
    for (const Case& c : cases) {
        // The cases alter definitions and icons as well as the queue, so each needs a newly loaded
        // lot. The bed, second Zora and stair ids were taken before this reload and rely on the
        // lot giving out the same ids again.
        SetUp();
        // Must come after SetUp, which destroys the world that an earlier reference pointed into.
        SimObject& z = object(zora);
        z.running.reset();
        z.continued.reset();
        z.queue.clear();
        z.actionIcon = {};
        z.actionText.clear();
        // Set before arrange, so that a case can still override it.
        object(fridge).actionIcon.value = 0x77; // the fridge's own icon
        c.arrange(z);
        EXPECT_EQ(life->queue(zora), c.rows) << c.name;
    }
    EXPECT_TRUE(life->queue(0).empty());
    EXPECT_TRUE(life->queue(fridge).empty()) << "an object's queue is empty";
}

TEST_F(ObjectQueries, cancellingAnAcceptedInteractionIsLoggedAndAnsweredTrue) {
    life->choose(static_cast<std::uint32_t>(fridge), fridgeChoice("Eat"));
    // The id is the handle for cancelling, and "Eat" was added last, so it is read from the back
    // of the queue.
    const std::uint32_t told = object(zora).queue.back().id;
    const Logged accepted = logOf([&] { EXPECT_TRUE(life->cancelInteraction(zora, told)); });
    EXPECT_EQ(accepted.out,
              std::vector<std::string>{fmt::format("step: Zora {} is told to stop interaction {}", zora, told)});
    // The first of these depends on the cancel above having been accepted: a second request for
    // the same id is refused. The others pair a live Zora with an unknown id, and a known id with
    // no Zora.
    for (const auto& [name, who, id] :
         {std::tuple{"cancelled already", zora, told}, std::tuple{"no such interaction", zora, told + 100},
          std::tuple{"no such Zora", std::int16_t{0}, told}}) {
        // Starts as true so that the check fails if the call never assigns an answer.
        bool answer = true;
        const Logged refused = logOf([&] { answer = life->cancelInteraction(who, id); });
        EXPECT_FALSE(answer) << name;
        EXPECT_TRUE(refused.out.empty()) << name;
    }
}

} // namespace
} // namespace app
