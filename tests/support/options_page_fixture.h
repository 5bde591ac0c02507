#pragma once

// The options box on a package screen with one of its pages made over it, as the game and audio page tests open
// them. Needs wrn_app.

#include "app/options/options_menu.h"
#include "support/live_panel_scripts.h"
#include "support/options_scripts.h"
#include "support/panel_screen.h"
#include "support/panel_scripts.h"
#include "support/temp_folder.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wrn::test {

template <class Page> class OptionsPageFixture : public PanelScreen {
protected:
    void SetUp() override {
        PanelScreen::SetUp();
        install.addPack("The Zora 2");
    }

    // The screen over the panels' pictures and `pages` (the options pages' own by default), the options box at
    // (100, 200), its menu and the page, not loaded yet.
    void openPage(std::vector<RawEntry> pages = options::resources()) {
        std::vector<RawEntry> all = panels::resources();
        for (RawEntry& entry : pages)
            all.push_back(std::move(entry));
        open(std::move(all));
        box = addScript(panels::optionsBoxText(), 100, 200);
        menu.emplace(*screen);
        menu->menuWindow = box;
        panel.emplace(*screen, *menu);
    }

    std::filesystem::path config() const { return install.save() / "Config"; }
    std::string userText() const {
        const std::vector<std::uint8_t> bytes = readFile(config() / "userProps.xml");
        return {bytes.begin(), bytes.end()};
    }

    int box = -1;
    std::optional<app::OptionsMenu> menu;
    std::optional<Page> panel;
};

} // namespace wrn::test
