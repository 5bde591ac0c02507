/*
 * Parses arbitrary text as paint rules and checks the ranges of what comes out. Nothing is caught
 * here, so the parser has to accept every text without throwing.
 */
#include "formats/nhood/nhood_paint_rules.h"

#include "fuzz_target.h"

#include <string_view>

// The input as the terrain paint rules text; every spread curve is evaluated around its points.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    wrn::nhood::PaintRules rules = wrn::nhood::parsePaintRules(text);
    for (const auto& [paint, info] : rules.paintInfos) {
        wrn::fuzz::require(info.level >= 1 && info.level <= 100, "a paint level outside 1 to 100");
        // Half a unit past a point also tries distances that are not points themselves, including
        // one beyond the last point.
        for (const auto& [distance, value] : info.spread) {
            (void)wrn::nhood::spreadAt(info, distance);
            (void)wrn::nhood::spreadAt(info, distance + 0.5f);
        }
    }
    wrn::fuzz::require(rules.maxBeachWidthInCells >= 0 && rules.maxBeachWidthInCells <= 253,
                       "a beach width outside 0 to 253");
    return 0;
}
