#include "app/tools/hand_seams.h"

#include "app/lot_ui/placement_error_text.h"
#include "diag/log.h"

namespace app {

HandSeams laterHandSeams() {
    HandSeams seams;
    seams.refusalText = placementErrorText;
    seams.eyedropItem = [](std::uint32_t, bool) {
        WRN_WARN_ONCE("the catalog's eyedropped objects aren't part of this version yet");
    };
    seams.eyedropStaircase = [](std::int32_t, std::uint32_t) {
        WRN_WARN_ONCE("the build catalog's staircases aren't part of this version yet");
    };
    return seams;
}

} // namespace app
