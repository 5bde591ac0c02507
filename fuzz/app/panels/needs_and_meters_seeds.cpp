#include "seed_sink.h"

#include "support/needs_scripts.h"

#include <array>
#include <string>

// Each of the five scripts as the tests write them, after the byte that picks its place.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    namespace panels = wrn::test::panels;
    const std::array<std::string, 5> texts{panels::needsPageText(std::pair{0xA005u, 163u}),
                                           panels::needsBarText("(4,3,104)"), panels::meterPanelText(true),
                                           panels::popupText(), panels::pauseFrameText(32, false)};
    for (std::size_t i = 0; i < texts.size(); ++i)
        seeds.add("needs_" + std::to_string(i) + ".uiscript", std::string(1, static_cast<char>(i)) + texts[i]);
}
