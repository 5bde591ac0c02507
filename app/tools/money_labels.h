#pragma once

#include "formats/picture/pixels.h"
#include "ui/screen/screen.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace app {

using ByteColour = std::array<std::uint8_t, 3>;

// A money amount as the cost indicators write it: spending reads "-§5", receiving "+§5", nothing "§0".
std::string costAmountText(int amount);

// The text in the "CostIndicator" style with a one-pixel black outline, right-aligned in at least 128 pixels.
wrn::tga::Pixels outlinedCostText(wrn::ui::Screen& screen, std::string_view text, const ByteColour& colour);

// The amount that floats up from the mouse after money moved, fading out over 1.5 s.
class MoneyText {
public:
    void show(wrn::ui::Screen& screen, int amount, int x, int y);
    void place(wrn::ui::Screen& screen);
    void update(wrn::ui::Screen& screen, double seconds);
    void hide(wrn::ui::Screen& screen);

    static constexpr float kLifetimeMs = 1500;

    // What the last show wrote and where the mouse was, for those that check what floated.
    const std::string& text() const { return shownText; }
    wrn::ui::Point anchor() const { return {anchorX, anchorY}; }
    bool shown() const { return msLeft > 0; }

private:
    int window = -1;
    int anchorX = 0;
    int anchorY = 0;
    float msLeft = 0;
    std::string shownText;
};

// The price of a planned build beside the cursor, with an optional note under it.
class CostLabels {
public:
    void show(wrn::ui::Screen& screen, int amount, bool tooExpensive, const std::string& note, int x, int y);
    // One label: its window made on first use and its picture drawn again only when its text changes.
    void place(wrn::ui::Screen& screen, int& handle, const std::string& text, const ByteColour& colour, float opacity,
               int x, int y);
    void hide(wrn::ui::Screen& screen);

    // What the labels show now, for those that check them.
    bool priceShown(const wrn::ui::Screen& screen) const { return priceWindow >= 0 && screen.visible(priceWindow); }
    bool noteShown(const wrn::ui::Screen& screen) const { return noteWindow >= 0 && screen.visible(noteWindow); }
    const std::string& price() const { return priceText; }
    const std::string& note() const { return noteText; }
    bool tooExpensive() const { return expensive; }

private:
    std::string& shownText(const int& handle);

    int priceWindow = -1;
    int noteWindow = -1;
    std::string priceText;
    std::string noteText;
    std::string otherText; // for a handle that is neither label's
    bool expensive = false;
};

} // namespace app
