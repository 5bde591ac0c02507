/*
 * Writes one tuning text that varies how values are spelled or left out. Icons are hexadecimal and
 * decimal, category 2 has no secondary icon, "perfect" has no score, and four ages have no
 * thresholds. The curve separates its points with a comma or just a space, and writes 5 as 5e0.
 */
#include "seed_sink.h"

// A tuning text with categories, every age's levels and an influence curve.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("tuning.xml",
              "<tuning>\n<categories>\n<category id=\"1\" primaryIcon=\"0x10\" secondaryIcon=\"20\"/>\n"
              "<category id=\"2\" primaryIcon=\"7\"/>\n</categories>\n<levels>\n"
              "<age name=\"Adult\"><threshold name=\"severe failure\" score=\"-100\"/>"
              "<threshold name=\"neutral\" score=\"0\"/><threshold name=\"bronze\" score=\"100\"/>"
              "<threshold name=\"silver\" score=\"200\"/><threshold name=\"gold\" score=\"999999\"/>"
              "<threshold name=\"perfect\"/></age>\n"
              "<age name=\"Baby\"></age><age name=\"Toddler\"></age><age name=\"Child\"></age>"
              "<age name=\"Teen\"></age><age name=\"Elder\"><threshold name=\"other\" score=\"0x20\"/></age>\n"
              "</levels>\n<influenceTuning curve=\"(0;0), (50;2.5) (100;5e0)\"/>\n</tuning>\n");
}
