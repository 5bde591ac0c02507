/*
 * Builds a GameDialogs whose surroundings a test steers by setting plain fields and inspects by
 * reading them. SetUp opens the screen with the standard resources and creates the dialogs; a test
 * that needs other resources calls openWith again. The callbacks from services() capture the
 * fixture and read its fields at the moment of the call, so a change to live, paused or now counts
 * from the next call on, without building the dialogs anew. Results come back the same way, as
 * counters, recorded answers and window ids, where -1 stands for a closed dialog.
 */
#pragma once

#include "app/dialogs/game_dialogs.h"

#include "formats/code/bhav.h"
#include "sim/core/world.h"
#include "support/captured_warnings.h"
#include "support/dialog_scripts.h"
#include "support/memory_code_source.h"
#include "support/neighborhood_builder.h"
#include "support/object_definition_builder.h"
#include "support/panel_screen.h"
#include "support/ui_package.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The game dialogs over a real World, a code source and a UI package holding the dialogs' scripts and the
// message box's texts, with every other answer of the game and the live lot kept in the fixture.
class GameDialogsTest : public wrn::test::PanelScreen {
protected:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    void SetUp() override {
        PanelScreen::SetUp();
        openWith(wrn::test::dialogs::resources());
    }

    // The screen over these dialog resources and the message box's button texts, and the dialogs made anew.
    void openWith(std::vector<wrn::test::RawEntry> resources) {
        // Has to happen before open, which takes the list over by move. The texts carry their own
        // number, so a caption "ui 3" tells a test which entry was chosen.
        resources.push_back(
            wrn::test::tableEntry(0x7FA7DC7C, 0x8E, {{1, "ui 1"}, {1, "ui 2"}, {1, "ui 3"}, {1, "ui 4"}}));
        open(std::move(resources));
        // Comes after open because *screen must exist by now.
        dialogs = std::make_unique<GameDialogs>(
            *screen, services(),
            DialogWindows{errorWindow, babyWindow, phoneWindow, pickerWindow, appearanceWindow, messageWindow});
    }

    DialogServices services() {
        DialogServices s;
        // With live off, the world, the code source and the held errors are all null, which is how
        // a test plays having no lot.
        s.world = [this] { return live ? &world : nullptr; };
        s.code = [this]() -> wrn::sim::CodeSource* { return live ? &code : nullptr; };
        s.heldErrors = [this] { return live ? &errors : nullptr; };
        s.answerObjectError = [this](wrn::sim::ErrorAnswer answer) {
            errorAnswers.push_back(static_cast<int>(answer));
            // Takes the answered error off the front, so one must be held at this point: pop_front
            // on an empty deque is undefined.
            errors.pop_front();
        };
        s.paused = [this] { return paused; };
        s.setPaused = [this](bool value) {
            paused = value;
            pauseCalls.push_back(value);
        };
        s.endCameraDrag = [this] { ++dragsEnded; };
        s.otherDialogOpen = [this] { return quitBoxOpen; };
        s.neighborName = [this](std::int16_t id) -> std::optional<LotLife::NeighborName> {
            const auto found = names.find(id);
            if (found == names.end()) return std::nullopt;
            return found->second;
        };
        s.relationships = [this](std::int16_t zora) {
            const auto found = ties.find(zora);
            return found == ties.end() ? std::vector<LotLife::Relationship>{} : found->second;
        };
        s.portrait = [this](std::int16_t id) -> std::shared_ptr<const wrn::tga::Pixels> {
            const auto found = portraits.find(id);
            return found == portraits.end() ? nullptr : found->second;
        };
        s.messagePicture = [this](std::int16_t, std::uint32_t) { return messagePicture; };
        // Hands the picture back unchanged; what the tests look at is the count.
        s.framedPicture = [this](const std::optional<wrn::tga::Pixels>& picture) {
            ++framings;
            return picture;
        };
        s.neighborhoodFolder = [this] { return hoodFolder; };
        s.ticksNs = [this] { return now; };
        s.uiSize = [] { return wrn::ui::Size{kWidth, kHeight}; };
        s.showCursor = [this] { ++cursorsShown; };
        return s;
    }

    // Every text under the window, depth first.
    std::vector<std::string> textsUnder(int window) const {
        std::vector<std::string> texts;
        // The id of a closed dialog is -1 and gives an empty list instead of a lookup.
        if (window < 0) return texts;
        if (!at(window).text.empty()) texts.push_back(at(window).text);
        for (const int child : at(window).children) {
            std::vector<std::string> more = textsUnder(child);
            texts.insert(texts.end(), more.begin(), more.end());
        }
        return texts;
    }
    // The box's buttons as (control id, caption).
    std::vector<std::pair<std::uint32_t, std::string>> buttonsOf(const DialogBox& box) const {
        std::vector<std::pair<std::uint32_t, std::string>> buttons;
        // Looks at direct children only, and needs an open box, since topWindow is looked up
        // without a check.
        for (const int child : at(box.topWindow).children)
            if (at(child).kind == wrn::ui::Screen::kButton) buttons.emplace_back(at(child).id, at(child).text);
        return buttons;
    }

    void setNeighborhood(const wrn::test::NeighborhoodBuilder& hood) { world.neighborhood = hood.share(); }

    wrn::sim::World world;
    wrn::test::MemoryCodeSource code;
    std::deque<wrn::sim::ObjectError> errors;
    std::vector<int> errorAnswers;
    bool live = true;
    bool paused = false;
    // Records a call even when it sets the value already there, so a test can tell no call from a
    // call without effect.
    std::vector<bool> pauseCalls;
    int dragsEnded = 0;
    bool quitBoxOpen = false;
    std::map<std::int16_t, LotLife::NeighborName> names;
    std::map<std::int16_t, std::vector<LotLife::Relationship>> ties;
    std::map<std::int16_t, std::shared_ptr<const wrn::tga::Pixels>> portraits;
    std::optional<wrn::tga::Pixels> messagePicture;
    int framings = 0;
    std::filesystem::path hoodFolder;
    // One second, in nanoseconds. The clock stands still until a test moves it.
    std::uint64_t now = 1'000'000'000;
    int cursorsShown = 0;
    std::int32_t errorWindow = -1;
    std::int32_t babyWindow = -1;
    std::int32_t phoneWindow = -1;
    std::int32_t pickerWindow = -1;
    std::int32_t appearanceWindow = -1;
    std::int32_t messageWindow = -1;
    // Declared last so that it is destroyed first, while the fields its callbacks reach through
    // the fixture still exist.
    std::unique_ptr<GameDialogs> dialogs;
};

} // namespace app
