#include "scene/imposter/imposter_pictures.h"
#include "scene/imposter/imposters.h"

#include "fuzz_target.h"
#include "input_file.h"

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// The input as three pieces: a lot package added as lot 1, a second added as lot 2 and again, with no baked page
// to take, as lot 1's rebake, and two bytes of placement (turn and side). The lots are added to one terrain and the
// rebake swapped in: every part names a picture of the terrain's list, no picture is larger than the bound, the
// swap leaves lot 2's parts alone and gives lot 1 exactly the rebake's parts.
namespace {

using wrn::scene::PaintedTerrain;

wrn::nhood::LotDescription lotOf(std::uint32_t number, const std::vector<std::uint8_t>& placement) {
    wrn::nhood::LotDescription lot;
    lot.lotNumber = number;
    lot.width = 3;
    lot.depth = 2;
    lot.x = 4 * number;
    lot.y = 2;
    lot.rotation = placement.size() > 0 ? placement[0] : 0;
    lot.baseRotation = placement.size() > 1 ? placement[1] : 0;
    lot.elevation = float(number);
    return lot;
}

bool addTo(PaintedTerrain& terrain, const std::filesystem::path& file, const wrn::nhood::LotDescription& lot,
           const std::map<std::string, wrn::scene::Image>* baked) {
    std::vector<std::string> warnings;
    try {
        return wrn::scene::addImposter(terrain, file, lot, 0.25f, warnings, nullptr, baked);
    } catch (const std::runtime_error&) {
        return false;
    }
}

std::size_t partsOf(const PaintedTerrain& terrain, std::uint32_t lot) {
    std::size_t count = 0;
    for (const PaintedTerrain::ImposterPart& part : terrain.imposterParts)
        count += part.lot == lot;
    return count;
}

void checkPictures(const PaintedTerrain& terrain) {
    for (std::size_t i = 0; i < terrain.imposterImages.size(); ++i) {
        const wrn::scene::Image& picture = terrain.imposterImages[i];
        wrn::fuzz::require(picture.width <= wrn::scene::kMaxImposterPictureSide &&
                               picture.height <= wrn::scene::kMaxImposterPictureSide,
                           "an imposter picture past the bound was taken");
    }
    for (const PaintedTerrain::ImposterPart& part : terrain.imposterParts) {
        wrn::fuzz::require(part.image < terrain.imposterImages.size(), "an imposter part names a missing picture");
        wrn::fuzz::require(part.secondImage < 0 || std::size_t(part.secondImage) < terrain.imposterImages.size(),
                           "an imposter part names a missing light map");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static wrn::fuzz::InputFile first("imposter_pictures-1");
    static wrn::fuzz::InputFile second("imposter_pictures-2");
    const std::vector<std::vector<std::uint8_t>> pieces = wrn::fuzz::lengthPrefixedPieces({data, size}, 3);
    const std::filesystem::path& firstFile = first.hold(pieces[0].data(), pieces[0].size());
    const std::filesystem::path& secondFile = second.hold(pieces[1].data(), pieces[1].size());

    PaintedTerrain terrain;
    addTo(terrain, firstFile, lotOf(1, pieces[2]), nullptr);
    addTo(terrain, secondFile, lotOf(2, pieces[2]), nullptr);
    checkPictures(terrain);
    const std::size_t secondParts = partsOf(terrain, 2);

    PaintedTerrain rebake;
    const std::map<std::string, wrn::scene::Image> noPages;
    addTo(rebake, secondFile, lotOf(1, pieces[2]), &noPages);
    addTo(rebake, secondFile, lotOf(1, pieces[2]), nullptr);
    checkPictures(rebake);
    const std::size_t rebakeParts = partsOf(rebake, 1);
    wrn::scene::replaceImposter(terrain, 1, rebake);
    checkPictures(terrain);
    wrn::fuzz::require(partsOf(terrain, 1) == rebakeParts, "the swap didn't give lot 1 the rebake's parts");
    wrn::fuzz::require(partsOf(terrain, 2) == secondParts, "the swap changed another lot's parts");
    return 0;
}
