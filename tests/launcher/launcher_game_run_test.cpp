// Play with a link to the built game beside the launcher: the game's real run in its own window, and its end.
#include "launcher_program.h"

#include <string>

namespace wrn::launcher::program {
namespace {

#if defined(WRN_WRENHOLD_PROGRAM) && defined(WRN_SAMPLE_INSTALL_PROGRAM)
TEST_F(LauncherProgram, withALinkToTheBuiltGamePlayStartsItsRealRunAndSeesItEnd) {
    ASSERT_EQ(test::displayProblem(), "");
    // The sample install as a new user writes it, with the menu game's UI, fonts and shipped neighborhood.
    const fs::path menuSample = temp.path() / "menu-sample";
    ASSERT_EQ(test::runCaptured(WRN_SAMPLE_INSTALL_PROGRAM, {menuSample.string()}, temp.path()).exitCode, 0);
    writeSettingsFor(menuSample / "Install", menuSample / "Save");
    fs::remove(programs / "wrenhold");
    fs::create_symlink(WRN_WRENHOLD_PROGRAM, programs / "wrenhold");
    const fs::path output = temp.path() / "output";
    const fs::path errors = temp.path() / "errors";
    start(errors, output);
    const Geometry shown = window();
    // Read once the launcher has drawn its page: until then the shot holds what lay under the window.
    ASSERT_TRUE(test::waitUntil([&] { return runningNoteShown(shown) == false; }));
    clickPlay(shown);

    // The game inherits the launcher's streams: its own lines show that it opened its window and draws in it.
    long game = 0;
    ASSERT_TRUE(test::waitUntil([&] {
        game = gameWindow();
        return game != 0 && textOf(output).find(" info: drawing with ") != std::string::npos;
    })) << textOf(output)
        << textOf(errors);
    EXPECT_NE(game, shown.id);
    const std::optional<Geometry> played = geometryOfWindow(game);
    ASSERT_TRUE(played.has_value());
    EXPECT_EQ(played->w, 1280);
    EXPECT_EQ(played->h, 800);
    // Its sample menu, from the install and save folder the launcher passed.
    EXPECT_TRUE(test::hasLogLine(textOf(output), "info", "1 neighborhoods")) << textOf(output);
    // Raised over the game's window, the launcher shows "Wrenhold is running." beside the disabled Play.
    ASSERT_EQ(test::runProgram({"xdotool", "windowraise", std::to_string(shown.id)}), 0);
    EXPECT_TRUE(test::waitUntil([&] { return runningNoteShown(shown) == true; }));

    // Closed by its window's close button, the game ends well: the note goes and no message line comes.
    ASSERT_TRUE(askToClose(game));
    EXPECT_TRUE(test::waitUntil([&] { return gameWindow() == 0; }));
    EXPECT_TRUE(test::waitUntil([&] { return runningNoteShown(shown) == false; }));
    const std::optional<Geometry> after = geometryOfWindow(shown.id);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->h, shown.h);
    EXPECT_TRUE(test::hasLogLine(textOf(output), "step", "window closed")) << textOf(output);
}
#endif

} // namespace
} // namespace wrn::launcher::program
