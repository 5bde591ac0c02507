/*
 * Picks the lighting state and skybox that fit a time of day, and loads light-map pictures from
 * the packs. lotLightingState turns a period and the lot's conditions into a wished name, then
 * asks findState for the spelling actually stored, trying the "NoPortals" variant first where
 * portals are off. stateTime goes the other way, from a state's name to a time, which lotSkybox
 * turns into a texture name. Nothing here changes the Lighting it is given.
 */
#include "content/settings/lighting.h"

#include "formats/hash.h"
#include "formats/package/dbpf_package.h"
#include "formats/picture/picture.h"

#include <algorithm>
#include <filesystem>

namespace wrn::content {
namespace {

constexpr std::string_view kNoPortals = "NoPortals";
constexpr std::uint32_t kLightMapType = 0x856DDBAC;
constexpr std::uint32_t kLightMapMaxSide = 16384;

// In use unless the value says otherwise: an absent value, or any text but "0" and "false" in any
// letter case, leaves it on.
bool morningAndEveningInUse(const Lighting& lighting) {
    auto found = lighting.values.find("morningEvening");
    return found == lighting.values.end() || (hash::lowered(found->second) != "false" && found->second != "0");
}

// Overcast beats the season, and vacation kinds count only when seasons are off. A candidate the
// lighting lacks falls back to "day", which is not itself checked here.
std::string dayChoice(const Lighting& lighting, const LightingConditions& conditions) {
    std::string candidate = "day";
    if (conditions.seasons) {
        if (conditions.overcast) {
            candidate = "overcast";
        } else if (conditions.season == 0) {
            candidate = "spring";
        } else if (conditions.season == 2) {
            candidate = "autumn";
        } else if (conditions.season == 3) {
            candidate = "winter";
        }
    } else if (conditions.vacation && conditions.vacationKind == 5) {
        candidate = "spring";
    } else if (conditions.vacation && conditions.vacationKind == 6) {
        candidate = "autumn";
    }
    return findState(lighting, candidate) ? candidate : "day";
}

} // namespace

const Lighting::State* findState(const Lighting& lighting, std::string_view name, std::string* foundName) {
    auto found = lighting.states.find(std::string(name));
    if (found == lighting.states.end()) {
        std::string lowered = hash::lowered(name);
        // With several spellings of one name, the first in the map's order wins. Sizes are
        // compared first, which spares lowering most names.
        found = std::find_if(lighting.states.begin(), lighting.states.end(), [&](const auto& entry) {
            return entry.first.size() == name.size() && hash::lowered(entry.first) == lowered;
        });
    }
    if (found == lighting.states.end()) return nullptr;
    if (foundName) *foundName = found->first;
    return &found->second;
}

StateTime stateTime(std::string_view name) {
    std::string lowered = hash::lowered(name);
    // Cuts the 9-letter suffix if at least one letter stands before it: "nightNoPortals" becomes
    // "night", while a bare "NoPortals" stays whole and counts as day.
    if (lowered.size() >= 10 && lowered.ends_with(hash::lowered(kNoPortals))) lowered.resize(lowered.size() - 9);
    if (lowered == "night" || lowered == "demonight" || lowered == "neighborhoodnight" || lowered == "vacationnight")
        return StateTime::night;
    if (lowered == "morning") return StateTime::morning;
    if (lowered == "evening") return StateTime::evening;
    return StateTime::day;
}

std::string lotSkybox(StateTime time) {
    return time == StateTime::morning || time == StateTime::night ? "skymap-generic-night-envcube"
                                                                  : "skymap-generic-day-highres-envcube";
}

std::string lotLightingState(const Lighting& lighting, std::int32_t period, const LightingConditions& conditions) {
    bool morningEvening = morningAndEveningInUse(lighting);
    std::string name;
    bool dayChosen = false;
    switch (period) {
    case 0:
        name = dayChoice(lighting, conditions), dayChosen = true;
        break;
    case 1:
        if (morningEvening) {
            name = "evening";
        } else {
            // With morning and evening off, the evening looks like the day, so dayChosen also
            // keeps it from becoming "vacationNight" below.
            name = dayChoice(lighting, conditions), dayChosen = true;
        }
        break;
    case 2:
        name = "night";
        break;
    case 3:
        name = morningEvening ? "morning" : "night";
        break;
    default:
        name = "day";
        break;
    }
    // Replaces whatever name didn't come from dayChoice, so a vacation lot has one state for
    // evening, night and morning.
    if (!dayChosen && conditions.vacation) name = "vacationNight";

    std::string stored;
    // Without such a variant, the plain name is tried next.
    if (!conditions.portals && findState(lighting, name + std::string(kNoPortals), &stored)) return stored;
    if (findState(lighting, name, &stored)) return stored;
    return {};
}

std::optional<tga::Pixels> lightingImage(const std::vector<Product>& products, std::uint32_t instance) {
    std::int32_t best = -1;
    std::optional<tga::Pixels> answer;
    for (const Product& product : products) {
        for (const std::filesystem::path& package : product.objectPackages) {
            // Leaves packs that can't beat the best number so far, and also the rest of a pack's
            // packages once one has supplied a picture. The products may therefore come in any
            // order.
            if (product.number <= best) break;
            std::optional<std::filesystem::path> data = lighting_detail::dataFolderOf(package);
            if (!data) continue;
            std::filesystem::path file = *data / "Res" / "Lighting" / "lighting.package";
            if (!std::filesystem::is_regular_file(file)) continue; // throws when the status can't be told
            dbpf::Package pictures(file);
            for (const dbpf::IndexEntry& entry : pictures.entries) {
                if (entry.key.type != kLightMapType || entry.key.instance != instance) continue;
                // A picture that doesn't decode leaves `best` alone, so a pack with a lower number
                // can still answer. Within one package a later match replaces an earlier one.
                if (auto pixels = image::decode(pictures.read(entry), kLightMapMaxSide)) {
                    answer = std::move(pixels);
                    best = product.number;
                }
            }
        }
    }
    return answer;
}

} // namespace wrn::content
