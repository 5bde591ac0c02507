#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace wrn::sim {

// Which objects listen to which script message, each with the name of the tree it would run. Nothing delivers
// messages: the subscriptions are kept, saved with the lot and dropped with their objects. No message keeps an
// empty map, and `total` always counts the entries of all of them.
struct MessageSubscriptions {
    static constexpr std::uint64_t kMostEntries = 65536;
    static constexpr std::size_t kLongestTreeName = 255;

    std::map<std::uint32_t, std::map<std::int16_t, std::string>> byMessage;
    std::uint64_t total = 0; // (message, object) entries over all messages

    // Adds the object to the message, or gives it the new tree name when it already listens; the name is cut to
    // 255 characters. Refuses a new entry once there are 65536.
    bool subscribe(std::uint32_t message, std::int16_t object, std::string_view treeName);
    // Takes the object out of every message.
    void dropObject(std::int16_t object);
};

} // namespace wrn::sim
