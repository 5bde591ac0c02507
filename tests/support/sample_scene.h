#pragma once

#include "formats/lot/roofs.h"
#include "support/sample_install.h"
#include "support/scene_resources.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace wrn::test {

// The sample's lighting states, one for each part of the day, each with an environment colour of its own.
inline constexpr const char* kSampleLightStates[] = {"day", "evening", "night", "morning"};

// How one object type of the sample is drawn: in one flat colour, a few boxes within its one-tile footprint shaped
// as what it is (a bed with its pillow, a fridge taller than wide, a TV on a stand, a lamp's shade on its pole), the
// others one box over the tile as high as `height`.
struct SampleLook {
    std::uint32_t guid = 0;
    const char* model = "";
    std::array<std::uint8_t, 3> colour{};
    float height = 1; // of the box, from the floor
};

// The lot's coverings, each its colour woven with a pattern that keeps its hue (`sample_textures.h`): the ground
// storey's floor inside the walls boards, the upper floor tiles, every wall side a striped wallpaper.
inline constexpr const char* kGroundCovering = "sampleground";
inline constexpr const char* kUpperCovering = "sampleupper";
inline constexpr const char* kWallCovering = "samplewall";
inline constexpr std::array<std::uint8_t, 3> kGroundColour{120, 120, 240};
inline constexpr std::array<std::uint8_t, 3> kUpperColour{240, 120, 120};
inline constexpr std::array<std::uint8_t, 3> kWallColour{120, 240, 120};
// The ground outside the house: the lot's terrain texture, grass of that colour.
inline constexpr const char* kTerrainTexture = "sampleterrain";
inline constexpr std::array<std::uint8_t, 3> kTerrainColour{0, 240, 80};

// The house's roofs: a hipped roof over each wing in the build scripts' one roof pattern, whose four pictures are
// shingles, boards, tiles and stripes (`sample_textures.h`), the shingles of kRoofColour.
inline constexpr std::uint32_t kRoofPattern = 0x5A0000B1;
inline constexpr const char* kRoofTop = "sample-roof-top";
inline constexpr const char* kRoofUnder = "sample-roof-under";
inline constexpr const char* kRoofEdges = "sample-roof-edges";
inline constexpr const char* kRoofTrim = "sample-roof-trim";
inline constexpr std::array<std::uint8_t, 3> kRoofColour{250, 110, 70};
inline constexpr std::uint32_t kHippedRoof = 5;
inline constexpr float kRoofSlope = 0.4f;

// The neighborhood's look: its ground, one paint of one flat colour, and each lot's imposter, a flat square of its
// own colour over the lot.
inline constexpr const char* kHoodGroundTexture = "samplehood-ground";
inline constexpr std::array<std::uint8_t, 3> kHoodGroundColour{90, 170, 70};
inline constexpr std::array<std::uint8_t, 3> kLotImposterColour{230, 60, 40};
inline constexpr std::array<std::uint8_t, 3> kForSaleImposterColour{50, 70, 230};
inline constexpr float kImposterHeight = 4; // of the squares over the lots' ground

// Every object type's look but the sign's and the fault's, which only the samples that place them draw. Each colour,
// scaled to a channel sum of 320, lies on a grid of step 80, so any two differ by at least 80 in some channel after
// that scaling.
const std::vector<SampleLook>& sampleLooks();
// The look of a type, the sign, the fault and the window among them; null for a Zora.
const SampleLook* sampleLook(std::uint32_t guid);

// What the sample's models are made of: a box of five faces between two corners (its bottom is never seen), with
// outward normals, and a material that is nothing but its colour.
ModelGroup boxGroup(const std::array<float, 3>& low, const std::array<float, 3>& high);
// A model "<name>" of a root over one shape whose body is that box, made of `material`, picked by its own hull.
ModelSpec boxModelSpec(const std::string& name, const std::array<float, 3>& low, const std::array<float, 3>& high,
                       const std::string& material);
SceneResource colourMaterial(const std::string& name, const std::array<std::uint8_t, 3>& colour);

// The roofs of a two-storey house, each on its wing's walls: over the west wing's upper storey and over the
// one-storey east wing; none for a tower.
std::vector<roofs::Roof> sampleRoofs(const SampleInstall& sample);

// Adds to the sample install what the scene builders read of it: the lighting definitions, the terrain settings, a
// box model for every object type (the door's and the staircase's with a node at each of their `kModelJoints`, the
// door's with the footprint of its tile), the Zora' walk clips and the TV's clip as animations, a material for each
// covering, the terrain texture, the roof pattern (in the build scripts) and its pictures, the Zora' skeleton, idle
// and part models (`sample_zora.h`), to its lot the coverings, its terrain texture, its roofs and a scene record
// naming its model for every object, and to each character file the Zora's look. For the neighborhood: its terrain
// rules and settings, the light-map pictures of its day and night lighting, the "Neighborhood" camera, the beacon
// effect, and an imposter in each lot's package (the lot for sale has nothing else).
void writeSampleScene(const SampleInstall& sample);

} // namespace wrn::test
