#pragma once

#include "formats/picture/pixels.h"
#include "ui/screen/screen.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

// The household column of live mode: one round portrait per member, stacked up from the control panel in two
// groups, with the selected member checked, a marker on the one the camera follows, a mood ring, away icons and
// name tips. Members that don't fit under the column's ceiling go into overflow columns to its right.
class Skewer {
public:
    static constexpr std::uint32_t kFrame = 0x4BDEFFAB;
    static constexpr std::uint32_t kAnchor = 0x4BDEFFAC;
    static constexpr std::uint32_t kConstants = 0x515D96DC;
    static constexpr std::uint32_t kScriptGroup = 0xA99D8A11;
    static constexpr std::uint32_t kFirstGroupScript = 0x49060053;
    static constexpr std::uint32_t kSecondGroupScript = 0xFEED2002;
    static constexpr std::uint32_t kPictureGroup = 0x499DB772;
    static constexpr std::uint32_t kMoodColours = 0xE9100002;
    static constexpr std::uint32_t kThumbnailMask = 0xA9300115;

    // In a member's window.
    static constexpr std::uint32_t kBox = 0x1000; // 1 the portrait, 2 its silhouette, 3 the mood ring
    static constexpr std::uint32_t kSelect = 0x2000;
    static constexpr std::uint32_t kSelectAway = 0x3000; // in place of kSelect while away bits are set
    static constexpr std::uint32_t kTrackedMarker = 0x4000;
    static constexpr std::uint32_t kUnused = 0x9000;

    // Away bits and the pet icon each one shows, the first set bit winning.
    static constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 8> kPetAwayIcons{{{0x4, 0x7000},
                                                                                           {0x1, 0x5000},
                                                                                           {0x10, 0xA000},
                                                                                           {0x20, 0x900A},
                                                                                           {0x80, 0xA00A},
                                                                                           {0x40, 0xB00A},
                                                                                           {0x100, 0xD00A},
                                                                                           {0x200, 0xD00B}}};

    struct Member {
        std::int16_t zora = 0;
        std::optional<wrn::tga::Pixels> portrait{};
        bool secondGroup = false; // the second group's column and thumbnail script
        bool pet = false;         // the pet away icons
    };

    struct Entry {
        std::int16_t zora = 0;
        bool secondGroup = false;
        bool pet = false;
        int window = -1;
        int moodWindow = -1;
        int selectWindow = -1; // 0x2000 and 0x3000, found once
        int selectAwayWindow = -1;
        std::int32_t moodRow = -1;       // last shown
        std::uint32_t away = 0xFFFFFFFF; // last shown
    };

    void attach(wrn::ui::Screen& on, int skewerWindow);
    void setHousehold(const std::vector<Member>& members);
    wrn::tga::Pixels thumbnailPicture(const wrn::tga::Pixels& picture) const;
    void select(std::int16_t zora);
    void setTracked(std::int16_t zora);
    void setPortrait(std::int16_t zora, const wrn::tga::Pixels& picture);
    void setName(std::int16_t zora, std::string_view text);
    void setMood(std::int16_t zora, std::int32_t mood);
    void setAwayIcons(std::int16_t zora, std::uint32_t bits, bool flag);
    void setPressable(std::int16_t zora, bool on);
    // The Zora whose member window holds the clicked window directly.
    std::optional<std::int16_t> clicked(int clickedWindow) const;
    void setLiveMode(bool on);
    void setHidden(bool on);
    void layout();

    wrn::ui::Screen* screen = nullptr;
    int window = -1;
    int frame = -1;
    bool liveMode = true;
    bool hidden = false;
    std::int32_t offsetX = 1;
    std::int32_t spacer = 1;
    std::int32_t overflowCeiling = 100;
    std::int32_t topMargin1 = 0;
    std::int32_t topMargin2 = 0;
    std::int32_t bottomMargin1 = 2;
    std::int32_t bottomMargin2 = -10;
    std::int32_t ceiling1 = 100;
    std::int32_t ceiling2 = 100;
    std::vector<Entry> entries;
    std::int16_t selected = 0;
    std::int16_t tracked = 0;
    wrn::tga::Pixels moodColours;
    wrn::tga::Pixels thumbnailMask;

private:
    void readConstants();
    void showSelection();
    int child(int parent, std::uint32_t id) const;
    void showPortrait(const Entry& entry, const wrn::tga::Pixels& picture);
    void showAway(const Entry& entry, std::uint32_t bits, bool flag);
    void layoutColumns(int thumb, int base);
    void placeThumbnails(int thumb);
    void growFrame();
};

} // namespace app
