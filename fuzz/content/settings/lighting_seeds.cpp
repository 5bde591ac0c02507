/*
 * Writes one lighting text whose parts lean on each other: strength is set before the macro and
 * the condition use it, and the macro is defined before the day state creates it.
 */
#include "seed_sink.h"

// A lighting text with every statement, a condition and a macro.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    // Creating lamp with (sun) puts sun in place of x, so the two lights are named sun and sun_b;
    // the braces in &{x}_b mark where the parameter's name ends.
    seeds.add(
        "Lighting.txt",
        "set strength 0.5 # comment\r\nseti morningEvening 1\r\n"
        "define lamp (x)\r\n  light &x (0 0 1) (1 1 1) $strength\r\n  light &{x}_b (0 0 -1) \"(1 1 1)\" 1\r\nenddef\r\n"
        "lightingState day\r\n  create lamp (sun)\r\n  skylight (0.2 0.4 0.6) 2\r\n  portalSaturation 0.75\r\n"
        "  projectiveShadowStrength 1\r\n  transitionTimes 3 4\r\n  environment (1 1 0.5) 0.5\r\n"
        "  lightMap 0x10 -strength 0.5 -tint (1, 0.9, 0.8)\r\n  modifiers lamp 0 1 1 1\r\n"
        "  unlitRoomColor (0.1 0.2 0.3) -threshold 0.25\r\n  diffParam spread (1 2 3)\r\nend\r\n"
        "lightingState night : day\r\nif $strength\r\n  portalSaturation 0.1\r\nelseif 1\r\nelse\r\nendif\r\nend\r\n"
        "lightAttribOverride TableLamp intensity 2\r\nlightAttribOverride TableLamp color (1 0.5 0.25)\r\n"
        "include other.txt\r\nundefine lamp\r\n");
}
