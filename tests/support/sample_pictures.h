#pragma once

#include "support/raw_package.h"
#include "support/scene_resources.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The sample's cursors and family pictures.
namespace wrn::test {

// The family whose picture the sample neighborhood's family-pictures package holds; it has no members.
inline constexpr std::uint32_t kOtherFamily = 9;

// The game's cursor files below the base pack's "Res/UI/Cursors": the arrow animated ("arrow_8.ani", three frames),
// every other cursor still, each with a hot spot of its own.
void writeSampleCursors(const std::filesystem::path& install);
// The drag arrow's 32 × 32 grey picture, for the UI package.
RawEntry sampleDragArrow();
// The family picture's stage: its rig with marks 1 to 9 in a row along x through the origin, and a camera for each
// of the arrangement's cameras "A" to "F" looking at them from +y.
SceneResources sampleFamilyPictureStage();
// The rig the object pictures take their lights from: a white ambient light and a white key light, each a light
// reference naming the light resource it links.
SceneResources sampleThumbnailRig();
// The package of its own that holds the stage, so that a test may put a stage of its own in its place.
std::filesystem::path sampleFamilyStagePackage(const std::filesystem::path& install);
// The neighborhood's "Thumbnails/<folder>_FamilyThumbnails.package" with a 512 × 512 picture of kOtherFamily.
void writeSampleFamilyPictures(const std::filesystem::path& neighborhoodFolder);
std::filesystem::path sampleFamilyPictures(const std::filesystem::path& neighborhoodFolder);

} // namespace wrn::test
