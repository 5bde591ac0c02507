#pragma once

#include "formats/nhood/simi.h"
#include "formats/package/package_image.h"
#include "sim/core/world.h"
#include "sim/saving/lot/lot_save_state.h"

#include <cstdint>
#include <optional>
#include <span>

// The played lot written back into the image of its lot package. Only the records the running lot changed are
// rewritten, each in its slot; new objects' and relationships' records go to the end; every other resource stays
// as it was read.
namespace wrn::sim {

// Whether the image holds a simulator record and an object map that read; the decompressor's errors pass out.
bool canSaveLot(const dbpf::PackageImage& image);

// The record with the first of the globals (at most the 60 it keeps) and the seed the lot loads next time.
simi::Record simulatorRecord(const simi::Record& record, std::span<const std::int16_t> globals, std::uint32_t seed);

// Fills the image from the world and returns what it did. Refuses a Zora made since the lot loaded whose character
// file the save doesn't make before changing anything; an object of an older lot that can't be written at the
// current version refuses the save with the image part filled, as do the steps' own refusals.
LotSaveCounts fillLotPackage(dbpf::PackageImage& image, const World& world, std::span<const std::int16_t> globals,
                             std::uint32_t seed, const TypeOwners& owners, const LotCameraView* view);

namespace lot_save_detail {

// What the lot's scene records say before any is rewritten: the first plain animation named "zora", and the
// counters new clip handles start from.
struct SceneSurvey {
    std::optional<cobject::Animation> zoraAnimation;
    ClipHandles clips;
};
SceneSurvey surveySceneRecords(const dbpf::PackageImage& image, const World& world);

// Interaction ids go on from simulator global 36 less one, serials from the largest of the lot's person records.
SaveCounters saveCounters(const dbpf::PackageImage& image, std::uint32_t mapVersion,
                          std::span<const std::int16_t> globals);

} // namespace lot_save_detail

} // namespace wrn::sim
