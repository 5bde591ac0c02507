/*
 * Queues questions about baby names, phone calls and object types in the fixture's world and
 * follows each from request to answer. A test first fills the stores the dialogs read, such as
 * names, portraits, ties and texts, then calls dialogs->update(), which either opens a window or
 * answers at once. While a window is open its index is 0 or more and paused is true; answering it
 * sets the index back to -1 and lifts the pause. The answer is then read back from the world.
 * Tests that count warnings over several cases forget the warned sites before each one.
 */
#include "app/dialogs/game_dialogs.h"

#include "diag/log.h"
#include "game_dialogs_fixture.h"
#include "sim/core/object_type.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace app {
namespace {

using namespace wrn::sim::request_state;
namespace scripts = wrn::test::dialogs;
using wrn::test::personDataOf;

constexpr std::int16_t kAsker = 9;
// Texts and images of the asking object are stored under this group, so a request has to carry it
// for them to be found.
constexpr std::uint32_t kAskerGroup = 0x7F000001;
// Compared word for word with the log, so it has to change together with the warning.
constexpr const char* kKeptNames = "baby names: only the baby and twins panels are shown so far, other names are kept";

// Baby names.

struct NamesCase {
    const char* name;
    // Neighbor ids in the order they are asked about; the first one decides what the first box
    // must show.
    std::vector<std::int16_t> ids;
    // False opens the screen without the dialog's UI script, which must end like a question that
    // is not shown: answered true, with the names kept.
    bool script = true;
    std::size_t boxes; // 0: answered at once, the names kept
};

// Each pair given to personDataOf is a field and its value. Asked alone, 31 opens the window
// because its field 58 is 1; 33 has 2 there and 34 also has field 186 at 1, so both are answered
// at once. With two ids the window opens even when the first has 2 in field 58, as {33, 32} shows,
// but a first id of 0 stops it.
TEST_F(GameDialogsTest, babyNamesAreAskedForANewbornOrTwinsAndOtherwiseKept) {
    wrn::test::NeighborhoodBuilder hood;
    hood.neighbor(31, 0x31, personDataOf(256, {{58, 1}, {65, 1}}));
    hood.neighbor(32, 0x32, personDataOf(256, {{58, 1}}));
    hood.neighbor(33, 0x33, personDataOf(256, {{58, 2}}));
    hood.neighbor(34, 0x34, personDataOf(256, {{58, 1}, {186, 1}}));
    setNeighborhood(hood);
    names[31] = {"Ann", "Lee", true};
    names[32] = {"Bo", "Lee", false};
    const std::vector<NamesCase> cases = {
        {"first id 0", {0, 31}, true, 0},
        {"one Zora past a baby", {33}, true, 0},
        {"a species 1 Zora", {34}, true, 0},
        {"no script", {31}, false, 0},
        {"a newborn", {31}, true, 1},
        {"twins", {31, 32}, true, 2},
        {"an older Zora with a twin", {33, 32}, true, 2},
    };
    for (const NamesCase& c : cases) {
        openWith(c.script ? scripts::resources() : scripts::resourcesWithout(scripts::kBabyNamesScript));
        // Drops the requests of the case before, so that the answer taken below can only belong to
        // this one.
        world.nameRequests.clear();
        paused = false;
        wrn::diag::forgetWarnedSites(); // each case as a new run
        world.askNames(kAsker, c.ids);
        const std::string log = wrn::test::warned([&] { dialogs->update(); });
        if (c.boxes == 0) {
            EXPECT_EQ(babyWindow, -1) << c.name;
            EXPECT_FALSE(paused) << c.name;
            // The asker gets true although nobody typed anything; the one warning is what tells
            // this apart from a real answer.
            EXPECT_EQ(world.takeNamesAnswer(kAsker), std::optional<bool>(true)) << c.name;
            EXPECT_EQ(wrn::test::occurrences(log, kKeptNames), 1u) << c.name;
            continue;
        }
        ASSERT_GE(babyWindow, 0) << c.name;
        EXPECT_TRUE(paused) << c.name;
        const std::vector<std::string> shown = dialogs->babyNameDialog.names();
        // Guards the indexing below. The bound is a minimum because the dialog may hold more boxes
        // than the case needs.
        ASSERT_GE(shown.size(), c.boxes) << c.name;
        // Neighbor 33 has no entry in names, so its box starts empty, while 31 starts with first
        // and last name joined by a space.
        EXPECT_EQ(shown[0], c.ids[0] == 31 ? "Ann Lee" : "") << c.name;
        if (c.boxes == 2) {
            EXPECT_EQ(shown[1], "Bo Lee") << c.name;
        }
        // Closes the window, so that the next case starts with none open.
        dialogs->answerBabyNames();
    }
}

TEST_F(GameDialogsTest, theBabyNamesFlagIsPersonDataSixtyFiveAndOkAnswersTheTypedNames) {
    wrn::test::NeighborhoodBuilder hood;
    hood.neighbor(31, 0x31, personDataOf(256, {{58, 1}, {65, 1}}));
    hood.neighbor(32, 0x32, personDataOf(256, {{58, 1}, {65, 2}}));
    setNeighborhood(hood);
    world.askNames(kAsker, {31, 32});
    dialogs->update();
    ASSERT_GE(babyWindow, 0);
    // The panel for two babies has the id 2 after the first baby panel's.
    const int twins = screen->find(dialogs->babyNameDialog.window, scripts::kFirstBabyPanel + 2);
    // Controls 26 and 42 belong to the first twin, 27 and 43 to the second. A 1 in field 65 shows
    // the lower id of the pair and hides the other, a 2 does the reverse. The twins differ in it,
    // so a mix-up between them would show.
    EXPECT_TRUE(screen->visible(screen->find(twins, 26)));
    EXPECT_FALSE(screen->visible(screen->find(twins, 42)));
    EXPECT_FALSE(screen->visible(screen->find(twins, 27)));
    EXPECT_TRUE(screen->visible(screen->find(twins, 43)));

    // Setting the text stands for typing. The boxes follow the order of the ids asked about, so
    // box 0 renames 31 and box 1 renames 32.
    dialogs->babyNameDialog.boxes[0].text = "Cleo";
    dialogs->babyNameDialog.boxes[1].text = "Dan";
    dialogs->answerBabyNames();
    EXPECT_EQ(babyWindow, -1);
    EXPECT_FALSE(paused);
    EXPECT_EQ(world.takeNamesAnswer(kAsker), std::optional<bool>(true));
    EXPECT_EQ(world.firstNames.at(31), "Cleo");
    EXPECT_EQ(world.firstNames.at(32), "Dan");
}

// The phone book.

LotLife::Relationship tie(std::int16_t other, std::int16_t daily, std::int16_t flags, std::int16_t lifetime) {
    LotLife::Relationship row;
    row.other = other;
    // The flags sit between the two scores. All three have the same type, so a wrong order here
    // would compile and only show as wrong marks and scores.
    row.values = {daily, flags, lifetime};
    return row;
}

TEST_F(GameDialogsTest, thePhoneBookOffersTheZoraInRequestOrderWithNamesPortraitsMarksAndScores) {
    code.texts[{kAskerGroup, 301}] = {"Call whom?", "Pick a friend"};
    names[21] = {"Ann", "Lee", true};
    names[23] = {"Cy", "Moss", false};
    portraits[23] = std::make_shared<const wrn::tga::Pixels>(scripts::solid(40, 40, {9, 9, 9, 255}));
    // The score shown is daily plus lifetime: 10 + 5 = 15 for 21 and -4 + 30 = 26 for 23. Flags
    // 0x10 and 0x20 each set flagA; 0x83, which is bits 0, 1 and 7, sets the other three and
    // leaves flagA clear.
    ties[kAsker] = {tie(21, 10, 0x10, 5), tie(23, -4, static_cast<std::int16_t>(0x83), 30), tie(22, 1, 0x20, 1)};
    // The last two numbers pick lines of text set 301, counted from 1: 2 gives the caption "Pick a
    // friend" and 1 the line "Call whom?".
    world.phoneBookRequests.ask({kAsker, {23, 21, 22, 24}, kAskerGroup, 2, 1});
    dialogs->update();
    ASSERT_GE(phoneWindow, 0);
    EXPECT_TRUE(paused);
    const std::vector<PhoneBookDialog::Entry>& entries = dialogs->phoneBookDialog.entries;
    ASSERT_EQ(entries.size(), 4u);
    // Entries are found by id, so the checks do not depend on where one stands. The pointers hold
    // only while the entries vector is unchanged, so no update may run before their last use.
    std::map<std::int16_t, const PhoneBookDialog::Entry*> byId;
    for (const PhoneBookDialog::Entry& entry : entries)
        byId[entry.id] = &entry;
    const PhoneBookDialog::Entry& ann = *byId.at(21);
    EXPECT_EQ(ann.firstName, "Ann");
    EXPECT_EQ(ann.lastName, "Lee");
    EXPECT_EQ(ann.picture, nullptr);
    EXPECT_TRUE(ann.flagA);
    EXPECT_FALSE(ann.flagB || ann.flagC || ann.flagD);
    EXPECT_EQ(ann.relationship, 15);
    const PhoneBookDialog::Entry& cy = *byId.at(23);
    EXPECT_EQ(cy.picture, portraits[23].get());
    EXPECT_FALSE(cy.flagA);
    EXPECT_TRUE(cy.flagB && cy.flagC && cy.flagD);
    EXPECT_EQ(cy.relationship, 26);
    EXPECT_TRUE(byId.at(22)->flagA) << "bit 5 marks as bit 4 does";
    // Nothing is stored for 24, neither name, portrait nor tie, and it is still offered, with an
    // empty name, no marks and a score of 0.
    const PhoneBookDialog::Entry& stranger = *byId.at(24);
    EXPECT_EQ(stranger.firstName, "");
    EXPECT_FALSE(stranger.flagA || stranger.flagB || stranger.flagC || stranger.flagD);
    EXPECT_EQ(stranger.relationship, 0);
    const std::vector<std::string> texts = textsUnder(phoneWindow);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Call whom?"), texts.end()) << ::testing::PrintToString(texts);
    EXPECT_EQ(dialogs->phoneBookDialog.captionTemplate, "Pick a friend");
}

TEST_F(GameDialogsTest, anOpenPhoneBookOnlyTakesThePortraitsThatBecameReady) {
    names[21] = {"Ann", "Lee", true};
    world.phoneBookRequests.ask({kAsker, {21}, kAskerGroup, 0, 0});
    dialogs->update();
    ASSERT_GE(phoneWindow, 0);
    EXPECT_EQ(dialogs->phoneBookDialog.captionTemplate, "") << "no caption for number 0";
    names[21] = {"Changed", "Name", true};
    portraits[21] = std::make_shared<const wrn::tga::Pixels>(scripts::solid(40, 40, {9, 9, 9, 255}));
    // Forgets the pause made by opening, so that a call seen below could only come from the second
    // update.
    pauseCalls.clear();
    dialogs->update();
    ASSERT_EQ(dialogs->phoneBookDialog.entries.size(), 1u);
    EXPECT_EQ(dialogs->phoneBookDialog.entries[0].picture, portraits[21].get());
    // The name was read when the book opened and stays; the update takes over the picture alone.
    EXPECT_EQ(dialogs->phoneBookDialog.entries[0].firstName, "Ann");
    EXPECT_TRUE(pauseCalls.empty());
    // The dialog's picture lives while it shows it, whatever the portrait store drops.
    portraits.clear();
    // Once the store has dropped the portrait, the update has to set the entry's pointer back to
    // null, or it would point at freed pixels.
    dialogs->update();
    EXPECT_EQ(dialogs->phoneBookDialog.entries[0].picture, nullptr);

    // No choice is stored in the request as answer 0.
    dialogs->answerPhoneBook(std::nullopt);
    EXPECT_EQ(world.phoneBookRequests.entries[0].answer, 0);
    EXPECT_EQ(phoneWindow, -1);
    EXPECT_FALSE(paused);
}

TEST_F(GameDialogsTest, aPhoneBookWithoutItsScriptCallsNoOneWhenNoneIsOffered) {
    openWith(scripts::resourcesWithout(scripts::kPhoneBookScript));
    world.phoneBookRequests.ask({kAsker, {}, kAskerGroup, 0, 0});
    dialogs->update();
    EXPECT_EQ(world.phoneBookRequests.entries[0].state, kAnswered);
    EXPECT_EQ(world.phoneBookRequests.entries[0].answer, 0);
}

// The type picker.

const wrn::sim::ObjectType& addType(wrn::test::MemoryCodeSource& code, std::uint32_t guid, std::uint16_t texts) {
    wrn::sim::ObjectType type;
    // Each guid gives a group of its own, 0x7F000105 for guid 5, so the catalog texts of two types
    // do not share a key.
    type.group = 0x7F000100 + guid;
    // Word 41 names the type's catalog text set and has to match the key used for catalogTexts
    // below, or the picker would find no name.
    type.definition =
        wrn::test::definitionOf({{wrn::test::objd_word::kGuidLow, static_cast<std::uint16_t>(guid)}, {41, texts}});
    // Has to run before the move below, because it still reads type.group.
    code.catalogTexts[{type.group, texts}] = {"Type " + std::to_string(guid)};
    return code.addType(std::move(type));
}

// No type is added for 77, so it must be missing from the options and warned about once, while 5
// and 3 stay.
TEST_F(GameDialogsTest, theTypePickerOffersTheKnownTypesInRequestOrderWithTheAskersPicture) {
    addType(code, 5, 0x80);
    addType(code, 3, 0x81);
    code.texts[{kAskerGroup, 301}] = {"Which?"};
    // The 64 x 64 image must end up in the dialog; with one more pixel a side it must not, and the
    // picture then shows another colour.
    for (const std::uint32_t side : {64u, 65u}) {
        code.images[{kAskerGroup, 1}] = scripts::solid(side, side, {250, 1, 2, 255});
        world.typePickerRequests = {};
        wrn::diag::forgetWarnedSites(); // each case as a new run
        world.typePickerRequests.ask({kAsker, {5, 77, 3}, kAskerGroup, 1, 0, 0});
        const std::string log = wrn::test::warned([&] { dialogs->update(); });
        ASSERT_GE(pickerWindow, 0) << side;
        EXPECT_TRUE(paused);
        std::vector<std::pair<std::uint32_t, std::string>> options;
        for (const TypePickerDialog::Option& option : dialogs->typePickerDialog.options)
            options.emplace_back(option.value, option.name);
        EXPECT_EQ(options.size(), 2u);
        EXPECT_NE(std::find(options.begin(), options.end(), std::pair<std::uint32_t, std::string>{5, "Type 5"}),
                  options.end());
        EXPECT_NE(std::find(options.begin(), options.end(), std::pair<std::uint32_t, std::string>{3, "Type 3"}),
                  options.end());
        EXPECT_EQ(
            wrn::test::occurrences(log, "object type picker: an unknown object type is left out of the list (UI-57)"),
            1u);
        const int picture = screen->find(dialogs->typePickerDialog.window, TypePickerDialog::kPicture);
        const std::vector<std::uint8_t> pixel = firstPixel(picture);
        EXPECT_EQ(pixel == std::vector<std::uint8_t>({250, 1, 2, 255}), side == 64) << side;
        dialogs->answerTypePicker(3u);
        EXPECT_EQ(world.typePickerRequests.entries[0].answer, 3u);
        EXPECT_EQ(pickerWindow, -1);
        EXPECT_FALSE(paused);
    }
}

// Type 3 is not added here, yet the second request is answered with it: without the script the
// first id of the list is taken as it stands. No window opens, so the game is not paused either.
TEST_F(GameDialogsTest, aTypePickerWithoutItsScriptPicksTheFirstTypeAndWarnsOnce) {
    openWith(scripts::resourcesWithout(scripts::kTypePickerScript));
    addType(code, 5, 0x80);
    world.typePickerRequests.ask({kAsker, {5, 3}, kAskerGroup, 0, 0, 0});
    world.typePickerRequests.ask({kAsker + 1, {3}, kAskerGroup, 0, 0, 0});
    // Both updates run inside one capture, so a warning repeated for the second request would be
    // counted.
    const std::string log = wrn::test::warned([&] {
        dialogs->update();
        dialogs->update();
    });
    EXPECT_EQ(world.typePickerRequests.entries[0].answer, 5u);
    EXPECT_EQ(world.typePickerRequests.entries[1].answer, 3u);
    EXPECT_EQ(world.typePickerRequests.entries[1].state, kAnswered);
    EXPECT_TRUE(pauseCalls.empty());
    EXPECT_EQ(wrn::test::occurrences(log, "object type picker: its UI script is missing, the first type is picked"),
              1u);
}

} // namespace
} // namespace app
