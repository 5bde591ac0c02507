#pragma once

#include "app/game/game_fixture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wrn::bench {

// A game over a synthetic install whose UI holds the bare main menu and the lot screens, drawing into the recording
// renderer on the scripted platform: what the benchmarks of the shown lot and its tools start from.
struct LotScreensGame {
    LotScreensGame() {
        std::vector<wrn::test::RawEntry> entries = wrn::test::bareMenuEntries();
        for (wrn::test::RawEntry& entry : wrn::test::lot_ui::lotUiEntries())
            entries.push_back(std::move(entry));
        wrn::test::writePackage(install.addRes("The Zora 2") / "UI" / "ui.package", std::move(entries));
        options.noAudio = true;
        options.saveFolder = install.save();
        std::filesystem::create_directories(install.save());
        ui = std::make_unique<wrn::content::UiData>(install.install());
        game = std::make_unique<app::Game>(*ui, fonts, renderer, install.install(), options, scripted.platform());
    }

    wrn::test::SyntheticInstall install;
    app::MenuOptions options;
    std::vector<std::string> log;
    app::gametest::FrameRenderer renderer{log};
    app::gametest::ScriptedPlatform scripted{log};
    wrn::ui::Fonts fonts{"[Font Styles]\n", {}};
    std::unique_ptr<wrn::content::UiData> ui;
    std::unique_ptr<app::Game> game;
};

} // namespace wrn::bench
