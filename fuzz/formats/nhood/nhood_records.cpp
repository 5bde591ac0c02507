/*
 * Puts the same bytes through each neighborhood reader in turn, so a refusal by one does not keep
 * the next from running. The parse calls refuse by throwing std::runtime_error, which is caught
 * around each one. The record readers are paired with their writers in requireExactWriteBack,
 * which gets the input itself to compare with.
 */
#include "formats/nhood/nhood_lot.h"
#include "formats/nhood/nhood_objects.h"
#include "formats/nhood/nhood_terrain.h"

#include "fuzz_target.h"
#include "write_back.h"

#include <stdexcept>

namespace {

// Swallows only std::runtime_error. An exception of another type leaves the target and ends the
// run, which is how a wrong kind of failure shows.
template <typename Parse> void parseQuietly(Parse parse, std::span<const std::uint8_t> bytes) {
    try {
        parse(bytes);
    } catch (const std::runtime_error&) {
    }
}

} // namespace

// The input as each neighborhood record: the parses must fail only through their errors, and whatever the
// lossless readers keep must write back to the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wrn;
    std::span<const std::uint8_t> bytes = fuzz::bytesOf(data, size);
    try {
        nhood::LotDescription lot = nhood::parseLotDescription(bytes);
        // Room 0 is exempt; the lookup for another listed room must answer the percent of its own
        // entry.
        for (const auto& [room, percent] : lot.roomLights)
            fuzz::require(room == 0 || lot.roomLightPercent(room) == percent, "a listed room answers another light");
    } catch (const std::runtime_error&) {
    }
    parseQuietly(nhood::parseTerrain, bytes);
    parseQuietly(nhood::parseObjects, bytes);
    (void)nhood::parseSavedCamera(bytes);
    fuzz::requireExactWriteBack(bytes, nhood::readLotDescriptionRecord, nhood::writeLotDescriptionRecord,
                                "a lot description does not write back");
    fuzz::requireExactWriteBack(bytes, nhood::readLotInfo, nhood::writeLotInfo, "a lot info does not write back");
    fuzz::requireExactWriteBack(bytes, nhood::readTerrainRecord, nhood::writeTerrainRecord,
                                "a terrain record does not write back");
    fuzz::requireExactWriteBack(bytes, nhood::readObjectsRecord, nhood::writeObjectsRecord,
                                "an objects record does not write back");
    return 0;
}
