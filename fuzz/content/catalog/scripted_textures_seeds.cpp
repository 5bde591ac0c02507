#include "seed_sink.h"

// Calls of both scripts, one with three words, one with one, and one left open.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("roads.matshad",
              "# road materials\ncreate NHoodRoadMaterial(road_a road_a_txtr extra)\n"
              "create LotSkirtRoadMaterialInstance( skirt_a skirt_txtr )\ncreate NHoodRoadMaterial( lone )\n"
              "create NHoodRoadMaterialX(x y)\ncreate NHoodRoadMaterial(open end\n");
}
