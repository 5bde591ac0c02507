#pragma once

#include "formats/picture/pixels.h"
#include "ui/screen/screen.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The rewards page of the live panel: four tabs (career rewards, aspiration rewards, the inventory, and one more),
// three of them a paged grid of reward cells greyed when not available, with counts and price tips, the Zora's
// aspiration button, its points and a background that follows the tab and the panel's size.
namespace app {

inline constexpr std::uint32_t kRewardsCellGroup = 0xA99D8A11;
inline constexpr std::uint32_t kRewardsPictureGroup = 0x499DB772;

class RewardsPanel {
public:
    // One reward cell's content. The pictures are shared with the lot UI's caches and compared by identity.
    struct Item {
        std::shared_ptr<const wrn::tga::Pixels> picture;
        std::int32_t count = 0; // shown above 1
        bool available = false;
        std::int32_t price = 0; // a tip above 0
        std::shared_ptr<const wrn::tga::Pixels> icon;

        friend bool operator==(const Item&, const Item&) = default;
    };

    struct Zora {
        std::int16_t aspiration = 0; // a bit value
        bool tab1 = false;           // whether the career, aspiration and fourth tabs are there for this Zora
        bool tab2 = false;
        bool tab4 = false;
        std::vector<Item> tab3Items;
        std::int32_t points = 0;
        std::vector<Item> tab2Items;
        std::vector<Item> tab1Items;
        std::optional<bool> flag;

        friend bool operator==(const Zora&, const Zora&) = default;
    };

    struct List {
        struct Part {
            int window = -1;
            std::vector<int> cells;
            std::vector<std::optional<Item>> shown; // per cell, what it draws now
        };
        int window = -1;
        std::vector<Part> parts; // the normal part, and the large one for a list with two
        std::int32_t page = 0;
        bool large = false;
        wrn::tga::Pixels availableMask;
        wrn::tga::Pixels unavailableMask;
    };

    // The list's window and cell script, whether it has a large part, and its masks.
    struct ListSpec {
        std::uint32_t window;
        bool twoParts;
        std::uint32_t cellScript;
        std::uint32_t availableMask;
        std::uint32_t unavailableMask;
    };
    static constexpr ListSpec kTab3List{0x13000000, true, 0x49064812, 0xB0357, 0xB0358};
    static constexpr ListSpec kTab2List{0x60000000, false, 0x49064805, 0xB0357, 0xB0358};
    static constexpr ListSpec kTab1List{0x50000000, false, 0x49064810, 0xB0349, 0xB0346};

    // Normal and maximised backgrounds: tab 1, tab 2, tab 4 with the large list, tab 4, tab 3 large, tab 3.
    static constexpr std::array<std::array<std::uint32_t, 2>, 6> kBackgrounds{{{0x20000000, 0x10000000},
                                                                               {0x40000000, 0x30000000},
                                                                               {0x1E000000, 0x1D000000},
                                                                               {0x1C000000, 0x1B000000},
                                                                               {0x18000000, 0x17000000},
                                                                               {0x12000000, 0x11000000}}};
    // The aspiration button's children 1 to 8 stand for these aspirations.
    static constexpr std::array<std::int16_t, 8> kAspirations{2, 4, 16, 32, 1, 64, 128, 256};

    void attach(wrn::ui::Screen& screen, int page);
    void show(const Zora& zora);
    bool clicked(int window);
    void setMaximized(bool maximized);
    void selectTab(std::int32_t tab);
    bool available(std::int32_t tab) const;
    void layout();

    wrn::ui::Screen* screen = nullptr;
    int page = -1;
    std::int32_t tab = 3;
    bool maximized = false;
    Zora zora;
    List tab3;
    List tab2;
    List tab1;

private:
    int under(std::uint32_t id) const;
    void makeList(List& list, const ListSpec& spec);
    void makePart(List::Part& part, std::uint32_t cellScript, int index);
    void showBackground();
    void showButtons();
    void showPoints();
    void layoutList(List& list, const std::vector<Item>& items);
    bool listClicked(List& list, std::uint32_t id);
    void showItem(const List& list, int cell, const Item& item, std::optional<Item>& shown);
};

} // namespace app
