#pragma once

#include "content/catalog/recolour_catalog.h"
#include "ui/screen/screen.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace app {

// What the buy hand's answers ask of the lot screens: the refusal texts and the design dialog's colours. The Game
// reaches each only through here, so that tests can watch them.
struct HandSeams {
    // Reads line `line` of text table `table`.
    using TextLookup = std::function<std::string(unsigned table, unsigned line)>;

    // The sentence that explains a placement refusal code with the object's two placement flag words; empty for
    // a code without one.
    std::function<std::string(const TextLookup& lookup, int code, std::uint16_t low, std::uint16_t high)> refusalText;
    // The design dialog's changed colours: the chosen ones, or with `restore` the ones they replace.
    std::function<std::vector<wrn::content::RecolourChoice>(bool restore)> designedColours;
};

// The refusal texts; the Game puts in the design dialog's colours.
HandSeams laterHandSeams();

} // namespace app
