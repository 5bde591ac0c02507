#include "sim/neighborhood/genome.h"

#include <cstdlib>
#include <optional>

namespace wrn::sim {

namespace {

// The key as the game reads it: strtoul in base 10, counting only when a digit was read and nothing follows. A
// key holding a zero byte stops strtoul early and so never counts.
std::optional<unsigned long> keyNumber(const std::string& key) {
    const char* begin = key.c_str();
    char* end = nullptr;
    unsigned long number = std::strtoul(begin, &end, 10);
    if (end == begin || end != begin + key.size()) return std::nullopt;
    return number;
}

} // namespace

Genome genomeFromProperties(const std::map<std::string, std::string>& properties) {
    Genome genome;
    for (const auto& [key, value] : properties) {
        std::optional<unsigned long> number = keyNumber(key);
        if (!number) continue;
        if (*number <= kLastGene)
            genome[static_cast<std::uint32_t>(*number)].dominant = value;
        else if (*number >= kRecessiveKeyBase && *number <= kRecessiveKeyBase + kLastGene)
            genome[static_cast<std::uint32_t>(*number - kRecessiveKeyBase)].recessive = value;
    }
    return genome;
}

} // namespace wrn::sim
