#pragma once

#include "content/ui/ui_meters.h"
#include "formats/picture/pixels.h"
#include "ui/screen/screen.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// The needs page of the live panel and the pet panel: one bar per need of the selected Zora or pet, coloured from
// a palette row by the need's value, named from the game's texts, with up to three arrows for its recent trend.
// Which needs show, in which slots, depends on the kind of panel and the life stage or age group.
namespace app {

inline constexpr std::uint32_t kNeedsBarScript = 0x4906500B;
inline constexpr std::uint32_t kNeedsBarPicture = 0xB2050;
inline constexpr std::uint32_t kNeedsBarPalette = 0xB2060;
inline constexpr std::uint32_t kNeedNames = 0x82; // the STR# table of the need names

// One layout of the page: its window id and the (slot id, motive) pairs in the order the bars are built.
struct NeedsLayout {
    std::uint32_t window;
    std::vector<std::pair<std::uint32_t, int>> bars;
};

// A Zora's layouts for life stage 2, stage 3 and every other stage; a pet's for age group 0 and groups 1 and 2.
const std::array<NeedsLayout, 3>& zoraNeedsLayouts();
const std::array<NeedsLayout, 2>& petNeedsLayouts();

class NeedsPanel {
public:
    using Clock = std::chrono::steady_clock;
    using Needs = std::array<std::int32_t, 16>;

    static constexpr std::chrono::milliseconds kSampleGap{500}; // between two trend samples

    struct Bar {
        int motive = 0; // 0 to 15
        int fill = -1;
        int paintedRow = -1;
        int slot = -1;
        wrn::content::NeedTrend trend;
    };
    struct Layout {
        int window = -1;
        std::vector<Bar> bars;
    };

    void attach(wrn::ui::Screen& screen, int page, bool isPet);
    // `visible` while the owner's needs tab is open; bars are painted either way, trends sampled only then.
    void show(std::int16_t zoraId, std::int16_t lifeStage, std::int16_t species, const Needs& needs, bool visible);
    // The need's label: text 0 when it has none. A pet's motive 1 depends on the species, which may be unknown.
    std::string needName(int motive, std::optional<std::int16_t> species) const;
    void showArrows(const Bar& bar, int arrows);

    // The index of the layout shown for the life stage.
    std::size_t layoutFor(std::int16_t lifeStage) const;

    wrn::ui::Screen* screen = nullptr;
    int page = -1;
    bool isPet = false;
    std::array<Layout, 3> layouts;
    wrn::tga::Pixels barPicture;
    wrn::tga::Pixels palette;
    std::int16_t labelledSpecies = -1;
    std::int16_t shownZora = 0;
    Clock::time_point lastSample{};
    std::function<Clock::time_point()> now = Clock::now;

private:
    void build(Layout& layout, const NeedsLayout& table);
    void relabelSpecies(std::int16_t species);
    void forgetTrends();
    void paint(Bar& bar, std::int32_t value);
};

} // namespace app
