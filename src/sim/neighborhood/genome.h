#pragma once

#include <cstdint>
#include <map>
#include <string>

// A Zora's genome: pairs of alleles by gene number, 0 to 15. Gene 1 is the hair colour, 2 the skin tones passed
// on, 3 the eye colour, 5 the face regions taken from the parents (a text of names, each followed by a comma)
// and 6 the skin tone shown; the others are carried as plain texts.
namespace wrn::sim {

struct Gene {
    std::string dominant;
    std::string recessive;
    bool operator==(const Gene&) const = default;
};

using Genome = std::map<std::uint32_t, Gene>;

inline constexpr std::uint32_t kLastGene = 15;
inline constexpr std::uint32_t kRecessiveKeyBase = 0x10000000; // a DNA key of this plus n holds gene n's recessive

// From a DNA record's properties: the key n (0 to 15) is gene n's dominant allele, kRecessiveKeyBase + n its
// recessive one. A key counts when strtoul reads it whole, so leading spaces and a plus sign are taken; any other
// key is passed over.
Genome genomeFromProperties(const std::map<std::string, std::string>& properties);

} // namespace wrn::sim
