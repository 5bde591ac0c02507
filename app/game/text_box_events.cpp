/*
 * Offers each event to the text boxes on show before anything else uses it, and tells the caller
 * whether it ends there. The preview's description comes first, then the family text, then the
 * tiles' name boxes. Focus decides who gets keys and text, and a drag or selection under way
 * decides who gets mouse motion. tickTextBoxes gives the first two their time, on the same
 * millisecond clock as the presses.
 */
#include "app/game/game.h"
#include "app/game/ui_point.h"
#include "app/neighborhood_ui/neighborhood_ui.h"
#include "app/widgets/description_box.h"

#include <cmath>

namespace app {
namespace {

using wrn::platform::Event;
using wrn::platform::EventKind;
using wrn::platform::Key;
using wrn::platform::MouseButton;

// Ids looked up inside the preview window: Return acts as a click on the first, Escape as a click
// on the second.
constexpr std::uint32_t kPreviewOpen = 0xB2;
constexpr std::uint32_t kPreviewClose = 0xB3;

// Holds the event by reference, so it must not outlive the call that built it. The point is in UI
// units, not window pixels.
struct BoxInput {
    const Event& event;
    wrn::ui::Point at;
    std::uint64_t ms;
};

bool leftDown(const Event& event) { return event.kind == EventKind::ButtonDown && event.button == MouseButton::Left; }
bool leftUp(const Event& event) { return event.kind == EventKind::ButtonUp && event.button == MouseButton::Left; }
bool enterOrEscape(Key key) { return key == Key::Return || key == Key::Escape; }

// One box's share of an event; true when the event ends there. A left press the box doesn't take leaves it
// unfocused when `missUnfocuses`.
bool boxTakes(DescriptionBox& box, wrn::ui::Screen& screen, const BoxInput& in, bool missUnfocuses) {
    const Event& event = in.event;
    if (leftDown(event)) {
        if (box.mouseDown(screen, in.at.x, in.at.y, in.ms, event.shift)) return true;
        if (missUnfocuses) box.unfocus(screen);
        return false;
    }
    if (event.kind == EventKind::MouseMotion) {
        // Read before the move is passed on. Motion always reaches the box, but ends there only
        // during a drag or selection, so other hovers still work.
        const bool held = box.dragging() || box.selecting;
        box.mouseMove(screen, in.at.x, in.at.y);
        return held;
    }
    if (leftUp(event)) {
        box.mouseUp(screen, in.at.x, in.at.y);
        // The box sees the release, yet the event goes on to whoever else waits for it.
        return false;
    }
    if (event.kind == EventKind::Wheel)
        return box.wheel(screen, in.at.x, in.at.y, static_cast<int>(std::lround(event.wheel * 120)));
    // From here on only the box with the keyboard counts; presses, motion and the wheel were
    // offered without focus.
    if (!box.focused) return false;
    if (event.kind == EventKind::KeyDown) {
        box.key(screen, event.key, event.shift, event.ctrl);
        return true;
    }
    if (event.kind == EventKind::TextInput) {
        box.type(screen, event.text);
        return true;
    }
    return false;
}

// The tiles' name boxes: the first to take a press wins and the others let go of the keyboard.
bool tileBoxesTake(std::array<PartOwner<DescriptionBox>, 3>& boxes, wrn::ui::Screen& screen, const BoxInput& in) {
    const Event& event = in.event;
    if (leftDown(event)) {
        for (PartOwner<DescriptionBox>& winner : boxes) {
            if (!winner || !winner->mouseDown(screen, in.at.x, in.at.y, in.ms, event.shift)) continue;
            for (PartOwner<DescriptionBox>& other : boxes)
                if (other && other != winner) other->unfocus(screen);
            // Another box's unfocus stopped text input for every window.
            if (winner->focused) winner->startTextInput();
            return true;
        }
        // A press that misses all the boxes changes no focus here.
        return false;
    }
    if (event.kind == EventKind::MouseMotion || leftUp(event)) {
        for (PartOwner<DescriptionBox>& box : boxes) {
            // Only the box being dragged or selected in gets the motion or release, wherever the
            // mouse is, and the event ends with it.
            if (!box || !(box->dragging() || box->selecting)) continue;
            if (event.kind == EventKind::MouseMotion)
                box->mouseMove(screen, in.at.x, in.at.y);
            else
                box->mouseUp(screen, in.at.x, in.at.y);
            return true;
        }
        return false;
    }
    // Return and Escape are never taken by a name box, so they stay available to the caller.
    const bool keyDown = event.kind == EventKind::KeyDown && !enterOrEscape(event.key);
    if (!keyDown && event.kind != EventKind::TextInput) return false;
    for (PartOwner<DescriptionBox>& box : boxes) {
        if (!box || !box->focused) continue;
        if (keyDown)
            box->key(screen, event.key, event.shift, event.ctrl);
        else
            box->type(screen, event.text);
        return true;
    }
    return false;
}

} // namespace

bool Game::textBoxesTake(const Event& event) {
    // While the quit box is open, no text box gets input.
    if (quitBoxWindow >= 0) return false;
    float x = event.x;
    float y = event.y;
    // Real events use the platform's current mouse position, which also gives keys and wheel turns
    // a point. Scripted ones keep their own.
    if (!scriptedEvent) platform.mousePosition(x, y);
    const BoxInput in{event, uiPoint(x, y, uiScale), platform.ticksNs() / 1'000'000};

    if (previewDescription && screen.visible(previewWindow)) {
        // A held key acts once: its repeats fall through to the description box, which takes them
        // if it has focus.
        if (event.kind == EventKind::KeyDown && !event.repeat && enterOrEscape(event.key)) {
            const std::uint32_t id = event.key == Key::Return ? kPreviewOpen : kPreviewClose;
            menuClicked(screen.find(previewWindow, id), id);
            return true;
        }
        if (boxTakes(*previewDescription, screen, in, false)) return true;
    }
    if (inNeighborhood() && hoodUi && hoodUi->shownLot != 0 && hoodUi->familyTextShown &&
        boxTakes(hoodUi->familyText, screen, in, true))
        return true;
    // With the preview open over the menu, the tiles behind it get nothing.
    if (screen.visible(menuWindow) && !screen.visible(previewWindow)) return tileBoxesTake(tileBoxes, screen, in);
    return false;
}

// These conditions match those in textBoxesTake, so a box that can take input also gets its ticks.
// Change them together.
void Game::tickTextBoxes() {
    if (previewDescription && screen.visible(previewWindow))
        previewDescription->tick(screen, platform.ticksNs() / 1'000'000);
    if (inNeighborhood() && hoodUi && hoodUi->shownLot != 0 && hoodUi->familyTextShown)
        hoodUi->familyText.tick(screen, platform.ticksNs() / 1'000'000);
}

} // namespace app
