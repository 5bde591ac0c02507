#pragma once

// A Screen over a synthetic install whose one UI package holds what the test writes (scripts as text, pictures,
// STR# texts), with no downloads, drawn in the fonts the fixture is made with. Needs wrn_ui.

#include "content/downloads/downloads.h"
#include "content/ui/ui_data.h"
#include "support/synthetic_install.h"
#include "support/temp_folder.h"
#include "support/ui_package.h"
#include "ui/fonts/fonts.h"
#include "ui/screen/screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace wrn::test {

class PackageScreen : public testing::Test {
protected:
    explicit PackageScreen(ui::Fonts fonts) : fonts(std::move(fonts)) {}

    void SetUp() override { noDownloads(); }
    void TearDown() override { noDownloads(); }

    void noDownloads() {
        std::filesystem::create_directories(emptySaves);
        content::loadDownloads(emptySaves, {});
    }

    // The screen over a UI package of these resources, written again on each call.
    ui::Screen& open(std::vector<RawEntry> resources = {}) {
        screen.reset();
        writePackage(install.addRes("The Zora 2") / "UI" / "ui.package", std::move(resources));
        data = std::make_unique<content::UiData>(install.install());
        screen = std::make_unique<ui::Screen>(*data, fonts);
        return *screen;
    }

    const ui::Screen::Window& at(int h) const { return screen->windows.at(static_cast<std::size_t>(h)); }

    SyntheticInstall install;
    TempFolder scratch;
    std::filesystem::path emptySaves = scratch / "NoDownloads";
    ui::Fonts fonts;
    std::unique_ptr<content::UiData> data;
    std::unique_ptr<ui::Screen> screen;
};

} // namespace wrn::test
