#pragma once

#include "formats/picture/pixels.h"
#include "ui/screen/screen.h"
#include "ui/widgets/animated_bitmap.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The selected Zora's wants and fears in the live panel: a row of want slots and a row of fear slots in one of the
// script's seven layouts, a popup with a want's texts, and the short animations played when a want is satisfied,
// replaced or comes in.
namespace app {

struct WantsLayoutRow {
    std::uint32_t window;
    std::size_t wants;
    std::size_t fears;
};

// In the order a layout is chosen: the first with room for every want and fear, else the last.
inline constexpr std::array<WantsLayoutRow, 7> kLayouts{{
    {0x2E9E02BA, 4, 3},
    {0xCE9C9E38, 4, 4},
    {0xEE9C9E55, 5, 3},
    {0xCE9C9F29, 5, 4},
    {0xCE9C9F2D, 6, 3},
    {0xCE9C9F40, 6, 4},
    {0xCE9C9F39, 7, 3},
}};

inline constexpr std::uint32_t kWantSlotScript = 0x49064901;
inline constexpr std::uint32_t kWantPopupScript = 0x49064903;

// In a layout window.
inline constexpr std::uint32_t kFirstWantPlace = 0xA001; // + slot
inline constexpr std::uint32_t kFirstFearPlace = 0xB001; // + slot
inline constexpr std::uint32_t kWantsHoverArea = 0xC000;
inline constexpr std::uint32_t kWantsPopupAnchor = 0xD000;

// In a slot window.
inline constexpr std::uint32_t kWantBox = 0xA000;
inline constexpr std::uint32_t kWantFrame = 0x2000;
inline constexpr std::uint32_t kFearFrame = 0x3000;
inline constexpr std::uint32_t kPowerMark = 10;
inline constexpr std::uint32_t kWantIcon = 11;
inline constexpr std::uint32_t kWantSecondIcon = 12;
inline constexpr std::uint32_t kHeldMark = 13;
inline constexpr std::uint32_t kWantHighlight = 14;
inline constexpr std::uint32_t kInfluenceMark = 15;
inline constexpr std::uint32_t kSatisfiedAnimation = 0x4000;
inline constexpr std::uint32_t kReplacedAnimation = 0x5000;
inline constexpr std::uint32_t kWantInAnimation = 0x6000;
inline constexpr std::uint32_t kFearInAnimation = 0x7000;
inline constexpr std::uint32_t kAnimationSettings = 0x8D9DF6D4; // its children's captions are "name=value" lines

// Second icons that stand for none.
inline constexpr std::uint32_t kNoSecondIcon = 0xC0050000;
inline constexpr int kWantIconSide = 44;
inline constexpr int kPopupPictureSide = 46;
inline constexpr unsigned kWantAnimationFrameRate = 30;

// One step of the minimal standard generator (48271 × x mod 2^31 − 1), without 32-bit overflow.
std::uint32_t minimalStandardStep(std::uint32_t x);

class WantsPanel {
public:
    using Clock = std::chrono::steady_clock;

    // One want or fear as shown; `want` 0 is an empty place.
    struct Want {
        std::uint32_t want = 0;
        std::uint32_t target = 0; // with `want`, tells one want from another
        std::uint32_t icon = 0;
        std::uint32_t secondIcon = 0;
        bool hasTargetPicture = false; // about a Zora or object with a picture of its own
        std::shared_ptr<const wrn::tga::Pixels> targetPicture;
        bool power = false;
        bool influence = false;
        bool held = false;
        std::string title;
        std::string text;
        std::string tip;
        std::shared_ptr<const wrn::tga::Pixels> popupPicture;

        // The pictures compare by address.
        bool operator==(const Want&) const = default;
    };

    struct Refill {
        std::int16_t zora = 0;
        bool refilling = false; // the Zora's wants wait to be refilled
        // Slot place (+ 1000 for fears) to a value that changes when that place's want is satisfied.
        const std::map<std::uint64_t, std::int32_t>* satisfied = nullptr; // the live lot's counts
    };

    struct Slot {
        enum class Phase { none, satisfied, replaced, comingIn };

        int place = -1;
        int window = -1; // loaded on first need
        std::optional<Want> shown;
        bool stale = false;          // redraw even an unchanged want
        std::optional<Want> pending; // shown once the animation ends
        std::uint32_t satisfiedValue = 0;
        Phase phase = Phase::none;
        int animWindow = -1;
        std::optional<wrn::ui::AnimatedBitmap> animation;
        Clock::time_point started{};
    };

    struct Layout {
        int window = -1;
        std::size_t wantCount = 0;
        std::size_t fearCount = 0;
        std::vector<Slot> wantSlots;
        std::vector<Slot> fearSlots;
    };

    void attach(wrn::ui::Screen& screen, int window);
    void show(const std::vector<Want>& wants, const std::vector<Want>& fears, std::size_t wantCount,
              std::size_t fearCount, const Refill& refill);
    bool clicked(int window);
    void mouseAt(int x, int y);
    void hidePopup();
    void refresh();
    // (slot index, fear) of the shown slot whose window holds the given one.
    std::optional<std::pair<std::size_t, bool>> slotOf(int window) const;
    wrn::ui::Point screenPlace(int window) const;

    void give(Slot& slot, const std::optional<Want>& want, std::uint32_t value, bool fear, const Refill& refill);
    void stop(Slot& slot);
    bool play(Slot& slot, Slot::Phase phase, std::uint32_t id);
    void animate(Slot& slot, bool fear);
    void fill(Slot& slot, const std::optional<Want>& want, bool fear);
    void showPopup(const Want& want);
    void highlight();
    const wrn::tga::Pixels& picture(std::uint32_t instance);

    wrn::ui::Screen* screen = nullptr;
    int window = -1;
    int popup = -1;
    std::optional<Want> popupWant;
    std::vector<Want> wants;
    std::vector<Want> fears;
    std::vector<Layout> layouts;
    int shownLayout = -1;
    std::int16_t lastZora = 0;
    std::uint32_t random = 1;
    std::map<std::uint32_t, wrn::tga::Pixels> pictures; // a missing picture is kept empty
    std::function<Clock::time_point()> now = Clock::now;

private:
    void showSlots(std::vector<Slot>& slots, const std::vector<Want>& group, bool fear, bool reset,
                   const Refill& refill);
    void keepPopupOn(const Want& old);
    void fillMarks(int slotWindow, const Want& want, bool fear);
    void layPopupTexts(int& bottom);
    void placePopup(int bottom);
};

} // namespace app
