#include "seed_sink.h"

// A rules text with variables, levels and comments, and captions of each kind.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("rules.sgr", "seti Medium 2\r\noption Lighting\r\n  setting 1\r\n    boolProp shadows off # low\r\n"
                           "  setting $Medium\r\n    uintProp shadows 2\r\nend\r\n");
    seeds.add("radiooption.caption", "radiooption:LightingQuality:int:0:1:2:3");
    seeds.add("radio-bool.caption", "radio:Sound:bool:0:1");
    seeds.add("slider.caption", "slider:Volume:int:0:10:07");
}
