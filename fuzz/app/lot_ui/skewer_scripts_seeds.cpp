#include "seed_sink.h"

#include "support/lot_ui_scripts.h"

#include <array>
#include <string>

// The control panel with the column's constants, both thumbnail scripts and the live panel with its portrait frame,
// each after the byte that picks its place.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    namespace lot = wrn::test::lot_ui;
    const std::array<std::string, 4> texts{
        lot::controlScriptWith({"kThumbnailSpacer=2", "kSkewerCeiling1=250", "kOverflowCeiling=250"}),
        lot::scriptText(lot::kSkewerFirstScript), lot::scriptText(lot::kSkewerSecondScript),
        lot::liveScriptWith(true, {"kShadowOffsetX=7", "kShadowOffsetY=3"})};
    for (std::size_t i = 0; i < texts.size(); ++i)
        seeds.add("skewer_" + std::to_string(i) + ".uiscript", std::string(1, static_cast<char>(i)) + texts[i]);
}
