/*
 * Turns outcomes and failed runs into text, and throws the Stop that Vm::execute turns into a
 * RunResult.
 */
#include "sim/vm/run_result.h"

#include <array>
#include <cstdio>
#include <string>
#include <utility>

namespace wrn::sim {

const char* outcomeName(Outcome outcome) {
    // The order must follow the numbers of the enumeration: "step limit" stands at 4.
    static constexpr std::array<const char*, 9> kNames = {
        "returned true", "returned false", "error",    "unsupported",    "step limit",
        "depth limit",   "missing code",   "sleeping", "me was removed",
    };
    // As unsigned, a negative outcome becomes a huge index, so one comparison covers both ends.
    auto index = static_cast<std::uint32_t>(outcome);
    return index < kNames.size() ? kNames[index] : "?";
}

namespace vm_detail {

void stop(Outcome outcome, std::string message, std::string detail) {
    throw Stop{outcome, std::move(message), std::move(detail)};
}

std::string hex(std::uint32_t value, int digits) {
    std::array<char, 16> text{};
    // The digit count is a minimum width: 300 with two digits gives 0x12C.
    std::snprintf(text.data(), text.size(), "0x%0*X", digits, value);
    return text.data();
}

std::string failureNote(const RunResult& result, const std::string& waited) {
    std::string note = result.outcome == Outcome::sleeping ? waited : result.message + " " + result.detail;
    return note + " in " + hex(result.group, 8) + " " + hex(result.tree, 4) + " at " + std::to_string(result.node);
}

} // namespace vm_detail

} // namespace wrn::sim
