#pragma once

#include "support/sample_install.h"
#include "support/scene_resources.h"

#include <array>
#include <cstdint>

// The sample's window (`SampleInstallOptions::window`): a type of the doors and windows catalog that stands on the
// floor against a wall, drawn as a sill under the hole its model's wall masks cut into that wall, one mask for each
// side. Only a sample with the window writes its type, model and masks, so every other picture stays as it was.
namespace wrn::test::sample {

inline constexpr std::uint32_t kWindowGuid = 0x5A00001E;
inline constexpr const char* kWindowModel = "sample-window";
inline constexpr CatalogFacts kWindowFacts{
    kWindowGuid, 0, 0, 0x8, 0x2, 80, "Sample window", "Lets the day into a room.", {240, 160, 0}};
// The window stands in the east room by its far wall, the north one, facing it (on the small lot; a larger one keeps
// it as far from the far corner).
inline constexpr std::array<int, 2> kWindowTile{11, 14};
inline constexpr std::int16_t kWindowFacing = 4;
// The masks, each model_X_Y_STOREYS_DIR: one facing east from the window's own tile, one facing west from the tile
// west of it, so that both fall on the wall along the model's west edge, from either side.
inline constexpr std::array<const char*, 2> kWindowMasks{"sample-window_0_0_0_e_wallmask",
                                                         "sample-window_1w_0_0_w_wallmask"};
// The masks' picture: opaque but for the hole, columns and rows [from, to) of kWindowMaskSide.
inline constexpr int kWindowMaskSide = 8;
inline constexpr std::array<int, 2> kWindowHoleColumns{1, 7};
inline constexpr std::array<int, 2> kWindowHoleRows{1, 5};

} // namespace wrn::test::sample

namespace wrn::test {

// What the scene side writes of the window: its model and colour, its masks' materials and picture, and the name
// map that lists the masks' materials among the install's. A cut wall side is drawn from its covering's texture,
// which the sample's wall covering has.
SceneResources sampleWindowScene();

} // namespace wrn::test
