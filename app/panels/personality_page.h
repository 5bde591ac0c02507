#pragma once

#include "app/panels/meter_bar.h"
#include "ui/screen/screen.h"

#include <array>
#include <cstdint>
#include <span>

// The personality page of the Zoraology panel: five trait rows each with a trait bar and a second bar, one
// vertical bar, three marks and the picture of the Zora's zodiac sign.
namespace app {

struct TraitRow {
    std::uint32_t row;
    int traitCell;
    int secondCell;
};

inline constexpr std::array<TraitRow, 5> kTraitRows{{
    {0x1001, 7, 47},
    {0x1003, 6, 50},
    {0x1005, 3, 49},
    {0x1004, 5, 51},
    {0x1002, 2, 48},
}};

// The sign pictures of signs 1 to 12.
inline constexpr std::array<std::uint32_t, 12> kSignPictures{0xAB202525, 0xAB202505, 0xAB202515, 0xAB202540,
                                                             0xAB202530, 0xAB202535, 0xAB202520, 0xAB202545,
                                                             0xAB202510, 0xAB202550, 0xAB202555, 0xAB202500};

inline constexpr std::uint32_t kTraitBarPicture = 0xAB200480;
inline constexpr std::uint32_t kSecondBarPicture = 0xAB200495;
inline constexpr std::uint32_t kVerticalBarPicture = 0xAB204015;
inline constexpr std::uint32_t kVerticalBarWindow = 0x1008;
inline constexpr std::uint32_t kSignWindow = 0x1006;

class PersonalityPage {
public:
    void attach(wrn::ui::Screen& screen, int page);
    void show(std::span<const std::int16_t> personData);

    wrn::ui::Screen* screen = nullptr;
    int page = -1;
    // The five trait bars, the five second bars, then the vertical bar.
    std::array<MeterBar, 11> bars;
    int shownSign = -1;

private:
    // The page's marks from the bits of cell 81.
    void showMarks(std::int16_t marks);
    void showSign(int sign);
};

} // namespace app
