#pragma once

#include "app/catalog/catalog_grid.h"
#include "app/catalog/panel_ends.h"
#include "ui/screen/screen.h"

#include <array>
#include <cstdint>
#include <vector>

namespace app {

// Buy mode's catalog panel: nine category buttons and, for the chosen category, its sub-category buttons beside the
// catalog grid, which lists the objects of that category and sub-category. Each category keeps its chosen
// sub-category while the lot UI lives. Inert until attached.
class BuyPanel : public CatalogPanelWindows {
public:
    // One object of the buy catalog.
    struct Entry {
        std::uint32_t item = 0; // the id the grid lists
        std::uint16_t categories = 0;
        std::uint16_t subcategories = 0;
        std::uint16_t rooms = 0;
        std::int32_t price = 0;
    };
    struct Category {
        std::uint32_t button; // in the category frame
        std::uint32_t bit;
        std::uint32_t subPanel;
    };
    // A sub-category button belongs to the sub-panel whose id is its own with the low byte cleared; bit 0 is "all".
    struct Subcategory {
        std::uint32_t button;
        std::uint32_t bit;
    };

    static constexpr std::array<Category, 9> kCategoryList{{{0xA100, 0x1, 0xB100},
                                                            {0xA200, 0x2, 0xB200},
                                                            {0xA300, 0x4, 0xB300},
                                                            {0xA400, 0x8, 0xB400},
                                                            {0xA500, 0x10, 0xB500},
                                                            {0xA600, 0x20, 0xB600},
                                                            {0xA700, 0x40, 0xB700},
                                                            {0xA800, 0x80, 0xB800},
                                                            {0xA900, 0x100, 0xB900}}};
    static constexpr std::array<Subcategory, 61> kSubcategories{{
        {0xB120, 0x1},  {0xB130, 0x2},  {0xB140, 0x4},  {0xB150, 0x8},  {0xB160, 0x80}, {0xB170, 0},    {0xB180, 0x10},
        {0xB220, 0x1},  {0xB230, 0x2},  {0xB240, 0x4},  {0xB250, 0x8},  {0xB260, 0x80}, {0xB270, 0},    {0xB280, 0x10},
        {0xB290, 0x20}, {0xB320, 0x1},  {0xB330, 0x2},  {0xB340, 0x4},  {0xB350, 0x8},  {0xB360, 0x80}, {0xB370, 0},
        {0xB420, 0x1},  {0xB430, 0x2},  {0xB440, 0x4},  {0xB450, 0x8},  {0xB460, 0x80}, {0xB470, 0},    {0xB520, 0x1},
        {0xB530, 0x2},  {0xB540, 0x4},  {0xB550, 0x8},  {0xB560, 0x80}, {0xB570, 0},    {0xB620, 0x1},  {0xB630, 0x2},
        {0xB640, 0x20}, {0xB650, 0x8},  {0xB660, 0x80}, {0xB670, 0},    {0xB680, 0x10}, {0xB690, 0x4},  {0xB740, 0x8},
        {0xB750, 0x2},  {0xB760, 0x10}, {0xB770, 0x80}, {0xB780, 0},    {0xB790, 0x20}, {0xB7A0, 0x40}, {0xB820, 0x1},
        {0xB830, 0x2},  {0xB840, 0x8},  {0xB850, 0x4},  {0xB860, 0x80}, {0xB870, 0},    {0xB880, 0x10}, {0xB920, 0x1},
        {0xB940, 0x2},  {0xB950, 0x4},  {0xB960, 0x80}, {0xB970, 0},    {0xB980, 0x8},
    }};
    static_assert(kSubcategories.back().button == 0xB980, "all 61 sub-category buttons");
    static constexpr std::uint32_t kBackLowByte = 0x10; // 0xB110 … 0xB910 return to the category list

    static constexpr std::uint32_t kArea = 0xA00;
    static constexpr std::uint32_t kCategoryFrame = 0xA000; // in the area
    static constexpr std::uint32_t kCategoryMark = 0x2C584E6C;
    static constexpr std::uint32_t kLeftPiece = 0x4CC48AA1;
    static constexpr std::uint32_t kFiller = 0x4CC48AA6;
    static constexpr std::uint32_t kEndCap = 0x4CC48AA4;
    static constexpr std::uint32_t kGridWindow = 0x898F42CD;
    static constexpr std::array<std::uint32_t, 16> kHidden{
        0x4CC48AA2, 0x4CC48AA3, 0x4CC48AA5, 0x4CC48AA7, 0x4CC48AA8, 0x5CC48AA1, 0x5CC48AA2, 0x5CC48AA3,
        0x5CC48AA4, 0x5CC48AA5, 0x5CC48AA6, 0x5CC48AA8, 0xC00,      0xE00,      0xF00,      0x0D87DCF9};

    void attach(wrn::ui::Screen& onScreen, int panelWindow);
    void setCatalog(std::vector<Entry> entries);
    // Back to the category list, with the description closed.
    void open();
    static bool matches(const Entry& entry, std::int32_t category, std::uint32_t subcategory);
    bool anyMatch(std::int32_t category, std::uint32_t subcategory) const;
    bool clicked(int clickedWindow);
    // Chooses the item's category and sub-category and shows it in the grid; false for an item it can't show.
    bool showItem(std::uint32_t item);
    void layout();

    std::int32_t category = -1; // the chosen category bit, -1 for the category list
    std::vector<std::uint32_t> subcategory = std::vector<std::uint32_t>(9, 0); // per category; 0 is all
    std::vector<Entry> catalog;
    CatalogGrid grid;

private:
    // The row of kCategoryList with the chosen bit, or -1.
    int categoryIndex() const;
    void showSubcategories(std::size_t index);
    void layEnds(bool withCategory);
};

} // namespace app
