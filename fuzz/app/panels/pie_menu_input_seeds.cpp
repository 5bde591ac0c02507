#include "seed_sink.h"

#include "support/panel_scripts.h"

// The sample's icon captions with a few bad ones, then names that share segments, nest deep, page and repeat.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    std::string menu;
    for (const std::string& caption : wrn::test::panels::pieIconCaptions())
        menu += caption + "\n";
    menu += "kIcon16=0x1\nkIcon3=0x1FFFFFFFF\nkIcon=0x5\n";
    menu += "Play/Chess\nPlay/Cards\nPlay\nA//B\n1/2/3/4/5/6/7/8/9\nSame\nSame\n";
    seeds.add("menu.txt", menu);
    std::string paged;
    for (int k = 0; k < 14; ++k)
        paged += "Entry " + std::to_string(k) + "\n";
    seeds.add("paged.txt", paged);
}
