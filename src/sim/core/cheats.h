#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wrn::sim {

class World;

// The game's named cheat switches ("testingCheatsEnabled", ...), names compared without case.
class CheatProperties {
public:
    // Lower-cases each byte and compares the results as signed bytes; a proper prefix comes first.
    struct NoCase {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };

    // False for a property never set.
    bool get(std::string_view name) const;
    void set(std::string_view name, bool value);

    std::map<std::string, bool, NoCase> values;
};

// The lot a cheat acts on.
struct CheatLot {
    World& world;
    std::span<std::int16_t> globals;
};

struct CheatResult {
    enum Action : std::int32_t {
        kNoAction = 0,
        kExpand = 1, // expand or contract the console's output part
        kClear = 2,  // clear the console's text
        kHide = 3,
    };

    bool handled = false; // the console says "done" or "failed"
    std::vector<std::string> lines;
    std::int32_t action = kNoAction;
};

inline constexpr std::size_t kLongestCheatLine = 4096;

// Runs one line of the cheat console; without a lot the commands that act on one change nothing.
CheatResult runCheat(CheatProperties& properties, CheatLot* lot, std::string_view line);

} // namespace wrn::sim
