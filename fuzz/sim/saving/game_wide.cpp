#include "sim/saving/neighborhood/game_wide_store.h"
#include "sim/saving/neighborhood/neighborhood_records.h"

#include "fuzz_target.h"

#include <optional>
#include <stdexcept>
#include <vector>

// The game-wide inventory read from a manager package; one that reads is put back into the package and reads
// again as the same tokens.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = wrn::fuzz::bytesOf(data, size);
    std::optional<wrn::sim::Inventory> read;
    try {
        read = wrn::sim::gameWideFromPackage(bytes);
    } catch (const std::runtime_error&) {
        return 0;
    }
    if (!read) return 0;
    std::vector<std::uint8_t> written;
    try {
        written = wrn::sim::packageWithGameWide(bytes, *read);
    } catch (const std::runtime_error&) {
        return 0; // a package that reads but can't be written whole, as the writer refuses it
    }
    std::optional<wrn::sim::Inventory> again = wrn::sim::gameWideFromPackage(written);
    wrn::fuzz::require(again.has_value(), "a written game-wide record that doesn't read");
    wrn::fuzz::require(wrn::sim::toSavedTokens(again->countedTokens) == wrn::sim::toSavedTokens(read->countedTokens) &&
                           wrn::sim::toSavedTokens(again->singularTokens) ==
                               wrn::sim::toSavedTokens(read->singularTokens),
                       "a game-wide inventory that reads back otherwise");
    return 0;
}
