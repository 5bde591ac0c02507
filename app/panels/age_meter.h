#pragma once

#include "content/ui/ui_text.h"
#include "formats/picture/pixels.h"
#include "ui/screen/screen.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The age meter of the live panel and the pet panel: one window per life stage, the current one shown with a fill
// that grows through the stage, and a tip saying how many days are left.
namespace app {

inline constexpr std::uint32_t kAgeMeterWindow = 0x2E9AF844;
inline constexpr std::uint32_t kAgeTipWindow = 0xAD8A9F10;
inline constexpr std::uint32_t kAgeFillPicture = 0xB1180;
inline constexpr std::uint32_t kAgeTipTexts = 0x83;
inline constexpr std::array<std::uint32_t, 5> kZoraAgeStages{0xAD8A9F0B, 0xAD8A9F0C, 0xAD8A9F0D, 0xAD8A9F0E,
                                                             0xAD8A9F0F};
inline constexpr std::array<std::uint32_t, 6> kPetAgeStages{0xBD8A9F0B, 0xBD8A9F0E, 0xBD8A9F0F,
                                                            0xAD8A9F0B, 0xAD8A9F0E, 0xAD8A9F0F};

class AgeMeter {
public:
    struct Stage {
        std::uint32_t id = 0;
        int window = -1;
        int fill = -1;
    };

    // The Zora's meter, with the five stage windows.
    void attach(wrn::ui::Screen& screen, int window);
    void attach(wrn::ui::Screen& screen, int window, std::span<const std::uint32_t> stageIds);
    // The stage from the age code; below 2 no stage shows.
    void show(std::int16_t age, std::int32_t progress, std::int32_t length, const wrn::content::AgeTip& tip);
    void showStage(std::uint32_t stageId, std::int32_t progress, std::int32_t length, const wrn::content::AgeTip& tip);

    wrn::ui::Screen* screen = nullptr;
    std::vector<Stage> stages;
    int tipWindow = -1;
    wrn::tga::Pixels fillPicture;
    std::optional<wrn::content::AgeTip> shownTip;
    std::uint32_t shownStage = 0;
    std::uint32_t shownFill = 0;
    bool drawn = false;

private:
    void showTip(const wrn::content::AgeTip& tip);
};

} // namespace app
