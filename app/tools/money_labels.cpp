/*
 * Draws money amounts as outlined text pictures and shows them in screen windows that let the
 * mouse through. MoneyText is started by show and then needs update with the elapsed time, which
 * moves it up, fades it and finally hides it. CostLabels has no clock: its caller shows it again
 * as the mouse moves and hides it when done. Both make a window on first use and keep it, with a
 * negative handle meaning there is none yet.
 */
#include "app/tools/money_labels.h"

#include "content/ui/ui_text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace app {
namespace {

constexpr int kMinTextWidth = 124;
constexpr ByteColour kBlack{0, 0, 0};
constexpr ByteColour kWhite{255, 255, 255};
constexpr ByteColour kAffordable{255, 255, 40};
constexpr ByteColour kTooExpensive{255, 40, 40};
constexpr float kAffordableOpacity = 0.5882353f;
constexpr float kRisePerMs = 0.13333334f; // 200 pixels over the lifetime
// Times the 1500 ms lifetime this gives 255, so the fade starts fully opaque and ends at 0.
constexpr float kFadePerMs = 0.17f;
constexpr int kGap = 15;

struct Offset {
    int dx;
    int dy;
};
// The outline's eight black stamps, then the coloured one in the middle.
constexpr Offset kOutline[] = {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 1}, {3, 2}, {3, 3}};

std::uint8_t channelByte(double value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0)); }

// Lays the text's coverage in one colour over the picture at (left, top).
void stamp(wrn::tga::Pixels& picture, const wrn::tga::Pixels& text, int left, int top, const ByteColour& colour) {
    for (std::uint32_t row = 0; row < text.height; ++row) {
        for (std::uint32_t column = 0; column < text.width; ++column) {
            const double a = text.rgba[(std::size_t{row} * text.width + column) * 4 + 3] / 255.0;
            // Skipping uncovered pixels also keeps alpha above 0 for the division below.
            if (a == 0) continue;
            const std::size_t at =
                (static_cast<std::size_t>(top + static_cast<int>(row)) * picture.width + left + column) * 4;
            std::uint8_t* pixel = &picture.rgba[at];
            const double b = pixel[3] / 255.0;
            // The usual "over" blend: coverage 0.2 of white on opaque black keeps alpha 1 and
            // gives a channel of about 51. On an empty pixel the colour is taken whole and alpha
            // is the coverage. The caller must leave room for the offset text, as positions are
            // not checked here.
            const double alpha = a + b * (1 - a);
            for (int channel = 0; channel < 3; ++channel)
                pixel[channel] = channelByte((a * colour[channel] + b * pixel[channel] * (1 - a)) / alpha);
            pixel[3] = channelByte(alpha * 255);
        }
    }
}

std::vector<wrn::ui::Window> passivePicture(int width, int height) {
    wrn::ui::Window window;
    window.attributes = {{"iid", "IGZWinGen"},
                         {"winflag_visible", "yes"},
                         {"winflag_ignoremouse", "yes"},
                         {"paint", "yes"},
                         {"area", "(0,0," + std::to_string(width) + "," + std::to_string(height) + ")"}};
    return {window};
}

int addPassivePicture(wrn::ui::Screen& screen, int width, int height) {
    const int window = screen.addWindows(passivePicture(width, height), 0, 0, -1);
    if (window >= 0) screen.setPassive(window);
    return window;
}

void takePicture(wrn::ui::Screen& screen, int window, wrn::tga::Pixels picture) {
    screen.resize(window, static_cast<int>(picture.width), static_cast<int>(picture.height));
    screen.setImage(window, std::move(picture));
}

} // namespace

// The sign is turned in 64 bits because the lowest int has no positive counterpart in 32.
std::string costAmountText(int amount) {
    const std::string text = wrn::content::moneyText(-static_cast<std::int64_t>(amount));
    return amount < 0 ? "+" + text : text;
}

// The 4 extra pixels hold the outline and an empty rim. A text 60 wide gives a picture 128 wide
// with the coloured stamp on columns 66 to 125; one 200 wide gives 204. Text without height gives
// an empty picture.
wrn::tga::Pixels outlinedCostText(wrn::ui::Screen& screen, std::string_view text, const ByteColour& colour) {
    wrn::ui::Fonts& fonts = screen.textFonts();
    const wrn::tga::Pixels drawn = fonts.draw(fonts.style("CostIndicator"), text).pixels;
    const int textWidth = static_cast<int>(drawn.width);
    const int wide = std::max(textWidth, kMinTextWidth);
    wrn::tga::Pixels picture;
    if (drawn.height == 0) return picture;
    picture.width = static_cast<std::uint32_t>(wide + 4);
    picture.height = drawn.height + 4;
    picture.rgba.assign(std::size_t{picture.width} * picture.height * 4, 0);
    // Right-aligned, so narrow texts keep their right edge where wide ones have it.
    const int left = wide - textWidth;
    for (const Offset& offset : kOutline)
        stamp(picture, drawn, left + offset.dx, offset.dy, kBlack);
    stamp(picture, drawn, left + 2, 2, colour);
    return picture;
}

// A second call while an amount still floats replaces it and restarts the clock. The picture is
// set before place, which needs the window's new width.
void MoneyText::show(wrn::ui::Screen& screen, int amount, int x, int y) {
    const std::string text = costAmountText(amount);
    wrn::tga::Pixels picture = outlinedCostText(screen, text, kWhite);
    if (window < 0)
        window = addPassivePicture(screen, static_cast<int>(picture.width), static_cast<int>(picture.height));
    if (window < 0) return;
    takePicture(screen, window, std::move(picture));
    screen.raise(window);
    screen.setVisible(window, true);
    shownText = text;
    anchorX = x;
    anchorY = y;
    msLeft = kLifetimeMs;
    place(screen);
}

// Position and opacity both follow from msLeft: at 750 ms left the text has risen 100 pixels and
// its opacity is 127/255. The right edge stays 15 pixels left of the anchor.
void MoneyText::place(wrn::ui::Screen& screen) {
    if (window < 0) return;
    const int rise = static_cast<int>((kLifetimeMs - msLeft) * kRisePerMs);
    screen.move(window, anchorX - screen.width(window) - kGap, anchorY - rise - kGap);
    const float opacity = static_cast<float>(std::clamp(static_cast<int>(msLeft * kFadePerMs), 0, 255)) / 255;
    screen.setImageColor(window, {1, 1, 1, opacity});
}

void MoneyText::update(wrn::ui::Screen& screen, double seconds) {
    if (window < 0 || msLeft <= 0) return;
    msLeft -= static_cast<float>(seconds * 1000);
    if (msLeft <= 0) return hide(screen);
    place(screen);
}

// Zeroing the time makes shown() false and update idle; the window is kept for the next show.
void MoneyText::hide(wrn::ui::Screen& screen) {
    if (window >= 0) screen.setVisible(window, false);
    msLeft = 0;
}

// Labels are redrawn on a change of text alone, so a change of colour has to clear the remembered
// price. An empty note hides its window but keeps noteText, and the same note can return without
// being drawn again.
void CostLabels::show(wrn::ui::Screen& screen, int amount, bool tooExpensive, const std::string& note, int x, int y) {
    const std::string amountText = costAmountText(amount);
    if (tooExpensive != expensive) priceText.clear(); // drawn again in the other colour
    expensive = tooExpensive;
    if (tooExpensive)
        place(screen, priceWindow, amountText, kTooExpensive, 1, x, y - kGap);
    else
        place(screen, priceWindow, amountText, kAffordable, kAffordableOpacity, x, y - kGap);
    if (!note.empty())
        place(screen, noteWindow, note, kWhite, 1, x, y + 5);
    else if (noteWindow >= 0)
        screen.setVisible(noteWindow, false);
}

// Compares addresses, not values, so place must be given the member itself; a copy of the handle
// would land in otherText.
std::string& CostLabels::shownText(const int& handle) {
    if (&handle == &priceWindow) return priceText;
    if (&handle == &noteWindow) return noteText;
    return otherText;
}

void CostLabels::place(wrn::ui::Screen& screen, int& handle, const std::string& text, const ByteColour& colour,
                       float opacity, int x, int y) {
    std::string& shown = shownText(handle);
    if (handle < 0) {
        handle = addPassivePicture(screen, 1, 1);
        if (handle < 0) return;
        // A new window holds no picture yet, so the remembered text is dropped to force a drawing.
        shown.clear();
    }
    if (text != shown) {
        takePicture(screen, handle, outlinedCostText(screen, text, colour));
        shown = text;
    }
    screen.setImageColor(handle, {1, 1, 1, opacity});
    screen.raise(handle);
    screen.setVisible(handle, true);
    // Comes after the picture is set, because the label is aligned by its right edge and needs the
    // final width.
    screen.move(handle, x - screen.width(handle) - kGap, y);
}

void CostLabels::hide(wrn::ui::Screen& screen) {
    if (priceWindow >= 0) screen.setVisible(priceWindow, false);
    if (noteWindow >= 0) screen.setVisible(noteWindow, false);
}

} // namespace app
