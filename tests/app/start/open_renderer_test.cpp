/*
 * Checks how a window and its renderer are opened together, and what is left when that fails. The
 * tests run on a real platform session and call openRenderer with the caller's window pointer, a
 * wanted back end, window options, a shader folder and a flag that silences the box. Afterwards
 * they compare the renderer, the window, the list of live windows, the log and the recorded boxes.
 * A missing back end leads to the default one with a warning, while a failure of the default is
 * thrown to the caller.
 */
#include "app/start/window_renderer.h"

#include "diag/log.h"
#include "platform/platform_session.h"
#include "platform/window.h"
#include "render/sdlgpu/sdl_gpu_renderer.h"
#include "support/built_paths.h"
#include "support/message_sink.h"
#include "support/program_output.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {
namespace {

using wrn::platform::Window;
using wrn::render::Backend;

using OpenRenderer = wrn::test::PlatformSession;

const char kFallbackBox[] =
    "The OpenGL 2 renderer couldn't start:\n\nthis build doesn't have that renderer\n\nWrenhold will draw with its "
    "default renderer instead. Choose Automatic under Graphics in the launcher to stop seeing this.";
const char kFallbackLog[] = "error: The OpenGL 2 renderer couldn't start: this build doesn't have that renderer";

wrn::platform::WindowOptions smallHidden() {
    wrn::platform::WindowOptions options;
    options.title = "open renderer";
    options.width = 64;
    options.height = 48;
    options.hidden = true;
    return options;
}

// The pointer is looked up in the list and not followed, so this may be asked about a window that
// has been destroyed.
bool alive(const Window* window) {
    const auto& live = wrn::platform::liveWindows();
    return std::find(live.begin(), live.end(), window) != live.end();
}

void expectDefaultRendererOnTheNewWindow(const std::unique_ptr<wrn::render::IRenderer>& renderer,
                                         const std::unique_ptr<Window>& window) {
    ASSERT_NE(renderer, nullptr);
    EXPECT_NE(dynamic_cast<wrn::render::SdlGpuRenderer*>(renderer.get()), nullptr);
    EXPECT_FALSE(renderer->device().empty());
    ASSERT_NE(window, nullptr);
    int width = 0;
    int height = 0;
    window->size(width, height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    // Comparing the whole list, not just looking for the window, also shows that no window of a
    // failed attempt or of the caller is left over.
    EXPECT_EQ(wrn::platform::liveWindows(), std::vector<Window*>{window.get()});
}

// Lines of the log at the given level and text, whatever time of day stands before them.
int logLines(const std::string& stream, const std::string& levelAndText) {
    int found = 0;
    for (const std::string& line : wrn::test::linesOf(stream)) {
        // The first 13 characters hold the time and are cut off before an exact comparison. The
        // length is tested first because substr throws when it starts past the end of a short
        // line.
        if (line.size() > 13 && line.substr(13) == levelAndText) ++found;
    }
    return found;
}

TEST_F(OpenRenderer, startsTheDefaultBackEndOnANewWindow) {
    std::unique_ptr<Window> window;
    const wrn::test::MessageRecorder boxes;
    const auto renderer = openRenderer(window, Backend::kSdlGpu, smallHidden(), wrn::test::shaderSources(), false);
    expectDefaultRendererOnTheNewWindow(renderer, window);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(OpenRenderer, fallsBackFromTheMissingOpenGl2BackEndWithOneWarningBox) {
    std::unique_ptr<Window> window;
    wrn::test::MessageRecorder boxes;
    // The list starts with one null entry, so finding it empty at the end shows both that the sink
    // ran and that no window was alive at that moment.
    std::vector<Window*> liveAtTheBox{nullptr};
    // The sink set below takes the recorder's place, so it adds each box to the recorder itself to
    // keep the later checks working.
    wrn::test::MessageRecorder* recorder = &boxes;
    // The failed attempt's window is gone before the box is shown.
    setMessageSinkForTests(
        [&](wrn::platform::MessageKind kind, const std::string& title, const std::string& text, const Window* parent) {
            liveAtTheBox = wrn::platform::liveWindows();
            recorder->boxes.push_back({kind, title, text, parent});
        });
    testing::internal::CaptureStderr();
    const auto renderer = openRenderer(window, Backend::kGl2, smallHidden(), wrn::test::shaderSources(), false);
    const std::string logged = testing::internal::GetCapturedStderr();

    expectDefaultRendererOnTheNewWindow(renderer, window);
    EXPECT_EQ(logLines(logged, kFallbackLog), 1) << logged;
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, wrn::platform::MessageKind::Warning);
    EXPECT_EQ(boxes.boxes[0].title, "Wrenhold");
    EXPECT_EQ(boxes.boxes[0].text, kFallbackBox);
    EXPECT_EQ(boxes.boxes[0].parent, nullptr);
    EXPECT_TRUE(liveAtTheBox.empty());
}

TEST_F(OpenRenderer, fallsBackQuietlyWithoutABox) {
    std::unique_ptr<Window> window;
    const wrn::test::MessageRecorder boxes;
    testing::internal::CaptureStderr();
    const auto renderer = openRenderer(window, Backend::kGl2, smallHidden(), wrn::test::shaderSources(), true);
    const std::string logged = testing::internal::GetCapturedStderr();
    expectDefaultRendererOnTheNewWindow(renderer, window);
    // Quiet mode drops the box but not the log line, so the reason for the fallback can still be
    // found.
    EXPECT_EQ(logLines(logged, kFallbackLog), 1) << logged;
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(OpenRenderer, replacesTheCallersWindowOnceTheNewOneIsMade) {
    wrn::platform::WindowOptions first = smallHidden();
    first.width = 32;
    first.height = 24;
    std::unique_ptr<Window> window = Window::create(first);
    // The old address is kept for comparison alone. The check relies on the old window living
    // until the new one exists, since otherwise the new one might be given the same address.
    const Window* before = window.get();
    ASSERT_TRUE(alive(before));
    const auto renderer = openRenderer(window, Backend::kSdlGpu, smallHidden(), wrn::test::shaderSources(), true);
    EXPECT_FALSE(alive(before));
    expectDefaultRendererOnTheNewWindow(renderer, window);
}

TEST_F(OpenRenderer, leavesNoWindowWhenTheNewWindowCantBeMade) {
    // The caller starts with a working window here, to show that a failure leaves the pointer null
    // and doesn't hand the old window back.
    std::unique_ptr<Window> window = Window::create(smallHidden());
    wrn::platform::WindowOptions impossible = smallHidden();
    // No visual has a 200-bit depth buffer, so the window itself can't be made.
    impossible.gl = wrn::platform::GlRequest{.major = 2, .minor = 1, .compatibility = true, .depthBits = 200};
    const wrn::test::MessageRecorder boxes;
    EXPECT_THROW(openRenderer(window, Backend::kSdlGpu, impossible, wrn::test::shaderSources(), false),
                 std::runtime_error);
    EXPECT_EQ(window, nullptr);
    EXPECT_TRUE(wrn::platform::liveWindows().empty());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(OpenRenderer, throwsTheDefaultBackEndsOwnErrorWithoutABoxOrAWindow) {
    const wrn::test::TempFolder empty;
    std::unique_ptr<Window> window;
    const wrn::test::MessageRecorder boxes;
    std::string message;
    try {
        // The empty folder stands in for the shader sources, so the default back end fails after
        // its window was asked for. There is nothing further to fall back to, and its own error
        // has to reach the caller.
        openRenderer(window, Backend::kSdlGpu, smallHidden(), empty.path(), false);
    } catch (const std::runtime_error& error) {
        message = error.what();
    }
    const std::string start = "can't read " + wrn::diag::utf8(empty.path()) + "/";
    // The test leaves open which shader is read first. It checks that the text starts with the
    // folder, ends in ".glsl" and has no further slash between, so the file named lies directly in
    // that folder.
    EXPECT_EQ(message.substr(0, start.size()), start) << message;
    EXPECT_TRUE(message.ends_with(".glsl")) << message;
    EXPECT_EQ(message.find('/', start.size()), std::string::npos) << message;
    EXPECT_EQ(window, nullptr);
    EXPECT_TRUE(wrn::platform::liveWindows().empty());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(OpenRenderer, showMessageHandsARealParentWindowOn) {
    const std::unique_ptr<Window> parent = Window::create(smallHidden());
    const wrn::test::MessageRecorder boxes;
    showMessage(wrn::platform::MessageKind::Error, "over the window", parent.get());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].parent, parent.get());
    EXPECT_EQ(boxes.boxes[0].title, "Wrenhold");
}

} // namespace
} // namespace app
