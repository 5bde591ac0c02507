#include "app/dialogs/change_appearance.h"

#include "app/dialogs/game_dialogs.h"
#include "diag/log.h"
#include "sim/core/world.h"

namespace app {

bool appearanceAnswerWears(bool accepted, bool dialogOpen, bool requestShown, std::int16_t shownZora,
                           std::int16_t requestZora) {
    return accepted && dialogOpen && requestShown && shownZora == requestZora;
}

// `ChangeAppearanceDialog` can't be opened yet: the Zora's hair colour, hair slots, overlays and tabs it opens with,
// and the wearing of the picks, aren't part of this version. A shown request is answered as for a missing UI script,
// at once and with the look left as it is, so the behaviour that asked never waits.
void GameDialogs::updateChangeAppearance() {
    wrn::sim::World* lot = world();
    auto* requests = lot ? &lot->changeAppearanceRequests : nullptr;
    if (!requests || !requests->shown()) return closeChangeAppearance();
    WRN_WARN_ONCE("Change Appearance: its UI script is missing, the look is left as it is");
    answerShown(requests, false);
}

void GameDialogs::answerChangeAppearance(bool accepted) {
    if (wrn::sim::World* lot = world()) {
        if (const wrn::sim::ChangeAppearanceRequest* shown = lot->changeAppearanceRequests.shown()) {
            // No dialog is ever open to have picked a look, so an accepted answer changes none.
            const bool wears = appearanceAnswerWears(accepted, windows.changeAppearance >= 0, appearanceShown,
                                                     appearanceZora, shown->asker);
            if (wears) WRN_WARN_ONCE("Change Appearance: wearing the picked look isn't part of this version yet");
            answerShown(&lot->changeAppearanceRequests, accepted);
        }
    }
    closeChangeAppearance();
}

void GameDialogs::closeChangeAppearance() {
    showAppearanceCursor();
    unpauseFor(changeAppearance);
    appearanceShown = false;
    windows.changeAppearance = -1;
}

void GameDialogs::showAppearanceCursor() {
    if (!cursorHiddenForTurning) return;
    cursorHiddenForTurning = false;
    services.showCursor();
}

} // namespace app
