/*
 * Runs three tuning parsers over the same text; categories and levels only have to return, while a
 * curve is checked further. No curve is a valid outcome and ends the run.
 */
#include "content/wants/wants.h"

#include "fuzz_target.h"

#include <string_view>

// Any tuning text scans without failing; a curve keeps its cap and reads everywhere, and the meter stays 0..100.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    wrn::content::parseWantCategories(text);
    wrn::content::parseAspirationLevels(text);
    std::optional<wrn::content::TuningCurve> curve = wrn::content::parseInfluenceCurve(text);
    if (curve) {
        wrn::fuzz::require(!curve->points.empty() && curve->points.size() <= wrn::content::kMaxCurvePoints,
                           "a curve outside its point limits");
        wrn::content::TuningCurve inverse = curve->inverse();
        // The list includes both ends of the 16-bit range, so the meter has to hold its 0..100
        // limits far outside a curve's points as well as within them.
        for (std::int16_t influence : {-32768, -1, 0, 1, 50, 100, 32767}) {
            std::int32_t fill = wrn::content::influenceMeterValue(&inverse, influence);
            wrn::fuzz::require(fill >= 0 && fill <= 100, "a meter fill outside 0..100");
        }
    }
    return 0;
}
