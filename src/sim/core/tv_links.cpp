/*
 * Ties an object to one station at a time and mirrors that tie into one of its attributes. tune
 * first runs leave, then looks the lowered name up through stationFor and stores the link. end
 * lowers its name the same way, so it matches what tune stored, and releases the watchers through
 * leave or forget.
 */
#include "sim/core/tv_links.h"

#include <cctype>
#include <vector>

#include "sim/core/sim_object.h"

namespace wrn::sim {
namespace {

constexpr std::size_t kLinkState = 11; // the attribute that tells the object's behaviour
constexpr std::int16_t kTuned = 1;
constexpr std::int16_t kLeft = 2;
constexpr std::int16_t kLeftForGood = -1; // left a station that does not restart
constexpr std::string_view kNoStation = "tvstation_none";

std::string lowered(std::string_view name) {
    std::string lower(name);
    for (char& byte : lower)
        byte = static_cast<char>(std::tolower(static_cast<unsigned char>(byte)));
    return lower;
}

void tell(SimObject& object, std::int16_t state) {
    // An attribute list of 11 or fewer entries has no such slot; the link is then kept without the
    // object being told.
    if (object.attributes.size() > kLinkState) object.attributes[kLinkState] = state;
}

} // namespace

void TvLinks::leave(SimObject& object) {
    auto link = links.find(object.id);
    if (link == links.end()) return;
    tell(object, link->second.value != 0 ? kLeftForGood : kLeft);
    links.erase(link);
    ++changeCount;
}

void TvLinks::tune(SimObject& object, std::string_view station) {
    leave(object);
    std::string name = lowered(station);
    if (name == kNoStation || !stationFor) return;
    std::optional<Station> known = stationFor(name);
    if (!known) return;
    tell(object, kTuned);
    links[object.id] = Link{std::move(name), *known};
    ++changeCount;
}

void TvLinks::end(std::string_view station, const std::function<SimObject*(std::int16_t)>& objectById) {
    std::string name = lowered(station);
    std::vector<std::int16_t> watching;
    for (const auto& [id, link] : links)
        if (link.station == name) watching.push_back(id);
    // The ids were collected first because leave and forget erase from links, which would
    // invalidate an iterator on the erased entry.
    for (std::int16_t id : watching) {
        SimObject* object = objectById ? objectById(id) : nullptr;
        if (object)
            leave(*object);
        else
            forget(id);
    }
}

void TvLinks::forget(std::int16_t id) {
    if (links.erase(id) != 0) ++changeCount;
}

} // namespace wrn::sim
