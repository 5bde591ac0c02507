#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The lot's fence posts.
namespace wrn::fencepostlayer {

constexpr std::uint32_t kClassId = 0xAB4BA572;

struct Post {
    std::int32_t level = 0;
    float x = 0; // tile units
    float y = 0;
    std::uint32_t value = 0; // kept as read
};

std::vector<Post> parse(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> write(const std::vector<Post>& posts);

} // namespace wrn::fencepostlayer
