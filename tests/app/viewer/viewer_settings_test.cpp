/*
 * Checks how the viewer's command-line arguments reach the renderer. Each row's arguments go
 * through parseViewerOptions, applyViewerSettings hands the result to a recording renderer, and
 * the recorded lines are compared with the expected list as a whole. The order of the calls and
 * any repeated call therefore count as much as the values.
 */
#include "app/viewer/viewer.h"

#include "support/stub_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

// Keeps the value of each setting the viewer hands over, in the order it came.
class SettingsRenderer : public wrn::test::StubRenderer {
public:
    std::vector<std::string> settings;

    void setAmbientOcclusion(float strength) override { settings.push_back("occlusion " + std::to_string(strength)); }
    void setAmbientOcclusionHalfSize(bool halfSize) override {
        settings.push_back(std::string("half-size ") + (halfSize ? "on" : "off"));
    }
    void setBumpMapping(bool on) override { settings.push_back(std::string("bumps ") + (on ? "on" : "off")); }
    void setFloorAndWallNormalMapping(bool on) override {
        settings.push_back(std::string("wall bumps ") + (on ? "on" : "off"));
    }
};

TEST(ViewerSettings, handTheRendererOcclusionAndBothBumpSwitches) {
    struct Row {
        std::vector<const char*> arguments;
        std::vector<std::string> settings;
    };
    // std::to_string writes a float with six decimals, so 0.6 is expected as "0.600000". The empty
    // row fixes the defaults, and each other row names just the settings it changes and expects
    // the defaults for the rest.
    const std::vector<Row> rows = {
        {{}, {"occlusion 0.000000", "half-size on", "bumps on", "wall bumps on"}},
        {{"--ambient-occlusion", "0.6", "--full-size-occlusion", "--bumps", "off"},
         {"occlusion 0.600000", "half-size off", "bumps off", "wall bumps on"}},
        {{"--wall-bumps", "off"}, {"occlusion 0.000000", "half-size on", "bumps on", "wall bumps off"}},
    };
    for (const Row& row : rows) {
        const std::optional<ViewerOptions> options = parseViewerOptions(row.arguments);
        ASSERT_TRUE(options.has_value());
        // The list only grows, so each row needs a renderer of its own.
        SettingsRenderer renderer;
        applyViewerSettings(renderer, *options);
        EXPECT_EQ(renderer.settings, row.settings);
    }
}

} // namespace
} // namespace app
