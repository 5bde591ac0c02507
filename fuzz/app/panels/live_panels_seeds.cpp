#include "seed_sink.h"

#include "support/live_panel_scripts.h"

#include <array>
#include <string>

// Each replaceable script as the tests write them, after the bytes that pick its place and the page.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    namespace panels = wrn::test::panels;
    const std::array<std::string, 5> texts{panels::liveRootText(), panels::petRootText(),
                                           panels::pageScriptText(0xFEED2008), panels::rewardsCellText(40, 50, true),
                                           panels::optionsBoxText()};
    for (std::size_t i = 0; i < texts.size(); ++i)
        seeds.add("live_" + std::to_string(i) + ".uiscript", std::string{static_cast<char>(i), 7} + texts[i]);
    seeds.add("rewards_page.uiscript", std::string{2, 5} + panels::rewardsPageText());
}
