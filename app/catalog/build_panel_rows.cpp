/*
 * Holds the constant table that ties each build-mode button to its panel and to what it lists,
 * with small helpers that fill in the fields a kind of row doesn't use. The order of the rows
 * matters: a panel starts on its first row with a button, and an item lookup opens the first row
 * whose mask matches. A row with button 0 shows its list as soon as its panel opens.
 */
#include "app/catalog/build_panel.h"

namespace app {

namespace {

using Row = BuildPanel::CatalogButton;

// With no pairs, the row gets its items solely from the list that its kind names.
constexpr Row tools(std::uint32_t button, int panel, BuildPanel::Kind kind) {
    return {button, panel, {}, 0, kind, nullptr};
}

// A null category lists all coverings of that side.
constexpr Row covering(std::uint32_t button, int panel, BuildPanel::Kind kind, const char* category) {
    return {button, panel, {}, 0, kind, category};
}

// `count` says how many of the five pairs are in use. The rest are zero and are not read.
constexpr Row entries(std::uint32_t button, int panel, std::array<BuildPanel::Mask, 5> pairs, std::size_t count) {
    return {button, panel, pairs, count, BuildPanel::catalogEntries, nullptr};
}

constexpr Row one(std::uint32_t button, int panel, std::uint16_t categories, std::uint16_t subcategories) {
    return entries(button, panel, {{{categories, subcategories}}}, 1);
}

// Rows with a wider mask stand after the narrower ones of their panel. 0xB850 takes any
// subcategory of 0x4, so placed before 0xB820 it would win each lookup for that category.
constexpr std::array<Row, 45> kCatalogButtons{{
    tools(0xB120, 0, BuildPanel::wallToolList),
    tools(0xB130, 0, BuildPanel::halfWallList),
    tools(0, 1, BuildPanel::platformList),
    covering(0xB420, 3, BuildPanel::floorCoverings, "stone"),
    covering(0xB430, 3, BuildPanel::floorCoverings, "brick"),
    covering(0xB440, 3, BuildPanel::floorCoverings, "wood"),
    covering(0xB450, 3, BuildPanel::floorCoverings, "carpet"),
    covering(0xB460, 3, BuildPanel::floorCoverings, "tile"),
    covering(0xB470, 3, BuildPanel::floorCoverings, "lino"),
    covering(0xB480, 3, BuildPanel::floorCoverings, "poured"),
    covering(0xB490, 3, BuildPanel::floorCoverings, "other"),
    covering(0xB4A0, 3, BuildPanel::floorCoverings, nullptr),
    covering(0xB520, 4, BuildPanel::wallCoverings, "brick"),
    covering(0xB530, 4, BuildPanel::wallCoverings, "masonry"),
    covering(0xB540, 4, BuildPanel::wallCoverings, "siding"),
    covering(0xB550, 4, BuildPanel::wallCoverings, "poured"),
    covering(0xB560, 4, BuildPanel::wallCoverings, "paint"),
    covering(0xB570, 4, BuildPanel::wallCoverings, "wallpaper"),
    covering(0xB580, 4, BuildPanel::wallCoverings, "tile"),
    covering(0xB590, 4, BuildPanel::wallCoverings, "paneling"),
    covering(0xB5A1, 4, BuildPanel::wallCoverings, "other"),
    covering(0xB5A0, 4, BuildPanel::wallCoverings, nullptr),
    one(0xB320, 2, 0x8, 0x1),
    one(0xB330, 2, 0x8, 0x2),
    one(0xB340, 2, 0x8, 0x4),
    one(0xB350, 2, 0x8, 0x10),
    one(0xB370, 2, 0x8, 0x100),
    entries(0xB360, 2, {{{0x8, 0x1}, {0x8, 0x2}, {0x8, 0x4}, {0x8, 0x10}, {0x8, 0x100}}}, 5),
    one(0xB630, 5, 0x1, 0x20),
    tools(0xB640, 5, BuildPanel::staircaseList),
    tools(0xB720, 6, BuildPanel::elevationList),
    one(0xB820, 7, 0x4, 0x1),
    one(0xB830, 7, 0x4, 0x2),
    one(0xB840, 7, 0x4, 0x4),
    one(0xB850, 7, 0x4, 0x0),
    one(0xBA20, 9, 0x1, 0x8),
    tools(0xBA30, 9, BuildPanel::fireplaceList),
    one(0xBA40, 9, 0x1, 0x40),
    tools(0xBA50, 9, BuildPanel::fenceList),
    one(0xBA60, 9, 0x8, 0x8),
    one(0xBA70, 9, 0x1, 0x100),
    one(0xBA80, 9, 0x1, 0x200),
    one(0xBA90, 9, 0x1, 0x800),
    one(0, 10, 0x1, 0x400),
    one(0, 11, 0x1, 0x1000),
}};
// With fewer than 45 initializers the array would end in zeroed rows, whose panel is 0, and this
// check would fail. A new row needs the array size raised too.
static_assert(kCatalogButtons.back().panel == 11, "all 45 rows");

} // namespace

// The span views static storage, so pointers to rows stay valid and can be compared by address.
std::span<const BuildPanel::CatalogButton> BuildPanel::catalogButtons() { return kCatalogButtons; }

} // namespace app
