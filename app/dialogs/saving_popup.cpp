/*
 * Loads a popup, centres it and makes it modal, keeping the screen's earlier modal window until
 * close() gives it back.
 */
#include "app/dialogs/saving_popup.h"

#include "app/widgets/window_recipes.h"

namespace app {

void SavingPopup::open(wrn::ui::Screen& screen, int width, int height) {
    // Comes before earlierModal is read, which could otherwise become the popup's own window.
    close(screen);
    const int loaded = loadScript(screen, kScriptGroup, kScript, 0, 0, -1);
    if (loaded < 0) return;
    window = loaded;
    screen.move(window, (width - screen.width(window)) / 2, (height - screen.height(window)) / 2);
    earlierModal = screen.modal;
    screen.raise(window);
    screen.modal = window;
}

void SavingPopup::close(wrn::ui::Screen& screen) {
    if (window < 0) return;
    screen.remove(window);
    screen.modal = earlierModal;
    window = -1;
    earlierModal = -1;
}

} // namespace app
