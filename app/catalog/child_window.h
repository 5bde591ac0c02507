#pragma once

#include "ui/screen/screen.h"

#include <cstdint>

namespace app {

// The first direct child of the window with the control id, or -1; scripts reuse small ids such as 1 to 3 at
// several depths, where a subtree search would find the wrong one.
inline int childWindow(const wrn::ui::Screen& screen, int window, std::uint32_t id) {
    if (window < 0) return -1;
    for (const int child : screen.children(window))
        if (screen.id(child) == id) return child;
    return -1;
}

} // namespace app
