#pragma once

#include "ui/screen/screen.h"
#include "ui/script/window.h"

#include <cstdint>
#include <vector>

namespace app {

// Paints the plain fill colour that a script gives some of its bitmap windows and the toolkit doesn't draw: each
// child of the script's first window with "iid" "IGZWinBMP", no "image", "transparentbkg" "no" and a "fillcolor" of
// three numbers gives the child at the same place under `window` a 1 × 1 picture of that colour. Grandchildren are
// left alone; a missing script paints nothing.
void paintFills(wrn::ui::Screen& screen, int window, std::uint32_t group, std::uint32_t instance);
// The same from script windows already read.
void paintFills(wrn::ui::Screen& screen, int window, const std::vector<wrn::ui::Window>& script);

} // namespace app
