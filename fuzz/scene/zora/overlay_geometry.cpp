#include "scene/zora/mesh_overlay_fit.h"

#include "fuzz_target.h"

#include <stdexcept>

// The input is geometry data. Its positions and colours, when they read, fit an overlay of those positions to a
// face of them moved by a step: the fit is refused or gives three floats for every overlay vertex.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes = wrn::fuzz::bytesOf(data, size);
    std::vector<float> positions;
    std::vector<std::uint8_t> colours;
    try {
        positions = wrn::scene::meshPositions(bytes);
        colours = wrn::scene::meshColours(bytes);
    } catch (const std::runtime_error&) {
        return 0;
    }
    std::vector<float> after = positions;
    for (float& value : after)
        value += 0.25f;
    const std::vector<float> fitted = wrn::scene::fitMeshOverlay(positions, positions, colours, positions, after);
    wrn::fuzz::require(fitted.empty() || fitted.size() == positions.size(), "a fit of another vertex count");
    return 0;
}
