#pragma once

namespace wrn::launcher {

struct FitRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

struct FitBorders {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// What one frame knows when it fits the window to the page.
struct FitInput {
    float wantedWidth = 0;
    float wantedHeight = 0;
    FitRect usable; // the display's usable bounds
    FitBorders borders;
    FitRect current; // the window's place and size now
    int frameCount = 0;
};

// What the frame does to the window.
struct FitResult {
    int width = 0;
    int height = 0;
    bool resize = false; // set the size to width x height
    bool centre = false; // centre on its display and show (the fourth frame)
    bool moveUp = false; // keep x, move to y
    int y = 0;
};

// The size the page asks for: its content or its footer with the padding, and never narrower than 760 units at
// the display's (unclamped) scale.
void wantedSize(float padX, float padY, float contentWidth, float footerWidth, float totalHeight, float scale,
                float& width, float& height);

// The first three frames leave the hidden window alone; the fourth sizes, centres and shows it; later ones keep
// the size fitted and pull a grown window back above the usable area's bottom.
FitResult fitWindow(const FitInput& in);

} // namespace wrn::launcher
