#include "seed_sink.h"

#include "support/neighborhood_ui_scripts.h"

#include <string>

// Each of the six scripts as the tests write them, behind the byte that picks its place.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    namespace hood_ui = wrn::test::hood_ui;
    const std::string scripts[] = {hood_ui::rootScript(), hood_ui::familiesBinScript(), hood_ui::lotsBinScript(),
                                   hood_ui::slotScript(), hood_ui::cardScript(),        hood_ui::optionsBoxScript()};
    const char* names[] = {"root", "families_bin", "lots_bin", "slot", "card", "options_box"};
    for (std::size_t k = 0; k < 6; ++k)
        seeds.add(std::string(names[k]) + ".bin", std::string(1, static_cast<char>(k)) + scripts[k]);
}
