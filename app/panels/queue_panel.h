#pragma once

#include "content/ui/ui_meters.h"
#include "formats/picture/pixels.h"
#include "ui/screen/screen.h"
#include "ui/script/window.h"

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The selected Zora's action queue at the top left of the lot screen: one icon per queued interaction, in a row
// with a column under its first slot, sliding to its new slot when the queue changes.
namespace app {

inline constexpr std::uint32_t kQueueConstantsScript = 0xCCD02691;
inline constexpr std::uint32_t kQueueTemplatesScript = 0x0609A1C0;
inline constexpr std::uint32_t kQueueRowTemplate = 0x100;
inline constexpr std::uint32_t kQueueColumnTemplate = 0x200;
inline constexpr std::uint32_t kQueueAnimation = 0x300; // the window of the sliding constants

// Children of an icon template, by control id.
inline constexpr std::uint32_t kQueueNothingBelow = 1;
inline constexpr std::uint32_t kQueueMoreBelow = 2;
inline constexpr std::uint32_t kQueuePicture = 3;
inline constexpr std::uint32_t kQueueCancelMark = 4;
inline constexpr std::uint32_t kQueueRunningMark = 5;
inline constexpr std::uint32_t kQueueHoverMark = 6;
inline constexpr std::uint32_t kQueuePictureFrame = 7; // shown with the picture

class QueuePanel {
public:
    using Clock = std::chrono::steady_clock;

    struct Item {
        int id = 0;
        const wrn::tga::Pixels* picture = nullptr; // its identity tells whether to redraw
        bool running = false;
        bool cancelled = false;
        bool column = false;
        std::string tip;
    };

    struct Icon {
        int rowWindow = -1;
        int columnWindow = -1;
        int id = 0;
        const wrn::tga::Pixels* picture = nullptr;
        bool pictureSet = false;
        bool inUse = false;
        bool column = false;
        bool placed = false;
        float x = 0;
        float y = 0;
        std::array<int, 2> target{};
        Clock::time_point lastStep{};
    };

    void attach(wrn::ui::Screen& screen);
    void show(const std::vector<Item>& items);
    void setVisible(bool visible);
    void mouseAt(int x, int y);
    std::optional<int> itemAt(int x, int y) const;

    Icon& iconFor(int id);
    void fill(Icon& icon, const Item& item, const wrn::content::QueueSlot& slot);
    void slide(Icon& icon, Clock::time_point now);

    wrn::ui::Screen* screen = nullptr;
    wrn::content::QueueLayout layout{60, 10, 5, 51, 52, 0};
    int animationSteps = 6;
    float animationDelta = 1.0f;
    std::vector<wrn::ui::Window> rowTemplate;
    std::vector<wrn::ui::Window> columnTemplate;
    wrn::tga::Pixels rowMask;
    wrn::tga::Pixels columnMask;
    std::vector<Icon> icons;
    bool visible = false;
    std::function<Clock::time_point()> clock = Clock::now; // the sliding's clock

private:
    void readConstants(wrn::content::UiData& data);
    void readTemplates(wrn::content::UiData& data);
    void setChild(int window, std::uint32_t id, bool shown);
    int shownWindow(const Icon& icon) const { return icon.column ? icon.columnWindow : icon.rowWindow; }
};

} // namespace app
