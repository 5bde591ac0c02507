/*
 * Checks the factory's answers that need no window: which names it knows, which back-ends it
 * offers, and what it does to the window options beforehand.
 */
#include "render/interface/factory.h"

#include "platform/window.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace wrn::render {
namespace {

TEST(Backends, namesMatchWholeAndCaseSensitive) {
    const struct {
        std::string_view name;
        std::optional<Backend> backend;
    } cases[] = {
        {"sdlgpu", Backend::kSdlGpu}, {"gl2", Backend::kGl2}, {"SDLGPU", std::nullopt},
        {"gl", std::nullopt},         {"", std::nullopt},     {"sdlgpu ", std::nullopt},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(backendNamed(row.name), row.backend) << '"' << row.name << '"';
    }
}

TEST(Backends, onlyTheSdlGpuOneIsAvailableAndItIsTheDefault) {
    EXPECT_TRUE(available(Backend::kSdlGpu));
    EXPECT_FALSE(available(Backend::kGl2));
    // A value no enumerator checked here has, which must count as unavailable.
    EXPECT_FALSE(available(Backend{7}));
    EXPECT_EQ(defaultBackend(), Backend::kSdlGpu);
    // The numbers are pinned as well as the names, so reordering the enumerators fails here.
    EXPECT_EQ(static_cast<int>(Backend::kSdlGpu), 0);
    EXPECT_EQ(static_cast<int>(Backend::kGl2), 1);
}

TEST(Backends, preparingTheWindowForSdlGpuChangesNothing) {
    // `hidden` and `gl` keep their defaults; the checks below show that prepareWindow touches
    // neither them nor the values set here.
    platform::WindowOptions options;
    options.title = "Wrenhold";
    options.width = 640;
    options.height = 480;
    options.resizable = true;
    options.highPixelDensity = true;
    options.fitToScreen = true;
    prepareWindow(Backend::kSdlGpu, options);
    EXPECT_EQ(options.title, "Wrenhold");
    EXPECT_EQ(options.width, 640);
    EXPECT_EQ(options.height, 480);
    EXPECT_TRUE(options.resizable);
    EXPECT_FALSE(options.hidden);
    EXPECT_TRUE(options.highPixelDensity);
    EXPECT_TRUE(options.fitToScreen);
    EXPECT_FALSE(options.gl.has_value());
}

} // namespace
} // namespace wrn::render
