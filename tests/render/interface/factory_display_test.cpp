/*
 * Asks the factory for a back-end it refuses and checks the message a caller gets, with a real but
 * hidden window. makeError turns the exception into text to compare.
 */
#include "render/interface/factory.h"

#include "platform/platform_session.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace wrn::render {
namespace {

using MakeRenderer = test::PlatformSession;

std::string makeError(Backend backend, platform::Window& window) {
    try {
        makeRenderer(backend, window, "shaders");
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    // Reached only if makeRenderer returned, and this text then fails the comparison with the
    // refusal's message.
    return "no error";
}

// Back-end 0 is built; its own tests make it.
TEST_F(MakeRenderer, refusesEveryBackEndThisBuildLacks) {
    platform::WindowOptions options;
    options.title = "renderer";
    options.width = 64;
    options.height = 48;
    options.hidden = true;
    const auto window = platform::Window::create(options);
    EXPECT_EQ(makeError(Backend::kGl2, *window), "this build doesn't have that renderer");
}

} // namespace
} // namespace wrn::render
