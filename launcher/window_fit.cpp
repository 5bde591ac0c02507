/*
 * Works out the window's size from the page's size and the room on the display, and decides per
 * frame whether to resize, centre or move it. It keeps no state: the caller passes the frame count
 * and current place each time.
 */
#include "launcher/window_fit.h"

#include <algorithm>
#include <cmath>

namespace wrn::launcher {
namespace {

// Rounds up so that content isn't cut: 800.2 becomes 801. The result never exceeds the limit,
// itself at least 1.
int fittedLength(float wanted, int limit) {
    const int most = std::max(limit, 1);
    return std::min(static_cast<int>(std::ceil(wanted)), most);
}

} // namespace

void wantedSize(float padX, float padY, float contentWidth, float footerWidth, float totalHeight, float scale,
                float& width, float& height) {
    width = std::max({padX + contentWidth, 2 * padX + footerWidth, 760 * scale});
    height = 2 * padY + totalHeight;
}

FitResult fitWindow(const FitInput& in) {
    FitResult out;
    out.width = in.current.w;
    out.height = in.current.h;
    if (in.frameCount < 3) return out;
    out.width = fittedLength(in.wantedWidth, in.usable.w - in.borders.left - in.borders.right);
    out.height = fittedLength(in.wantedHeight, in.usable.h - in.borders.top - in.borders.bottom);
    out.resize = out.width != in.current.w || out.height != in.current.h;
    if (in.frameCount == 3) {
        out.centre = true;
        return out;
    }
    if (!out.resize) return out;
    // With bottom at 990, a window at y 300 and 800 high would end at 1100, so it moves to 190.
    const int bottom = in.usable.y + in.usable.h - in.borders.bottom;
    if (in.current.y + out.height > bottom) {
        out.moveUp = true;
        out.y = std::max(bottom - out.height, in.usable.y + in.borders.top);
    }
    return out;
}

} // namespace wrn::launcher
