#include "app/start/window_renderer.h"

#include "platform/platform_session.h"
#include "support/program_output.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace app {
namespace {

using ViewerProgram = wrn::test::PlatformSession;

// The device text this machine's default renderer gives, as the program will log it.
std::string deviceText() {
    std::unique_ptr<wrn::platform::Window> window;
    wrn::platform::WindowOptions options;
    options.title = "device";
    options.width = 64;
    options.height = 48;
    options.hidden = true;
    return openRenderer(window, wrn::render::defaultBackend(), options, WRN_SHADER_FOLDER, true)->device();
}

bool hasLine(const std::string& stream, const std::string& levelAndText) {
    for (const std::string& line : wrn::test::linesOf(stream)) {
        if (line.size() > 13 && line.substr(13) == levelAndText) return true;
    }
    return false;
}

// As a new user would try it: an install folder with nothing in it and a package that isn't there.
TEST_F(ViewerProgram, opensItsRendererThenSaysItCantBuildScenesYetAndWritesNothing) {
    const std::string device = deviceText();
    const wrn::test::TempFolder install;
    const wrn::test::TempFolder work;
    const wrn::test::ProgramOutput output =
        wrn::test::runCaptured(WRN_PROGRAM, {install.path().string(), "x.package", "--shot", "out.png"}, work.path());
    EXPECT_EQ(output.exitCode, 1) << output.err;
    EXPECT_TRUE(hasLine(output.out, "info: drawing with " + device)) << output.out;
    EXPECT_TRUE(hasLine(output.err, "error: the one-lot viewer can't build scenes yet")) << output.err;
    EXPECT_EQ(wrn::test::linesOf(output.err).size(), 1u) << output.err;
    EXPECT_FALSE(std::filesystem::exists(work / "out.png"));
    EXPECT_FALSE(std::filesystem::exists(install / "out.png"));
}

} // namespace
} // namespace app
