/*
 * Declares the panel, three of its pages and the ids and data positions they read. The panel holds
 * its pages by value, while the screen is a borrowed pointer that must outlive them. `attach`
 * comes first, as the calls that draw return early without a screen; `show` then takes fresh
 * person data as often as needed. The pages remember what they last drew, and those records have
 * to match the windows, or a later change would be skipped.
 */
#pragma once

#include "app/panels/memories_page.h"
#include "app/panels/meter_bar.h"
#include "app/panels/personality_page.h"
#include "ui/screen/screen.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The live panel's "Zoraology" tab: personality, interests, memories, chemistry and hobbies pages behind five tab
// buttons, all filled from the selected Zora's person data.
namespace app {

// A button and the page it opens, both looked up from the panel's window.
struct ZoraologyTab {
    std::uint32_t tab;
    std::uint32_t page;
};

inline constexpr ZoraologyTab kPersonalityTab{0x40000000, 0x10000000};
inline constexpr ZoraologyTab kInterestsTab{0x50000000, 0x20000000};
inline constexpr ZoraologyTab kMemoriesTab{0x60000000, 0x30000000};
inline constexpr ZoraologyTab kChemistryTab{0x70000000, 0xA0000000};
inline constexpr ZoraologyTab kHobbiesTab{0x80000000, 0xB0000000};
inline constexpr std::array<ZoraologyTab, 5> kZoraologyTabs{kPersonalityTab, kInterestsTab, kMemoriesTab, kChemistryTab,
                                                            kHobbiesTab};

inline constexpr std::uint32_t kInterestCellScript = 0x4906500E;
inline constexpr std::uint32_t kHobbyCellScript = 0x0BB40013;
inline constexpr std::uint32_t kInterestBarPicture = 0xAB200480;
inline constexpr std::uint32_t kHobbyBarPicture = 0xAB201945;
inline constexpr std::uint32_t kChemistryTextGroup = 0x7FA7DC7C;
// With the first cell at 124, the interests take person data cells 124 to 141.
inline constexpr int kInterestCount = 18;
inline constexpr int kFirstInterestCell = 124; // person data
inline constexpr int kHobbyCount = 10;
inline constexpr int kFirstHobbyCell = 204;
// Holds the index of the favourite's own cell, 204 to 213, rather than a number from 0 to 9.
inline constexpr int kFavouriteHobbyCell = 215;
inline constexpr std::uint32_t kFirstInterestName = 0x8C0001; // + interest
inline constexpr std::uint32_t kFirstHobbyName = 0xF20001;    // + hobby
inline constexpr std::uint32_t kAttractionTips = 0xE10000;    // + attraction

// The chemistry slots inside the page's 0x1000: two turn-ons, then the turn-off.
inline constexpr std::uint32_t kChemistryArea = 0x1000;
inline constexpr std::array<std::uint32_t, 3> kSlots{0x1001, 0x1002, 0x1003};

// One run of attractions, kept as bits in two person data cells. The cells are 16 bits wide, so
// `bits` cannot exceed 16.
struct AttractionGroup {
    int turnOnCell;
    int turnOffCell;
    int bits; // bit k stands for the group's first attraction + k
    std::uint32_t pictureBase;
};

// Attractions are numbered by adding up `bits` in this order (14 + 16 + 4 = 34), so reordering or
// resizing a group renumbers those after it, along with their tips and pictures.
inline constexpr std::array<AttractionGroup, 3> kGroups{{
    {182, 184, 14, 0x30010000}, // attractions 1 to 14
    {183, 185, 16, 0x30020000}, // 15 to 30
    {201, 202, 4, 0x30030000},  // 31 to 34
}};

// The picture of an attraction (1 to 34), 0 for any other.
std::uint32_t attractionPicture(int attraction);

class InterestsPage {
public:
    struct Item {
        int cell = -1;
        MeterBar meter;
        // The interest whose name the cell carries; −1 makes the first layout set it.
        int shownInterest = -1;
    };

    void attach(wrn::ui::Screen& screen, int window);
    void show(std::span<const std::int16_t> personData);
    bool clicked(int window);
    void setMaximized(bool on);
    void makeItems(int area, int rows, std::vector<Item>& cells);
    void layout();

    wrn::ui::Screen* screen = nullptr;
    int window = -1;
    bool large = false;
    // Counted in pages of the half in use, 9 interests in the small one and 18 in the large;
    // layout lowers it when it runs past the end.
    int page = 0;
    // The values last laid out, compared with new data to skip needless work.
    std::vector<std::int16_t> values = std::vector<std::int16_t>(kInterestCount, 0);
    std::vector<Item> smallCells;
    std::vector<Item> largeCells;
};

class HobbiesPage {
public:
    struct Item {
        int cell = -1;
        MeterBar meter;
        // Starts at −1 so that a first value of 0 still draws the meter.
        int value = -1;
        std::optional<bool> favourite; // unknown until first shown
        std::optional<bool> marked;
    };

    void attach(wrn::ui::Screen& screen, int window);
    void show(std::span<const std::int16_t> personData, std::span<const std::int16_t> tokenValues);
    void setMaximized(bool on);

    wrn::ui::Screen* screen = nullptr;
    int window = -1;
    std::vector<Item> cells;
};

class ChemistryPage {
public:
    void attach(wrn::ui::Screen& screen, int window);
    void show(std::span<const std::int16_t> personData);
    // `slot` is an index into `kSlots`, and attraction 0 empties it.
    void showSlot(std::size_t slot, int attraction);

    wrn::ui::Screen* screen = nullptr;
    int window = -1;
    std::array<int, 3> shown{0, 0, 0}; // the attraction in each slot, 0 for none
};

class ZoraologyPanel {
public:
    void attach(wrn::ui::Screen& screen, int window);
    void showPage(std::uint32_t tab);
    void show(int lifeStage, std::span<const std::int16_t> personData, std::span<const std::int16_t> tokenValues);
    void showMemories(std::vector<MemoriesPage::Memory> memories);
    bool clicked(int window);

    wrn::ui::Screen* screen = nullptr;
    int window = -1;
    std::uint32_t tab = 0;
    // The tab button's last state, so it is enabled or disabled only on a change.
    bool chemistryAllowed = true;
    PersonalityPage personality;
    InterestsPage interests;
    HobbiesPage hobbies;
    ChemistryPage chemistry;
    MemoriesPage memories;
};

} // namespace app
