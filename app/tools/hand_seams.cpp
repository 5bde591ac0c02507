#include "app/tools/hand_seams.h"

#include "diag/log.h"

namespace app {

HandSeams laterHandSeams() {
    HandSeams seams;
    seams.refusalText = [](const HandSeams::TextLookup&, int, std::uint16_t, std::uint16_t) {
        WRN_WARN_ONCE("the placement refusal texts aren't part of this version yet");
        return std::string();
    };
    seams.designedColours = [](bool) {
        WRN_WARN_ONCE("the design dialog's colours aren't part of this version yet");
        return std::vector<wrn::content::RecolourChoice>{};
    };
    seams.eyedropItem = [](std::uint32_t, bool) {
        WRN_WARN_ONCE("the catalog's eyedropped objects aren't part of this version yet");
    };
    seams.eyedropStaircase = [](std::int32_t, std::uint32_t) {
        WRN_WARN_ONCE("the build catalog's staircases aren't part of this version yet");
    };
    return seams;
}

} // namespace app
