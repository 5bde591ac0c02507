#include "seed_sink.h"

#include "support/lot_ui_scripts.h"

#include <string>

// Each of the lot screens' eight scripts as the tests write them, after the byte that picks its place.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    for (std::size_t i = 0; i < wrn::test::lot_ui::kLotScripts.size(); ++i) {
        const std::string text = wrn::test::lot_ui::scriptText(wrn::test::lot_ui::kLotScripts[i]);
        std::string seed(1, static_cast<char>(i));
        seed += text;
        seeds.add("lot_ui_" + std::to_string(i) + ".uiscript", seed);
    }
}
