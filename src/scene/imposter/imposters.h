#pragma once

#include "formats/nhood/nhood_lot.h"
#include "scene/imposter/imposter_reading.h"
#include "scene/model/image.h"
#include "scene/nhood/painted_terrain.h"

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace wrn::scene {

// Where a lot's own frame lies in the neighborhood: turned by quarter turns about its corner, then moved.
struct LotPlacement {
    int turns = 0;                     // quarter turns clockwise seen from above, 0 to 3
    std::array<float, 2> corner{};     // the turned lot's offset in cells: (0, 0), (0, x size), (x, y size), (y, 0)
    std::array<float, 2> origin{};     // world units
    float baseHeight = 0;              // the lot's elevation plus the lift
    float angle = 0;                   // radians about z
    std::array<float, 2> cosSin{1, 0}; // the turn's cosine and sine, exactly 0, 1 or -1

    // A point of the lot's frame in world units, z raised by baseHeight.
    std::array<float, 3> place(float x, float y, float z) const;
    Transform transform() const;
};

LotPlacement lotPlacement(const nhood::LotDescription& lot, float lift);

// Adds the parts of the imposter in `lotFile` to `terrain`, with their pictures from the package or, given
// `pictures`, from those baked pages. `highest` rises to the highest placed height; `objects` gets the imposter's
// objects in neighborhood placement. False, with nothing changed, when the package has no imposter. Throws when
// the package can't be opened.
bool addImposter(PaintedTerrain& terrain, const std::filesystem::path& lotFile, const nhood::LotDescription& lot,
                 float lift, std::vector<std::string>& warnings, float* highest = nullptr,
                 const std::map<std::string, Image>* pictures = nullptr,
                 std::vector<ImposterObject>* objects = nullptr);

// Swaps lot `lot`'s parts in `terrain` for its parts in `baked`, appending the baked pictures. True when the
// pictures were also compacted, so every part's indices may have changed; false when only pictures were appended.
bool replaceImposter(PaintedTerrain& terrain, unsigned lot, PaintedTerrain baked);

} // namespace wrn::scene
