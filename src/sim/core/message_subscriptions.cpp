/*
 * Keeps a two-level map from message to listening objects, in which subscribe and dropObject hold
 * the total and the inner maps in step.
 */
#include "sim/core/message_subscriptions.h"

#include <iterator>

namespace wrn::sim {

bool MessageSubscriptions::subscribe(std::uint32_t message, std::int16_t object, std::string_view treeName) {
    std::string name(treeName.substr(0, kLongestTreeName));
    auto entry = byMessage.try_emplace(message).first;
    std::map<std::int16_t, std::string>& listeners = entry->second;
    // Renaming comes before the limit check, so an existing listener can change its tree even when
    // the table is full.
    if (auto found = listeners.find(object); found != listeners.end()) {
        found->second = std::move(name);
        return true;
    }
    if (total >= kMostEntries) {
        // try_emplace may have just made this map, and a refusal must not leave it behind empty.
        if (listeners.empty()) byMessage.erase(entry);
        return false;
    }
    listeners.emplace(object, std::move(name));
    ++total;
    return true;
}

void MessageSubscriptions::dropObject(std::int16_t object) {
    for (auto entry = byMessage.begin(); entry != byMessage.end();) {
        total -= entry->second.erase(object);
        entry = entry->second.empty() ? byMessage.erase(entry) : std::next(entry);
    }
}

} // namespace wrn::sim
