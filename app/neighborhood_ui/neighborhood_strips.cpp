/*
 * Fits a bin's strip of pictures to the screen: it works out how many slots there is room for,
 * sizes the strip's parts to match and loads one slot window for each picture that fits.
 */
#include "app/neighborhood_ui/neighborhood_ui.h"

#include "app/widgets/window_recipes.h"
#include "ui/screen/screen.h"

#include <algorithm>

namespace app {

using namespace neighborhood_ui_detail;

namespace {

constexpr std::uint32_t kSlotScript = 0x49001006;
constexpr std::uint32_t kSlotPicture = 2;
constexpr std::int32_t kSlotStep = 95; // a slot's width with its gap
constexpr std::int32_t kFewestSlots = 4;
constexpr std::int32_t kStripMargin = 166; // what the strip's ends take beside its slots
constexpr std::int32_t kFirstSlotX = 52;
constexpr std::int32_t kSlotY = 9;

} // namespace

void NeighborhoodUi::layoutStrip(Strip& strip, const std::vector<wrn::tga::Pixels>& pictures) {
    if (strip.window == -1) return;
    const auto n = static_cast<std::int32_t>(std::min<std::size_t>(pictures.size(), 1 << 20));
    // On a screen 1024 wide with the strip at 112, fit is (1024 - 112 - 166) / 95 = 7. Ten
    // pictures then get 7 slots and more is true, while two pictures get the least number, 4, of
    // which two are filled. A narrow screen can make fit small or negative, and the least number
    // still holds.
    const std::int32_t fit = (width - absolutePlace(screen, strip.window)[0] - kStripMargin) / kSlotStep;
    const std::int32_t slots = n < kFewestSlots ? kFewestSlots : std::min(n, std::max(fit, kFewestSlots));
    const std::int32_t w = slots * kSlotStep;
    const bool more = slots < n;

    auto part = [&](std::uint32_t id) { return screen.find(strip.window, id); };
    auto moveX = [&](std::int32_t window, std::int32_t x) { screen.move(window, x, screen.y(window)); };
    screen.resize(strip.window, w + 103, screen.height(strip.window));
    screen.resize(part(0x1002), w + 48, screen.height(part(0x1002)));
    screen.move(part(0x1003), w + 78, 0);
    screen.setVisible(part(0x1004), false);
    moveX(part(0x1005), w + 53);
    screen.setVisible(part(0x1005), more);
    moveX(part(0x1009), w + 72);
    screen.setVisible(part(0x1009), more);
    moveX(part(0x100A), w + 59);
    for (int arrow : screen.children(part(0x100A)))
        screen.setEnabled(arrow, false);
    screen.setVisible(part(0x1008), more);
    screen.setVisible(part(0x1006), false);

    for (std::int32_t j = 0; j < std::min(slots, n); ++j) {
        const std::int32_t slot =
            loadScript(screen, kScriptGroup, kSlotScript, j * kSlotStep + kFirstSlotX, kSlotY, strip.window);
        if (slot == -1) break;
        // An empty picture still gets its slot, so slot j always stands for picture j.
        const wrn::tga::Pixels& picture = pictures[static_cast<std::size_t>(j)];
        if (picture.width != 0) screen.setImage(screen.find(slot, kSlotPicture), picture);
        // Slots are appended, so the caller has to pass a strip whose items are empty.
        strip.items.push_back(slot);
    }
}

} // namespace app
