/*
 * Checks the dialog for errors in objects, from the held error through the box and its report file
 * to the answer. Update takes a held error, looks up the object's name in the world and the tree's
 * name in the code source, writes the report and opens the box with a text that says where the
 * report is or that it could not be saved. Answering the box passes the choice on, removes the
 * error and gives the pause back.
 */
#include "app/dialogs/game_dialogs.h"

#include "app/start/version.h"
#include "game_dialogs_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace app {
namespace {

// Shared by the error, the restored object and the added behavior; the tree's name is found only
// if they agree.
constexpr std::uint32_t kTreeGroup = 0x7F000010;

// Object 12 and tree 4097 match what SetUp registers, and tick 123 ends up in the report's file
// name.
wrn::sim::ObjectError fridgeError() {
    wrn::sim::ObjectError error;
    error.object = 12;
    error.tick = 123;
    error.text = "bad";
    error.result.group = kTreeGroup;
    error.result.tree = 4097;
    error.result.node = 3;
    error.result.callPath = "<stack>";
    return error;
}

// Binary mode keeps line ends as they are in the file. A file that cannot be opened gives an empty
// string, so a comparison fails instead of throwing.
std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ObjectErrorDialogTest : public GameDialogsTest {
protected:
    // The base comes first, as it builds the screen and the dialogs. Setting hoodFolder afterwards
    // is early enough because the service reads it on each call. Only the neighborhood's folder is
    // created, so Logs has to come from writing the report.
    void SetUp() override {
        GameDialogsTest::SetUp();
        wrn::objd::ObjectDefinition fridge = wrn::test::definitionOf({});
        fridge.name = "Fridge";
        world.restore(12, kTreeGroup, fridge);
        wrn::bhav::Behavior eat;
        eat.name = "Eat";
        code.addBehavior(kTreeGroup, 4097, eat);
        hoodFolder = scratch / "Save" / "Neighborhoods" / "N001";
        std::filesystem::create_directories(hoodFolder);
    }

    // Logs lies beside Neighborhoods, two levels up from N001; the file name joins that folder's
    // name with the error's tick.
    std::filesystem::path report() const { return scratch / "Save" / "Logs" / "ObjectError_N001_t123.txt"; }
};

TEST(ObjectErrorReport, holdsTheBuildTheObjectTheTreeAndTheStack) {
    EXPECT_EQ(objectErrorReport("1.0+abc", fridgeError(), "Fridge", "Eat"),
              "Build: 1.0+abc\n\nObject id: 12\nname: Fridge\nError: bad\n"
              "Tree: id 4097 name 'Eat' group 0x7F000010\nNode: 3\n"
              "Stack from the bottom: <stack>\n");
    // With group 0 and an empty call path the tree, node and stack lines are left out, although
    // tree 4097 and node 3 are still set.
    wrn::sim::ObjectError bare = fridgeError();
    bare.result.group = 0;
    bare.result.callPath.clear();
    EXPECT_EQ(objectErrorReport("v", bare, "?", ""), "Build: v\n\nObject id: 12\nname: ?\nError: bad\n");
}

TEST_F(ObjectErrorDialogTest, anErrorOpensTheBoxPausedAndLeavesItsReportInTheSaveFoldersLogs) {
    errors.push_back(fridgeError());
    dialogs->update();
    ASSERT_GE(errorWindow, 0);
    EXPECT_TRUE(paused);
    EXPECT_EQ(contents(report()), std::string("Build: ") + buildVersion() +
                                      "\n\nObject id: 12\nname: Fridge\nError: bad\n"
                                      "Tree: id 4097 name 'Eat' group 0x7F000010\nNode: 3\n"
                                      "Stack from the bottom: <stack>\n");
    const std::vector<std::string> texts = textsUnder(errorWindow);
    // The box quotes the full path of the report, so the expected text is built from report().
    const std::string body =
        "An error occurred in object \"Fridge\" #12, \nError: bad\n The stack trace is saved in \"" +
        report().string() + "\".";
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Object Error"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), body), texts.end()) << ::testing::PrintToString(texts);
    EXPECT_EQ(buttonsOf(dialogs->errorBox),
              (std::vector<std::pair<std::uint32_t, std::string>>{{1, "Cancel"}, {2, "Reset"}, {3, "Delete"}}));
}

TEST_F(ObjectErrorDialogTest, aGoneObjectIsNamedByAQuestionMarkAndAnUnwritableLogsFolderIsSaid) {
    errors.push_back(fridgeError());
    errors.front().object = 40;
    // A plain file takes the name Logs, so no folder can be made there. The temporary stream
    // closes at the end of the statement, before update tries to write.
    std::ofstream(scratch / "Save" / "Logs") << "a file where the folder would be";
    dialogs->update();
    ASSERT_GE(errorWindow, 0);
    const std::vector<std::string> texts = textsUnder(errorWindow);
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "An error occurred in object \"?\" #40, \nError: bad\n The stack trace could not be saved."),
              texts.end())
        << ::testing::PrintToString(texts);
}

TEST_F(ObjectErrorDialogTest, theButtonsAnswerResetDeleteOrCancelAndGiveThePauseBack) {
    // Pairs of control id and recorded answer: Reset gives 1, Delete 2 and Cancel 0. An id that
    // belongs to no button, 7, counts as Cancel.
    const std::pair<std::uint32_t, int> rows[] = {{2, 1}, {3, 2}, {1, 0}, {7, 0}};
    for (const auto& [button, answer] : rows) {
        errors.push_back(fridgeError());
        errorAnswers.clear();
        paused = false;
        dialogs->update();
        ASSERT_GE(errorWindow, 0) << button;
        dialogs->answerObjectError(button);
        EXPECT_EQ(errorAnswers, std::vector<int>{answer}) << button;
        EXPECT_EQ(errorWindow, -1);
        EXPECT_FALSE(paused);
        // Empty because the fixture's callback removes the error when it is answered; otherwise
        // the next round would start with two.
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(ObjectErrorDialogTest, anErrorWaitsWhileAnotherDialogIsOpenAndOpensAfterItCloses) {
    // Asked in the same frame as the error, the phone book opens first and the error stays held.
    world.phoneBookRequests.ask({9, {21}, 0x7F000001, 0, 0});
    errors.push_back(fridgeError());
    dialogs->update();
    ASSERT_GE(phoneWindow, 0);
    EXPECT_EQ(errorWindow, -1);
    dialogs->answerPhoneBook(21);
    EXPECT_EQ(phoneWindow, -1);
    dialogs->update();
    EXPECT_GE(errorWindow, 0);

    dialogs->answerObjectError(1);
    errors.push_back(fridgeError());
    // Reported through otherDialogOpen, which stands for a dialog that GameDialogs does not own.
    quitBoxOpen = true;
    dialogs->update();
    EXPECT_EQ(errorWindow, -1) << "nor over the quit box";
}

// An empty folder path leaves no place for the report. The box still opens and says so, and no
// Logs folder may appear.
TEST_F(ObjectErrorDialogTest, withoutAKnownNeighborhoodNothingIsWritten) {
    hoodFolder.clear();
    errors.push_back(fridgeError());
    dialogs->update();
    const std::vector<std::string> texts = textsUnder(errorWindow);
    EXPECT_NE(
        std::find(texts.begin(), texts.end(),
                  "An error occurred in object \"Fridge\" #12, \nError: bad\n The stack trace could not be saved."),
        texts.end());
    EXPECT_FALSE(std::filesystem::exists(scratch / "Save" / "Logs"));
}

} // namespace
} // namespace app
