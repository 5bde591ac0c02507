/*
 * Draws a value as a bar by cutting one picture to a length in pixels, not by stretching it. The
 * constructor fixes the full size and show repaints only when the length changes.
 */
#include "app/panels/meter_bar.h"

#include "app/widgets/window_recipes.h"
#include "content/ui/ui_meters.h"
#include "content/ui/ui_pictures.h"

namespace app {

wrn::tga::Pixels barPicture(const wrn::tga::Pixels& picture, int width, int height, int x, int y) {
    const wrn::ui::Size size = canvasSize(width, height);
    return wrn::content::placed(picture, static_cast<std::uint32_t>(size.width),
                                static_cast<std::uint32_t>(size.height), x, y);
}

MeterBar::MeterBar(wrn::ui::Screen& screen, int window, std::uint32_t picture, bool vertical)
    : screen(&screen), window(window), vertical(vertical) {
    if (window >= 0) {
        width = screen.width(window);
        height = screen.height(window);
    }
    if (std::optional<wrn::tga::Pixels> read = screen.data().image(kMeterPictureGroup, picture))
        fill = std::move(*read);
}

void MeterBar::show(int value, int steps) {
    if (!screen || window < 0) return;
    const int length = wrn::content::barPixels(value, 0, 1000, steps, vertical ? height : width);
    if (length == shownLength) return;
    shownLength = length;
    screen->setVisible(window, length > 0);
    if (length <= 0) return;
    if (vertical) {
        // The picture is shifted up so that its lower part stays in view: at full height 50 and
        // length 20 it is drawn at -30 and the window moves to y 30, which keeps the bottom edge
        // still.
        screen->setImage(window, barPicture(fill, width, length, 0, length - height));
        screen->move(window, 0, height - length);
        screen->resize(window, width, length);
    } else {
        screen->setImage(window, barPicture(fill, length, height, 0, 0));
        screen->resize(window, length, height);
    }
}

} // namespace app
