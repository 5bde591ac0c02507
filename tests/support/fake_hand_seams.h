#pragma once

#include "app/tools/hand_seams.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wrn::test {

// What the buy hand's answers ask of the parts that come later, recorded, with answers the test sets.
struct FakeHandSeams {
    using Choices = std::vector<content::RecolourChoice>;
    struct Refusal {
        int code = 0;
        std::uint16_t low = 0;
        std::uint16_t high = 0;
        bool operator==(const Refusal&) const = default;
    };

    std::vector<Refusal> refusals;
    // The text a refusal reads through the caller's lookup; none: no text.
    std::optional<std::pair<unsigned, unsigned>> refusalLine;
    Choices chosen;
    Choices previous;

    app::HandSeams seams() {
        app::HandSeams made;
        made.refusalText = [this](const app::HandSeams::TextLookup& lookup, int code, std::uint16_t low,
                                  std::uint16_t high) {
            refusals.push_back({code, low, high});
            return refusalLine ? lookup(refusalLine->first, refusalLine->second) : std::string();
        };
        made.designedColours = [this](bool restore) { return restore ? previous : chosen; };
        return made;
    }
};

} // namespace wrn::test
