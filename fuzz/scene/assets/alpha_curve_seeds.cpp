/*
 * Writes short settings texts that try the separators, key spelling, number forms and point order
 * of the curve line.
 */
#include "seed_sink.h"

#include <string>

// Terrain settings lines: curves that read, and each way a line fails to.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    // Commas, spaces and tabs mix between the numbers, which pair up as 0 10, 1 200 and 2 255.
    seeds.add("mixed_breaks.ini", "[Water]\r\nAlphaVsDepthCurve \t= 0, 10 ,1 ,\t200  2,255\r\n");
    seeds.add("one_point.ini", "AlphaVsDepthCurve=0 0");
    seeds.add("padded.ini", " \t AlphaVsDepthCurve = 1.5 2e1 \t\r\n");
    seeds.add("other_key.ini", "AlphaVsDepthCurveX = 0 0\nalphavsdepthcurve=0 0\nAlphaVsDepthCurve 0 0\n");
    seeds.add("odd_count.ini", "AlphaVsDepthCurve = 0 1 2\nAlphaVsDepthCurve = 0 1\n");
    seeds.add("trailing_letters.ini", "AlphaVsDepthCurve = 0 1x\n");
    seeds.add("infinite.ini", "AlphaVsDepthCurve = 0 inf\n");
    seeds.add("falling_depth.ini", "AlphaVsDepthCurve = 1 0, 0.5 5\n");
    seeds.add("equal_depths.ini", "AlphaVsDepthCurve = 0 0 1 100 1 50 2 60\n");
    std::string many = "AlphaVsDepthCurve =";
    // The numbers 0 to 129 make 65 pairs, one more than a curve may hold.
    for (int i = 0; i < 130; ++i)
        many += " " + std::to_string(i);
    seeds.add("too_many.ini", many);
}
