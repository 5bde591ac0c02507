/*
 * Builds the default seams, with the refusal texts filled in and designedColours left empty.
 */
#include "app/tools/hand_seams.h"

#include "app/lot_ui/placement_error_text.h"

namespace app {

HandSeams laterHandSeams() {
    HandSeams seams;
    seams.refusalText = placementErrorText;
    return seams;
}

} // namespace app
