#include "support/notification_scripts.h"

#include "seed_sink.h"

#include <string>

// The layouts with and without their optional windows, with a huge maximum width and with shadow constants.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    namespace panels = wrn::test::panels;
    const std::string head("\x7F\x08\x00\x03\x01\x15\x0A\x1C", 8);
    seeds.add("layouts.txt", head + panels::noteLayoutsText());
    seeds.add("bare.txt", head + panels::noteLayoutsText(false));
    seeds.add("huge.txt", std::string("\xFF\x14\x04\x06\x02\x1F\x00\x1F", 8) +
                              panels::noteLayoutsText(true, {"kMaxWidth=2000000000"}, {"kShadowOffsetX=-7"}));
}
