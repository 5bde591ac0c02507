/*
 * Reads family and identity records from the neighborhood's package and places beacon effects over
 * lots accordingly. Two separate passes over the families feed the beacons: one lists the lots
 * that count as lived in, the other maps each home lot to a second lot number that tells whether
 * the family is at home. Footprints from the scene build are then sorted by effect, and each
 * effect is added once with all its positions. Read errors in the family passes become warnings,
 * so beacons are still placed from whatever was gathered.
 */
#include "app/neighborhood/neighborhood_build.h"

#include "content/nhood/neighborhood_folders.h"
#include "diag/log.h"
#include "formats/nhood/fami.h"
#include "formats/package/dbpf_package.h"

#include <map>

// What the neighborhood's package says about who lives where: the families' lots, the beacons over them, and the
// neighborhood's identity.
namespace app {

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kFirstSpecialFamily = 0x7FE0; // families from here on live nowhere that counts
// Each pair holds the effect for a family at home, then the one for a family that is away.
constexpr const char* kBeacon = "fxNeighborhoodBeacon";
constexpr const char* kBeaconAway = "EP3_NhoodBeaconNoGlow";
constexpr const char* kApartment = "EP8_NhoodApartment";
constexpr const char* kApartmentAway = "EP8_NhoodApartmentNoGlow";

// The signed comparison rules out 0 and also numbers with the top bit set: 0xFFFFFFFF becomes -1
// and counts as no lot.
bool livesOnALot(const wrn::fami::Family& family) { return static_cast<std::int32_t>(family.currentLot) > 0; }

// From each home lot to the first family's other lot field; as far as it got when the families can't be read.
std::map<std::uint32_t, std::uint32_t> familyLots(const fs::path& folder) {
    std::map<std::uint32_t, std::uint32_t> lots;
    try {
        // Opened inside the try, so a package that can't be opened ends in the same warning as a
        // bad record.
        wrn::dbpf::Package package(wrn::content::neighborhoodPackage(folder));
        for (const wrn::dbpf::IndexEntry& entry : package.entries) {
            if (entry.key.type != wrn::fami::kResourceType) continue;
            const wrn::fami::Family family = wrn::fami::parse(package.read(entry));
            // emplace keeps the first entry for a lot. If two families share lot 12, with other
            // lots 12 and then 40, the map holds 12 and the lot counts as at home. Unlike
            // livedInLots, this pass doesn't filter by instance or by members.
            if (livesOnALot(family)) lots.emplace(family.currentLot, family.vacationLot);
        }
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("neighborhood: the families can't be read, apartment icons show as empty and "
                                  "beacons as at home: ") +
                      error.what());
    }
    return lots;
}

// At home means that both lot numbers match: 7 mapped to 7 is at home, 7 mapped to 30 is away. A
// lot missing from the map counts as at home, so a failed read leaves ordinary beacons glowing.
bool atHome(const std::map<std::uint32_t, std::uint32_t>& lots, std::uint32_t lot) {
    const auto found = lots.find(lot);
    return found == lots.end() || found->second == lot;
}

// Whether some unit's family is at home in it; the units hold lot numbers as their values' bits.
bool someUnitAtHome(const std::map<std::uint32_t, std::uint32_t>& lots, const std::vector<float>& units) {
    for (const float value : units) {
        // The bits are reinterpreted, not the value converted: a float with the bits 0x0000002A
        // means lot 42, while a numeric conversion would give 0.
        const auto unit = std::bit_cast<std::uint32_t>(value);
        const auto found = lots.find(unit);
        // A unit without a family is not at home, the opposite of atHome's default, so an
        // apartment with no known families doesn't glow.
        if (found != lots.end() && found->second == unit) return true;
    }
    return false;
}

} // namespace

void addBeacons(wrn::scene::SceneBuilder& builder, wrn::content::EffectsFiles& effects, const fs::path& folder,
                const wrn::scene::NeighborhoodSceneStats& stats, wrn::scene::NeighborhoodBeacons& beacons) {
    const std::vector<std::uint32_t> livedIn = livedInLots(folder);
    const std::map<std::uint32_t, std::uint32_t> lots = familyLots(folder);
    std::map<std::string, std::vector<std::array<float, 3>>> points;
    for (const wrn::scene::LotFootprint& footprint : stats.lotFootprints) {
        if (!footprint.hasImposter) continue;
        // Having sub-lot values is what marks an apartment building. It gets an icon even when
        // nobody lives there, whereas an ordinary lot needs an entry in livedIn.
        if (footprint.subLotValues) {
            const bool glows = someUnitAtHome(lots, *footprint.subLotValues);
            points[glows ? kApartment : kApartmentAway].push_back(footprint.effectPoint);
        } else if (std::find(livedIn.begin(), livedIn.end(), footprint.lotId) != livedIn.end()) {
            // Each footprint adds one point here, so duplicates in livedIn don't double a beacon.
            points[atHome(lots, footprint.lotId) ? kBeacon : kBeaconAway].push_back(footprint.effectPoint);
        }
    }
    // Indexing creates an empty list for an effect that no lot asked for, and addLotEffect returns
    // at once for it.
    for (const char* effect : {kBeacon, kBeaconAway, kApartment, kApartmentAway})
        neighborhood_detail::addLotEffect(builder, effects, beacons, effect, points[effect]);
}

std::vector<std::uint32_t> livedInLots(const fs::path& folder) {
    std::vector<std::uint32_t> lots;
    try {
        wrn::dbpf::Package package(wrn::content::neighborhoodPackage(folder));
        for (const wrn::dbpf::IndexEntry& entry : package.entries) {
            // The instance is checked before the record is read, so special families are never
            // parsed; 0x7FDF is the last instance that counts.
            if (entry.key.type != wrn::fami::kResourceType || entry.key.instance >= kFirstSpecialFamily) continue;
            const wrn::fami::Family family = wrn::fami::parse(package.read(entry));
            if (livesOnALot(family) && !family.members.empty()) lots.push_back(family.currentLot);
        }
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("neighborhood: the families can't be read, no lot shows as lived in: ") +
                      error.what());
    }
    return lots;
}

std::optional<std::uint32_t> neighborhoodId(const fs::path& folder) {
    try {
        // A missing record gives none silently, while a read error gives none with a warning.
        const std::optional<wrn::nhoodid::NeighborhoodId> identity = neighborhood_detail::readIdentity(folder);
        if (!identity) return std::nullopt;
        return identity->id;
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("neighborhood: its identity can't be read: ") + error.what());
        return std::nullopt;
    }
}

namespace neighborhood_detail {

std::optional<wrn::nhoodid::NeighborhoodId> readIdentity(const fs::path& folder) {
    wrn::dbpf::Package package(wrn::content::neighborhoodPackage(folder));
    // Stops at the first identity record. Errors pass through to the callers, which decide what to
    // fall back on.
    for (const wrn::dbpf::IndexEntry& entry : package.entries)
        if (entry.key.type == wrn::nhoodid::kResourceType) return wrn::nhoodid::parse(package.read(entry));
    return std::nullopt;
}

void addLotEffect(wrn::scene::SceneBuilder& builder, wrn::content::EffectsFiles& effects,
                  wrn::scene::NeighborhoodBeacons& beacons, const std::string& effect,
                  const std::vector<std::array<float, 3>>& positions) {
    // Checked before the effect is looked up, so an effect that no lot needs causes no warning
    // when it is missing.
    if (positions.empty()) return;
    const wrn::effects::File* file = effects.with(effect);
    if (!file) {
        WRN_WARN_ONCE("neighborhood: no effects file has " + effect + ", lots show none");
        return;
    }
    if (beacons.add(builder, *file, effect, positions) == 0)
        WRN_WARN_ONCE("neighborhood: " + effect + " plays nothing that can be shown yet");
}

} // namespace neighborhood_detail

} // namespace app
