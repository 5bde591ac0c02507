#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wrn::fcns {

// Named numeric tunings, such as the autonomy settings.
struct Tunings {
    struct Value {
        std::string name;
        float value = 0.0f;
    };

    std::string name;
    std::uint32_t version = 0;
    std::vector<Value> values; // file order

    // The first value of exactly that name (case matters); nothing when there is none.
    std::optional<float> find(std::string_view valueName) const;
};

// Throws "FCNS: bad signature" or the byte reader's messages.
Tunings parse(std::span<const std::uint8_t> bytes);

} // namespace wrn::fcns
