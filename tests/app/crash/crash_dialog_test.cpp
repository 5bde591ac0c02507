#include "app/crash/crash_dialog.h"

#include "child_run.h"
#include "support/built_paths.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace app::crash {
namespace {

using Boxes = wrn::test::ScriptedMessageBoxes;
using Button = wrn::test::ScriptedMessageBoxes::Button;

// A missing file gives an empty list, which the tests read as "nothing was opened" or "not written
// yet".
std::vector<std::string> linesOf(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// An opener first on the search path that writes down each argument it gets.
class CrashDialog : public testing::Test {
protected:
    // getenv gives null for an unset variable, and a std::string can't be made from that.
    CrashDialog() : savedPath(std::getenv("PATH") ? std::getenv("PATH") : "") {
        // "$0.txt" puts the record beside the script itself, as xdg-open.txt. The quotes around
        // "$1" keep an argument with spaces on one line.
        wrn::test::writeFile(folder / "bin" / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$0.txt\"\n");
        std::filesystem::permissions(folder / "bin" / "xdg-open", std::filesystem::perms::owner_all);
        // The folder goes first so that this xdg-open is found before the system's; the rest of
        // the path stays, as the script needs the usual programs.
        setenv("PATH", ((folder / "bin").string() + ":" + savedPath).c_str(), 1);
        std::filesystem::create_directories(report);
        message.title = "Wrenhold had to close last time";
        message.text = "It closed unexpectedly.";
        message.folder = report;
        message.link = "https://issues.invalid/new?title=x";
        message.closeLabel = "Close and continue to the game";
    }
    // The environment belongs to the whole process, so without this later tests would search a
    // folder that has been removed.
    ~CrashDialog() override { setenv("PATH", savedPath.c_str(), 1); }

    std::vector<std::string> opened() const { return linesOf(folder / "bin" / "xdg-open.txt"); }

    // The order of these members matters: `report` is built from `folder`, and `using_` refers to
    // `boxes`, so it must be made after it and go before it.
    const wrn::test::TempFolder folder;
    const std::filesystem::path report = folder / "crash-20250101-000000";
    const std::string savedPath;
    Message message;
    Boxes boxes;
    const UsingMessageBoxes using_{boxes};
};

TEST_F(CrashDialog, showsTheReportInAnInformationBoxWithItsThreeButtons) {
    boxes.answers = {kCloseButton};
    showCrashDialog(message);
    ASSERT_EQ(boxes.shown.size(), 1u);
    const Boxes::Shown& box = boxes.shown[0];
    EXPECT_EQ(box.flags, SDL_MESSAGEBOX_INFORMATION);
    EXPECT_FALSE(box.hasParent);
    EXPECT_EQ(box.title, "Wrenhold had to close last time");
    // The dialog adds the folder's path to the message's own text itself, after an empty line.
    EXPECT_EQ(box.text, "It closed unexpectedly.\n\nThe report was saved in:\n" + report.string());
    EXPECT_EQ(box.buttons, (std::vector<Button>{
                               {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 100, "Send a report"},
                               {0, 101, "Show the saved files"},
                               {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 102, "Close and continue to the game"},
                           }));
    EXPECT_FALSE(box.scheme) << "the platform's colours unless the theme is dark";
    // Video wasn't running, so the dialog starts it for the box and must stop it again; the dark
    // theme test covers video that already ran.
    EXPECT_EQ(boxes.started, 1);
    EXPECT_EQ(boxes.stopped, 1);
    EXPECT_TRUE(opened().empty());
}

TEST_F(CrashDialog, usesTheDarkSchemeOnADarkTheme) {
    boxes.theme = SDL_SYSTEM_THEME_DARK;
    boxes.running = true;
    boxes.answers = {kCloseButton};
    showCrashDialog(message);
    ASSERT_EQ(boxes.shown.size(), 1u);
    ASSERT_TRUE(boxes.shown[0].scheme);
    // In the order of SDL's colour types: background, text, button border, button background and
    // selected button.
    const std::vector<std::vector<int>> expected = {
        {43, 43, 43}, {240, 240, 240}, {90, 90, 90}, {60, 60, 60}, {74, 111, 165}};
    for (int i = 0; i < SDL_MESSAGEBOX_COLOR_COUNT; ++i) {
        const SDL_MessageBoxColor colour = boxes.shown[0].scheme->colors[i];
        EXPECT_EQ((std::vector<int>{colour.r, colour.g, colour.b}), expected[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(boxes.started, 0) << "video already ran";
    EXPECT_EQ(boxes.stopped, 0);
    EXPECT_TRUE(boxes.running);
}

TEST_F(CrashDialog, sendingWithoutADumpOpensTheLinkAndTheFolderAndComesBack) {
    boxes.answers = {kSendButton, kShowFilesButton, kCloseButton};
    showCrashDialog(message);
    EXPECT_EQ(boxes.shown.size(), 3u);
    // Sending opens the link and then the folder, and showing the files opens the folder again,
    // which makes three entries for two buttons. The record is read without waiting, so the opener
    // must have finished when showCrashDialog returns.
    EXPECT_EQ(opened(), (std::vector<std::string>{message.link, report.string(), report.string()}));
}

TEST_F(CrashDialog, stopsAfterItsTenthShowingOrWhenNoButtonCame) {
    // Two answers more than the ten showings allowed, so it is the limit that ends the loop and
    // not a lack of answers.
    boxes.answers.assign(12, kShowFilesButton);
    showCrashDialog(message);
    EXPECT_EQ(boxes.shown.size(), 10u);
    EXPECT_EQ(opened().size(), 10u);

    // No answer at all and negative ids both end the dialog at once. Each is followed by a valid
    // answer, which would bring a second box if the dialog went on.
    const std::vector<std::optional<int>> ends = {std::nullopt, -1, -5};
    for (const std::optional<int>& end : ends) {
        boxes.shown.clear();
        boxes.answers = {end, kShowFilesButton};
        showCrashDialog(message);
        EXPECT_EQ(boxes.shown.size(), 1u) << end.value_or(99);
    }
    EXPECT_EQ(boxes.started, boxes.stopped);
}

TEST_F(CrashDialog, opensAFolderByItsAbsolutePath) {
    // Makes the test's folder the working folder, so the relative name below resolves to `report`.
    // The link must pass through unchanged, with its space.
    const wrn::test::WorkingFolder working(folder.path());
    openFolder("crash-20250101-000000");
    openLink("https://issues.invalid/a b");
    EXPECT_EQ(opened(), (std::vector<std::string>{report.string(), "https://issues.invalid/a b"}));
}

// The test program can't be started again as the game would be: crash_child stands in, and its second start
// writes down what it was given.
TEST(CrashDialogSending, startsTheSendingProcessAndCloses) {
    const wrn::test::TempFolder folder;
    const std::filesystem::path report = folder / "crash-20250101-000000";
    // Having a dump in the report folder is what makes "Send a report" start the sending process;
    // without one the dialog opens the link.
    wrn::test::writeFile(report / "wrenhold.dmp", "MDMP");
    const std::string output = (folder / "out.txt").string();
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(out, 2);
        execl(wrn::test::crashChildProgram(), wrn::test::crashChildProgram(), report.c_str(), "dialog-send",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    const ChildEnd end = waitForChild(child);
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, 0);
    // One box only: once the sender has started, the dialog closes instead of coming back.
    EXPECT_EQ(linesOf(output), std::vector<std::string>{"boxes 1"});
    // The sender is a further process that may still be running after the child was reaped, so its
    // file is waited for.
    ASSERT_TRUE(wrn::test::waitUntil([&] { return !linesOf(report / "send-report.txt").empty(); }));
    EXPECT_EQ(linesOf(report / "send-report.txt"), (std::vector<std::string>{"--send-report", report.string()}));
}

// `answer` is the button id the box gives, or nothing when no button came; `chosen` is the index
// expected from choose.
struct ChoiceCase {
    std::vector<std::string> choices;
    std::optional<int> answer;
    int chosen;
};

TEST(Chooser, labelsAButtonAChoiceAndAnswersItsIndex) {
    Boxes boxes;
    const UsingMessageBoxes using_(boxes);
    // Button ids are 200 + the choice's index, so 201 answers with 1. A label is only the first
    // line of its choice: "Opens a page." doesn't reach the button.
    boxes.answers = {201};
    EXPECT_EQ(choose("Title", "Text", {"Try again", "Report instead\nOpens a page.", "Close"}), 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Title");
    EXPECT_EQ(boxes.shown[0].text, "Text");
    EXPECT_EQ(boxes.shown[0].flags, SDL_MESSAGEBOX_INFORMATION);
    EXPECT_FALSE(boxes.shown[0].hasParent);
    EXPECT_EQ(boxes.shown[0].buttons, (std::vector<Button>{
                                          {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 200, "Try again"},
                                          {0, 201, "Report instead"},
                                          {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 202, "Close"},
                                      }));
    EXPECT_EQ(boxes.started, 1);
    EXPECT_EQ(boxes.stopped, 1);

    boxes.shown.clear();
    boxes.answers = {200};
    EXPECT_EQ(choose("T", "X", {"Close"}), 0);
    EXPECT_EQ(boxes.shown[0].buttons, (std::vector<Button>{{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 200, "Close"}}))
        << "a single choice has no Escape default";
}

TEST(Chooser, answersMinusOneForAnythingButAChoice) {
    // With two choices only 200 and 201 are valid, so the ids just outside, 199 and 202, give -1.
    // With no choices even 200 has nothing to name.
    const std::vector<ChoiceCase> cases = {
        {{"A", "B"}, 199, -1},          {{"A", "B"}, 202, -1}, {{"A", "B"}, -1, -1},
        {{"A", "B"}, std::nullopt, -1}, {{"A", "B"}, 200, 0},  {{}, 200, -1},
    };
    for (const ChoiceCase& row : cases) {
        Boxes boxes;
        const UsingMessageBoxes using_(boxes);
        boxes.answers = {row.answer};
        EXPECT_EQ(choose("T", "X", row.choices), row.chosen) << row.answer.value_or(-99);
    }
}

} // namespace
} // namespace app::crash
