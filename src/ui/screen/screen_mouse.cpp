/*
 * Finds which window the pointer is over and turns pointer position and button state into hover,
 * press, click and tip changes. A call to mouse picks the button first, then the tip window, then
 * settles press or click, and last rewrites the button states that the drawing code reads.
 * mouseWindow searches in reverse draw order, so what is drawn last wins. A handle of -1 means no
 * window, and pressedWindow carries a press from one call to the next.
 */
#include "ui/screen/screen.h"

#include <algorithm>

namespace wrn::ui {

// Left and top edges count, right and bottom do not: a window at x 10 with width 5 takes 10 to 14,
// so neighbours that touch share no pixel.
bool Screen::contains(int h, int x, int y) const {
    const Point at = origin(h);
    const Window& window = record(h);
    return at.x <= x && x < at.x + window.width && at.y <= y && y < at.y + window.height;
}

bool Screen::takesMouse(int h) const {
    if (h == -1) return false;
    const Window& window = record(h);
    const bool enabled = window.kind == kButton ? window.state != 3 : window.enabled;
    return window.visible && enabled && !window.ignoreMouse && !window.passive;
}

bool Screen::holds(int h, int x, int y) {
    if (h == -1 || !contains(h, x, y)) return false;
    const Window& window = record(h);
    // The children decide even over the window's own background: a container with no child at the
    // point lets the pointer through to windows below.
    auto childHolds = [&](bool acceptIgnoring) {
        return std::any_of(window.children.begin(), window.children.end(),
                           [&](int child) { return shownHolds(child, x, y, acceptIgnoring); });
    };
    if (window.container) return childHolds(true);
    if (window.childrenHit) return childHolds(window.kind != kGeneric);
    if (window.pixelHit) return drawnAt(h, x, y);
    return true;
}

bool Screen::shownHolds(int h, int x, int y, bool acceptIgnoring) {
    if (h == -1) return false;
    const Window& window = record(h);
    if (!window.visible || (!acceptIgnoring && window.ignoreMouse)) return false;
    for (int child : window.children) {
        if (shownHolds(child, x, y, acceptIgnoring)) return true;
    }
    return holds(h, x, y);
}

bool Screen::drawnAt(int h, int x, int y) {
    if (h == -1) return false;
    std::vector<Quad> drawn;
    emit(h, drawn, -1);
    // Samples at the pixel's centre: column 5 of an 8 pixel quad showing a whole 4 pixel picture
    // gives u 5.5 / 8 = 0.6875, which is picture column 2.
    const float px = static_cast<float>(x) + 0.5f;
    const float py = static_cast<float>(y) + 0.5f;
    for (const Quad& q : drawn) {
        if (px < q.left || px >= q.right || py < q.top || py >= q.bottom || q.color[3] <= 0 || q.texture < 0) continue;
        const tga::Pixels& picture = textures.at(static_cast<std::size_t>(q.texture));
        if (picture.width == 0 || picture.height == 0) continue;
        const float u = q.texLeft + (px - q.left) / (q.right - q.left) * (q.texRight - q.texLeft);
        const float v = q.texTop + (py - q.top) / (q.bottom - q.top) * (q.texBottom - q.texTop);
        const auto width = static_cast<float>(picture.width);
        const auto height = static_cast<float>(picture.height);
        const auto column = static_cast<std::size_t>(std::clamp(u * width, 0.0f, width - 1));
        const auto row = static_cast<std::size_t>(std::clamp(v * height, 0.0f, height - 1));
        if (picture.rgba.at((row * picture.width + column) * 4 + 3) != 0) return true;
    }
    return false;
}

int Screen::mouseWindowIn(const std::vector<int>& list, int x, int y) {
    for (auto at = list.rbegin(); at != list.rend(); ++at) {
        if (!takesMouse(*at) || !holds(*at, x, y)) continue;
        const int child = mouseWindowIn(record(*at).children, x, y);
        // The topmost window that holds the point ends the search, even when none of its children
        // takes the mouse.
        return child != -1 ? child : *at;
    }
    return -1;
}

int Screen::mouseWindow(int x, int y) {
    if (modal == -1) return mouseWindowIn(topLevel, x, y);
    // A hidden modal window still blocks all the others, so nothing is hit.
    if (!shown(modal)) return -1;
    return mouseWindowIn({modal}, x, y);
}

std::optional<int> Screen::buttonAt(int x, int y) {
    const int h = mouseWindow(x, y);
    if (h == -1 || record(h).kind != kButton) return std::nullopt;
    return h;
}

int Screen::tipWindowAt(int x, int y, int within) const {
    int found = -1;
    for (int h : drawOrder()) {
        if (record(h).tip.empty() || !shown(h) || !contains(h, x, y)) continue;
        if ((modal != -1 && !inside(h, modal)) || (within != -1 && !inside(h, within))) continue;
        // No early exit, since a later window in draw order lies on top and must replace the
        // earlier match.
        found = h;
    }
    return found;
}

bool Screen::held(int h) const { return h != -1 && record(h).state == 2; }

bool Screen::over(int x, int y) const {
    for (std::size_t k = 0; k < windows.size(); ++k) {
        const Window& window = windows[k];
        if ((window.kind != kButton && window.image < 0) || window.passive) continue;
        const int h = static_cast<int>(k);
        if (shown(h) && contains(h, x, y)) return true;
    }
    return false;
}

std::optional<int> Screen::mouse(int x, int y, bool down, double time) {
    int button = mouseWindow(x, y);
    if (button != -1 && record(button).kind != kButton) button = -1;

    int tip = -1;
    if (button == -1)
        tip = tipWindowAt(x, y, -1);
    else if (!record(button).tip.empty())
        tip = button;
    else
        tip = tipWindowAt(x, y, record(button).parent == -1 ? button : record(button).parent);
    // The delay restarts only when the tip window changes, so moving about within one window does
    // not postpone its tip.
    if (tip != tipWindow) {
        tipWindow = tip;
        tipShownAt = time;
        showTip(tip);
    }

    std::optional<int> clicked;
    if (down) {
        if (pressedWindow == -1) {
            pressedWindow = button;
            if (button != -1 && onPress) onPress(button);
        }
    } else {
        // The click must be judged before pressedWindow is cleared. It reports the button under
        // the pointer at release, which may differ from the pressed one if sameButton matches
        // them.
        if (pressedWindow != -1 && button != -1 && sameButton(button, pressedWindow)) clicked = button;
        pressedWindow = -1;
    }
    if (button != -1)
        updateButtons(button);
    else
        resetButtons();
    return clicked;
}

// Hovered, or held while the press that began on a matching button lasts.
void Screen::updateButtons(int button) {
    for (std::size_t k = 0; k < windows.size(); ++k) {
        Window& window = windows[k];
        if (window.kind != kButton || window.state == 3) continue;
        const int h = static_cast<int>(k);
        // During a press begun on another button, the one under the pointer stays at 0, neither
        // hovered nor held.
        if (pressedWindow == -1)
            window.state = sameButton(h, button) ? 1 : 0;
        else
            window.state = sameButton(h, button) && sameButton(h, pressedWindow) ? 2 : 0;
    }
}

void Screen::resetButtons() {
    for (Window& window : windows) {
        if (window.kind == kButton && window.state != 3) window.state = 0;
    }
}

} // namespace wrn::ui
