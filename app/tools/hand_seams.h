#pragma once

#include "content/catalog/recolour_catalog.h"
#include "ui/screen/screen.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace app {

// What the buy hand's answers ask of the lot screens: the refusal texts, the design dialog's colours and the
// catalog's eyedropped choices. The Game reaches each only through here, so that tests can watch them; a part
// that isn't there yet says once that it isn't part of this version yet and answers nothing.
struct HandSeams {
    // Reads line `line` of text table `table`.
    using TextLookup = std::function<std::string(unsigned table, unsigned line)>;

    // The sentence that explains a placement refusal code with the object's two placement flag words; empty for
    // a code without one.
    std::function<std::string(const TextLookup& lookup, int code, std::uint16_t low, std::uint16_t high)> refusalText;
    // The design dialog's changed colours: the chosen ones, or with `restore` the ones they replace.
    std::function<std::vector<wrn::content::RecolourChoice>(bool restore)> designedColours;
    // The catalog selects an object (in build mode when asked or when it is a build item), or a staircase.
    std::function<void(std::uint32_t guid, bool build)> eyedropItem;
    std::function<void(std::int32_t staircase, std::uint32_t guid)> eyedropStaircase;
};

// The refusal texts, and the eyedropper's parts still to come; the Game puts in the design dialog's colours.
HandSeams laterHandSeams();

} // namespace app
