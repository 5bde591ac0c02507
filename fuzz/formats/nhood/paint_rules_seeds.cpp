/*
 * Supplies one rules file that varies its notation as well as its sections.
 */
#include "seed_sink.h"

// A small rules text with every section kind.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    // The text mixes a comment line, decimal fractions, a hexadecimal number (0x10) and both line
    // endings: the row for 0 ends in \r\n, the others in \n.
    seeds.add("rules.ini",
              std::string_view("; terrain paints\n"
                               "[NHoodTerrainTunables]\nMaxBeachAltitude = 4.5\nMaxBeachWidthInCells = 3\n"
                               "HeightRangeForTemperatureDistribution = 400\nMaxRoadProximityValue = 0x10\n"
                               "[NHoodTerrainRenderTunables]\nTextureVariantGridSize = 4\n"
                               "[PaintInfos]\n1 = 0.5, grass, 10, detail, 0, 1, 10, 0\n"
                               "[TerrainTypeInfos]\nTemperate = 12, 3\n"
                               "[PaintMapTable_Temperate]\n0 = 1, 2, 3, 4\r\n31 = 5, 6\n"));
}
