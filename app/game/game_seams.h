#pragma once

#include "app/game/lot_hotkeys.h"
#include "formats/picture/pixels.h"
#include "platform/events.h"
#include "platform/keys.h"
#include "sim/primitives/interactions/pie_menu.h"
#include "ui/screen/screen.h"

#include <array>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

// The takers of input and of a new window size that come with screens, cameras and tools this version doesn't
// have yet. The Game reaches each of them only through here; until its part comes, the default logs that the part
// isn't part of this version yet and takes nothing. The part's own change puts its real member in.
struct GameSeams {
    // The main menu: a click on one of its windows, the chooser shown over the game, the backdrop fitted to the UI.
    // The Game fills these three with its own members; tests put spies in their place to watch the dispatch.
    std::function<void(std::int32_t window, std::uint32_t id)> menuClicked;
    std::function<void()> showChooser;
    std::function<void()> fitBackdrop;

    // The neighborhood: a lot clicked at a window point, day and night, the screen's action for a clicked window
    // (0 for none), the lot its card offers to enter, hiding that card, and entering a lot. The screen's three are
    // the Game's neighborhood screen, which puts them in.
    std::function<void(float x, float y)> lotClicked;
    std::function<void()> toggleNight;
    std::function<int(std::int32_t window)> neighborhoodClicked;
    std::function<std::uint32_t()> lotToEnter;
    std::function<void()> hideCard;
    std::function<void(std::uint32_t lot)> enterLot;
    // The neighborhood screen's answers about a lot and its bins, its lot card and tag at a UI point (the tag
    // hidden without one), all the Game's neighborhood screen's; and the for-sale message box.
    std::function<bool(std::uint32_t lot)> lotClickable;
    std::function<bool(std::uint32_t lot)> lotForSale;
    std::function<bool()> binOpen;
    std::function<void(std::uint32_t lot, wrn::ui::Point at)> showCard;
    std::function<void(std::uint32_t lot, std::optional<std::array<float, 2>> at)> showTag;
    std::function<void()> forSaleBox;
    // The music: a fade of the named piece over milliseconds, and a piece started.
    std::function<void(const std::string& name, double milliseconds)> fadeOutMusic;
    std::function<void(const std::string& name)> startMusic;
    // A page of the neighborhood's options box opened by name ("Game Options", "Audio", "Graphics").
    std::function<void(const std::string& page)> openOptionsPage;
    // The options panels' settings accepted in the neighborhood and applied.
    std::function<void()> gameOptionsAccepted;
    std::function<void()> graphicsOptionsAccepted;
    std::function<void()> audioOptionsAccepted;

    // The cameras: a drag (x, y the mouse in window pixels) and the lot view's keys (true when used).
    std::function<void(const wrn::platform::Event& event, float x, float y)> cameraDrag;
    std::function<bool(wrn::platform::Key key)> lotViewKey;
    // The game's cursors: one by number, and the pan's drag arrow pointing at an angle (radians).
    std::function<void(int cursor)> showCursor;
    std::function<void(float angle)> showDragArrow;

    // A lot: its mouse, the action a key asks for (0 for none), running that action with its key sound, the walls
    // tool's keys (true when it took the key), and the effect of a lot hotkey.
    std::function<void(const wrn::platform::Event& event, float x, float y)> lotMouse; // window pixels
    std::function<int(const wrn::platform::Event& event)> lotKey;
    std::function<void(int action)> lotAction;
    std::function<bool(const wrn::platform::Event& event)> wallKey;
    std::function<void(LotHotkey hotkey, const wrn::platform::Event& event)> lotHotkey;

    // A scripted run on a lot: the lot's pick point (window pixels), the ground menu opened at a window pixel (the
    // pie menu's object when one opened), an object's pie menu and a choice run from it, saving the lot (its error,
    // empty on success), Change Appearance taking a clicked window (true when it was open and took it), and the
    // lot view's storey limits (up, down allowed) and ceiling switch.
    std::function<void(float x, float y)> setLotPickPoint;
    std::function<std::optional<std::int16_t>(int x, int y)> openGroundMenu;
    std::function<std::vector<wrn::sim::PieChoice>(std::int16_t object)> pieMenu;
    std::function<void(std::int16_t object, const wrn::sim::PieChoice& choice)> choose;
    std::function<std::string()> saveLot;
    std::function<bool(std::int32_t window)> changeAppearanceClicked;
    std::function<std::optional<std::array<bool, 2>>()> storeyLimits;
    std::function<std::optional<bool>()> ceilingsShown;

    // The buy hand settled before a save: what it holds put down or given up, and its history cleared unless kept.
    std::function<void(bool keepHistory, bool cancel)> settleHand;

    // The lot screens' pictures the renderer draws: an object's catalog picture by GUID, and a model recoloured by
    // (material, part) pairs, the first the part to recolour; none when it can't be drawn.
    std::function<std::optional<wrn::tga::Pixels>(std::uint32_t guid)> drawObjectPicture;
    std::function<std::optional<wrn::tga::Pixels>(const std::string& model,
                                                  const std::vector<std::pair<std::string, std::string>>& pairs)>
        drawColourPicture;

    // Leaving a lot, for a neighborhood to open next when one is given, and the quit box.
    std::function<void(std::optional<unsigned long> neighborhood)> askToLeave;
    std::function<void(bool offerSaving, bool leaving)> openQuitBox;
    std::function<void()> closeQuitBox;
};

// The seams of this version: every one logs that its part isn't here yet, but for the neighborhood screen's, which
// it leaves empty for the Game's own screen, and entering a lot, which the Game fills.
GameSeams laterSeams();

} // namespace app
