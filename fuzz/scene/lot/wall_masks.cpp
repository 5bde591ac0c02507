/*
 * Splits the input into names at its zero bytes, hands them all to the mask reader in one call,
 * and checks each mask against the model it was filed under.
 */
#include "scene/lot/walls.h"

#include "fuzz_target.h"

#include <string>
#include <vector>

// NUL-separated material names through the mask reader: no crash, and every mask read back as its name says.
namespace {

using wrn::fuzz::require;

void checkMask(const std::string& model, const wrn::scene::WallMask& mask) {
    require(!model.empty(), "a mask of no model");
    // The material may have at most 250 characters: 250 + 5 just fits, 251 fails.
    require(mask.material.size() + 5 <= 255, "a mask read from a name past 255 bytes");
    require(mask.material.size() > model.size(), "a mask material shorter than its model's name");
    static const std::vector<std::string> kDirections{"n", "s", "e", "w", "ne", "nw", "se", "sw"};
    bool known = false;
    for (const std::string& direction : kDirections)
        known = known || direction == mask.direction;
    require(known, "a mask with an unknown direction");
    require(mask.x >= -99999 && mask.x <= 99999 && mask.y >= -99999 && mask.y <= 99999, "an offset past five digits");
    require(mask.storeyOffset >= 0 && mask.storeyOffset <= 99999, "storeys past five digits");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Starting with one empty name keeps back() valid from the first byte. Zero bytes in a row, or
    // one at the end, leave empty names in the list, and an empty input gives a single empty name.
    std::vector<std::string> names(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            names.emplace_back();
        } else {
            names.back().push_back(char(data[i]));
        }
    }
    for (const auto& [model, masks] : wrn::scene::wallMasks(names))
        for (const wrn::scene::WallMask& mask : masks)
            checkMask(model, mask);
    return 0;
}
