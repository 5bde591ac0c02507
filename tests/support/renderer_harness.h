#pragma once

// A hidden window for the SDL GPU back-end, the project's shader folder or a changed copy of it, and the GPU
// layer's counts; every test ends with no live handle or GL object.

#include "compat/sdl3_gpu_support.h"
#include "platform/lifecycle.h"
#include "platform/window.h"
#include "render/sdlgpu/sdl_gpu_renderer.h"
#include "support/built_paths.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace wrn::test {

namespace hooks = wrn::sdl3::gpu_test;

class RendererHarness : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(displayProblem(), "");
        ASSERT_TRUE(platform::init()) << platform::lastError();
        platform::WindowOptions options;
        options.title = "renderer";
        options.width = 64;
        options.height = 64;
        options.hidden = true;
        window = platform::Window::create(options);
    }

    void TearDown() override {
        hooks::clearFailures();
        hooks::clearOverrides();
        window.reset();
        EXPECT_EQ(gpu::liveEverything(), 0);
        platform::quit();
    }

    static std::filesystem::path shaderFolder() { return wrn::test::shaderSources(); }

    std::unique_ptr<render::SdlGpuRenderer> make(const std::filesystem::path& folder = shaderFolder()) {
        return std::make_unique<render::SdlGpuRenderer>(platform::sdlWindow(*window), folder);
    }

    // The construction's error, or "made".
    std::string makeError(const std::filesystem::path& folder = shaderFolder()) {
        try {
            make(folder);
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "made";
    }

    // A copy of the shader folder, to break one file of.
    std::filesystem::path copiedShaders() {
        std::filesystem::copy(shaderFolder(), copy / "shaders");
        return copy / "shaders";
    }

    static void write(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    std::unique_ptr<platform::Window> window;
    TempFolder copy;
};

} // namespace wrn::test
