#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace wrn::sim {

struct SimObject;

// Which objects of the lot are tuned to which TV station. The object's behaviour reads attribute 11 for the
// link's state: 1 while tuned, 2 after leaving a station, -1 after leaving one that does not restart its
// broadcast. Station names are lower-cased byte by byte with the C library's tolower.
class TvLinks {
public:
    using Station = std::uint8_t; // not 0: the station does not restart its broadcast

    struct Link {
        std::string station; // lower-cased
        Station value = 0;
    };

    // Whether the game has a station of that lower-cased name; installed by the game when it starts its stations.
    std::function<std::optional<Station>(std::string_view station)> stationFor;
    std::map<std::int16_t, Link> links; // by object id
    std::uint64_t changeCount = 0;      // grows with every change of the links

    // Leaves the object's station first; an unknown station, or "tvstation_none", leaves it untuned.
    void tune(SimObject& object, std::string_view station);
    void leave(SimObject& object);
    // The broadcast has ended: every object tuned to the station leaves it. An id that objectById can't find is
    // simply dropped.
    void end(std::string_view station, const std::function<SimObject*(std::int16_t)>& objectById);
    // The object no longer exists; its attributes are left alone.
    void forget(std::int16_t id);
};

} // namespace wrn::sim
