#include "seed_sink.h"

#include <string>

// Answers a service gives, and the odd ones the reading must survive.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("success.json", R"({"status":"success","crashId":"12ab"})");
    seeds.add("crash_id.json", R"({"crash_id": 42})");
    seeds.add("both.json", R"({"crash_id": 1, "crashId": "2"})");
    seeds.add("long.json", R"({"crashId":")" + std::string(40, '9') + "\"}");
    seeds.add("error.json", R"({"status":"error"})");
    seeds.add("cut.json", R"({"status":"succ)");
    seeds.add("no colon.json", R"({"crashId" "5")");
    seeds.add("escaped.json", R"({"status":"su\"ccess","crashId":  ""7"})");
}
