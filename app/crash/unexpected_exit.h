#pragma once

#include "diag/crash_text.h"

#include <filesystem>
#include <vector>

namespace app::crash {

// A past run, or a dump no run claims, whose report folder was made.
struct UnexpectedRun {
    std::filesystem::path folder;
    wrn::diag::UnexpectedExit exit; // version, start-time text and crashed
};

// Judges the run markers in the log folder against the catcher's dumps: markers of ended runs go, and each ended
// run with a dump in its time, and each dump no marker claims, gets a report folder. Ordered by start-time text,
// so the newest comes last.
std::vector<UnexpectedRun> findUnexpectedExits(const std::filesystem::path& folder);

// Offers the run's report in the crash dialog; returns when the player has closed it.
void tell(const UnexpectedRun& run);

} // namespace app::crash
