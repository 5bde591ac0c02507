#include "app/game/game_seams.h"

#include "diag/log.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {
namespace {

void notYet(const char* what) {
    wrn::diag::write(wrn::diag::Level::info, std::string(what) + " part of this version yet");
}

// A scripted run's step whose taker isn't here: said as an error, so a picture run still ends but shows why.
void scriptedStepNotYet(const char* step) {
    wrn::diag::write(wrn::diag::Level::error,
                     std::string("the scripted ") + step + " step isn't part of this version yet");
}

bool pressOf(const wrn::platform::Event& event) { return event.kind == wrn::platform::EventKind::ButtonDown; }

} // namespace

GameSeams laterSeams() {
    GameSeams seams;
    seams.lotClicked = [](float, float) { notYet("clicking a lot isn't"); };
    seams.toggleNight = [] { notYet("night in the neighborhood isn't"); };
    seams.forSaleBox = [] {
        wrn::diag::write(wrn::diag::Level::error, "the for-sale message isn't part of this version yet");
    };
    // The Game puts its audio system's music in; without one there is none.
    seams.fadeOutMusic = [](const std::string&, double) {};
    seams.startMusic = [](const std::string&) {};
    seams.openOptionsPage = [](const std::string& page) {
        wrn::diag::write(wrn::diag::Level::info, "the options' " + page + " page isn't part of this version yet");
    };
    seams.gameOptionsAccepted = [] {}; // the Game applies the page
    seams.graphicsOptionsAccepted = [] { notYet("the graphics options reaching the renderer and the window aren't"); };
    seams.audioOptionsAccepted = [] { notYet("the audio options aren't"); };

    // Drags and the lot's mouse say so once per press, not for every motion.
    seams.cameraDrag = [](const wrn::platform::Event& event, float, float) {
        if (pressOf(event)) notYet("dragging the camera isn't");
    };
    seams.lotViewKey = [](wrn::platform::Key) {
        notYet("the lot view's keys aren't");
        return false;
    };
    // The game's cursors only keep the number asked for; the drag arrow says so once, not for every motion.
    seams.showCursor = [](int) {};
    seams.showDragArrow = [warned = std::make_shared<bool>(false)](float) {
        if (*warned) return;
        *warned = true;
        notYet("the drag arrow cursor isn't");
    };

    seams.lotMouse = [](const wrn::platform::Event& event, float, float) {
        if (pressOf(event)) notYet("the lot's mouse isn't");
    };
    seams.lotKey = [](const wrn::platform::Event&) {
        notYet("the lot's keys aren't");
        return 0;
    };
    // Said once: the lot UI gives its actions on many events.
    seams.lotAction = [warned = std::make_shared<bool>(false)](int) {
        if (*warned) return;
        *warned = true;
        wrn::diag::write(wrn::diag::Level::warning, "lot actions aren't part of this version yet");
    };
    // The lot's keys have said it already: the walls tool just takes nothing.
    seams.wallKey = [](const wrn::platform::Event&) { return false; };
    seams.lotHotkey = [](LotHotkey, const wrn::platform::Event&) { notYet("the lot's hotkeys aren't"); };

    seams.setLotPickPoint = [](float, float) { notYet("the lot's pick point isn't"); };
    seams.openGroundMenu = [](int, int) {
        scriptedStepNotYet("ground click");
        return std::optional<std::int16_t>{};
    };
    seams.pieMenu = [](std::int16_t) {
        scriptedStepNotYet("choice");
        return std::vector<wrn::sim::PieChoice>{};
    };
    seams.choose = [](std::int16_t, const wrn::sim::PieChoice&) { scriptedStepNotYet("choice"); };
    seams.saveLot = [] {
        scriptedStepNotYet("save");
        return std::string();
    };
    // Change Appearance takes its clicks once the game dialogs are wired, and the lot view tells its storeys and
    // ceilings once it is made.
    seams.changeAppearanceClicked = [](std::int32_t) { return false; };
    seams.storeyLimits = [] { return std::optional<std::array<bool, 2>>{}; };
    seams.ceilingsShown = [] { return std::optional<bool>{}; };

    seams.settleHand = [](bool, bool) { notYet("settling the buy hand isn't"); };
    seams.askToLeave = [](std::optional<unsigned long>) { notYet("leaving a lot isn't"); };
    seams.openQuitBox = [](bool, bool) { notYet("the quit box isn't"); };
    seams.closeQuitBox = [] { notYet("the quit box isn't"); };
    return seams;
}

} // namespace app
