#include "seed_sink.h"

#include <string>

namespace {

std::string props(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<cGZPropertySetString>\n" + body + "</cGZPropertySetString>\n";
}

std::string prop(const char* element, const char* key, const char* value) {
    return std::string("<") + element + " key=\"" + key + "\">" + value + "</" + element + ">\n";
}

} // namespace

// Saved displays: a size in and out of range and past 32 bits, every display key in and out of its accepted set,
// the water read from the older keys, and a user file alone.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    const std::string user = props(prop("AnyUint32", "activeDeviceDisplayMode", "1024x768x32x0"));
    const std::string own = props(prop("AnyBoolean", "fullscreen", "true") + prop("AnyUint32", "frameLimit", "-2") +
                                  prop("AnyUint32", "smoothEdges", "3") + prop("AnyUint32", "ambientOcclusion", "7") +
                                  prop("AnyBoolean", "ambientOcclusionHalfSize", "true") +
                                  prop("AnyUint32", "uiScale", "130") + prop("AnyBoolean", "realisticSea", "true") +
                                  prop("AnyBoolean", "realisticSky", "yes") + prop("AnyUint32", "terrainDetail", "2"));
    seeds.add("both.bin", user + std::string(1, '\0') + own);
    seeds.add("user_only.bin", user);
    const std::string huge = props(prop("AnyUint32", "activeDeviceDisplayMode", "99999999999999999999x100000x32x0"));
    const std::string odd =
        props(prop("AnyUint32", "frameLimit", "60x") + prop("AnyUint32", "uiScale", "-100") +
              prop("AnyBoolean", "realisticWater", "false") + prop("AnyBoolean", "realisticPonds", "true"));
    seeds.add("out_of_range.bin", huge + std::string(1, '\0') + odd);
}
