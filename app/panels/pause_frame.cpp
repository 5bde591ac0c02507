/*
 * Loads the pieces of a frame from a UI script, fits them to the given screen size and shows or
 * hides them together. `attach` files each window under its control id and runs the first layout;
 * later `layout` calls refit the same windows. The handles in `pieces` steer everything: -1 marks
 * a missing piece, and one missing piece is enough to stop `layout`.
 */
#include "app/panels/pause_frame.h"

#include "app/widgets/window_recipes.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace app {

void PauseFrame::attach(wrn::ui::Screen& on, int width, int height) {
    screen = &on;
    const std::optional<std::vector<wrn::ui::Window>> script = readScript(on.data(), kPanelScripts, kPauseFrameScript);
    if (!script) return;
    for (const wrn::ui::Window& window : *script) {
        const int added = on.addWindows({window}, 0, 0, -1);
        on.setVisible(added, false);
        const std::uint32_t id = on.id(added);
        // The control id picks the slot, so the script's order doesn't matter: 0x6C364772 lands in
        // slot 2, `topRight`. Windows with other ids stay hidden and unrecorded.
        if (added >= 0 && id >= kFirstPauseFramePiece && id < kFirstPauseFramePiece + pieces.size())
            pieces[id - kFirstPauseFramePiece] = added;
    }
    if (complete()) layout(width, height);
}

bool PauseFrame::complete() const {
    return std::none_of(pieces.begin(), pieces.end(), [](int piece) { return piece < 0; });
}

void PauseFrame::layout(int w, int h) {
    if (!screen || !complete()) return;
    wrn::ui::Screen& s = *screen;
    auto width = [&](Piece piece) { return s.width(pieces[piece]); };
    auto height = [&](Piece piece) { return s.height(pieces[piece]); };
    // Each edge needs at least one pixel between its corners: with corners 20 wide, a width of 40
    // drops the frame and 41 is enough.
    if (w < width(topLeft) + width(topRight) + 1 || h < height(topLeft) + height(bottomLeft) + 1) {
        drop();
        return;
    }
    s.move(pieces[topLeft], 0, 0);
    s.move(pieces[topRight], w - width(topRight), 0);
    s.move(pieces[bottomLeft], 0, h - height(bottomLeft));
    s.move(pieces[bottomRight], w - width(bottomRight), h - height(bottomRight));
    // Edges change only in length, so the thickness read back from them holds for the next layout.
    // At width 800 with 20-wide corners the top edge starts at 20 and is 760 long.
    s.move(pieces[top], width(topLeft), 0);
    s.resize(pieces[top], w - width(topRight) - width(topLeft), height(top));
    s.move(pieces[left], 0, height(topLeft));
    s.resize(pieces[left], width(left), h - height(bottomLeft) - height(topLeft));
    s.move(pieces[right], w - width(right), height(topRight));
    s.resize(pieces[right], width(right), h - height(bottomRight) - height(topRight));
    s.move(pieces[bottom], width(bottomLeft), h - height(bottom));
    s.resize(pieces[bottom], w - width(bottomRight) - width(bottomLeft), height(bottom));
}

// The windows are hidden before their handles go: a frame shown when the screen shrank would otherwise stay on
// screen with nothing left to hide it.
void PauseFrame::drop() {
    for (int& piece : pieces) {
        screen->setVisible(piece, false);
        piece = -1;
    }
}

void PauseFrame::show(bool value) {
    // After a drop the top-left handle is -1, so the frame can't be shown again.
    if (!screen || value == shown || pieces[topLeft] < 0) return;
    shown = value;
    for (const int piece : pieces) {
        screen->setVisible(piece, value);
        if (value) screen->raise(piece);
    }
}

void PauseFrame::setEnabled(bool enabled) {
    if (screen) screen->setEnabled(pieces[topLeft], enabled);
}

} // namespace app
