#pragma once

#include "app/options/option_values.h"
#include "app/options/options_menu.h"
#include "content/settings/graphics_rules.h"
#include "content/settings/user_props.h"
#include "ui/screen/screen.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The Game Options page of the options menu. Its rows are whatever options the game's script describes in its
// controls' captions, plus the Lot Imposters group built in code and the free-will buttons. Every choice is saved
// into the save folder at once. The lot screens and the neighborhood screen each own one; the game copies one's
// settings into the other and asks the page for flags, the lot view and a free-will change.
class GameOptionsPanel {
public:
    using LotImposters = app::LotImposters;
    enum Place : std::uint8_t { lot = 0, neighborhood = 1 };

    // One caption control of the page; its buttons are its children with the ids 1, 2, 3 … in value order.
    struct Group {
        int window = -1;
        wrn::content::OptionControl option;
    };

    static constexpr std::uint32_t kScript = 0x49060F02;
    static constexpr std::uint32_t kFirstCaptionControl = 160;
    static constexpr std::uint32_t kLastCaptionControl = 172;
    static constexpr std::uint32_t kImpostersBeside = 167; // the group is built under this control's parent
    static constexpr std::uint32_t kFreeWillOn = 0xCDFA287F;
    static constexpr std::uint32_t kFreeWillOff = 0xCDFA2884;
    static constexpr std::uint32_t kLotOnly = 0xEDFA259B;
    static constexpr std::uint32_t kNeighborhoodOnly = 0xEDFA25B0;
    static constexpr std::uint32_t kAlwaysDisabled[2] = {0x2DFA25D9, 0x0DFA25C6};
    static constexpr std::uint32_t kDoingNothing[3] = {0x2FBC027E, 0x719A685F, 0xAABBCCDD};

    GameOptionsPanel(wrn::ui::Screen& screen, OptionsMenu& menu) : screen(screen), menu(menu) {}

    void readSettings(const std::filesystem::path& installFolder, const std::filesystem::path& saveFolder);
    // Everything but the free-will state, then the choices shown again.
    void takeSettings(const GameOptionsPanel& other);
    bool flag(const std::string& key, bool fallback) const;

    void load(Place place);
    void remove();
    void show(bool on);
    void showChoices();
    bool clicked(int window);
    bool takeChanged();

    void showFreeWill();
    std::optional<bool> takeFreeWill();

    void chooseImposters(LotImposters choice);
    bool realHousesAllowed() const;
    LotImposters shownImposters() const;
    LotViewOptions lotView() const;

    wrn::ui::Screen& screen;
    OptionsMenu& menu;
    int page = -1;
    std::vector<Group> groups;
    std::filesystem::path saveFolder;
    wrn::content::UserProps user;
    wrn::content::UserProps global; // the newest installed "Res/Config/globalProps.xml"
    std::string rules;              // the Graphics Rules text
    bool changed = false;
    bool freeWill = true;
    LotImposters imposters = LotImposters::original;
    int imposterGroup = -1;
    std::optional<bool> pendingFreeWill;

private:
    void addGroups();
    void buildImposterGroup();
    void clickedButton(const Group& group, std::uint32_t id);
    void showGroup(const Group& group);
    void showImposters();
    int control(std::uint32_t id) const { return screen.find(page, id); }
};

} // namespace app
