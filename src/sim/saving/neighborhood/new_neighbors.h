#pragma once

#include "formats/code/propset.h"
#include "formats/package/package_image.h"
#include "sim/core/world.h"
#include "sim/neighborhood/genome.h"

#include <optional>
#include <vector>

// The Zora made or born on the lot this run, written into the neighborhood package: a description and a DNA
// record each, at the end of the image, and the DNA index brought up to date.
namespace wrn::sim::hoodsave {

inline constexpr std::uint32_t kNewRecordGroup = 0xFFFFFFFF;
inline constexpr std::uint32_t kDnaType = 0xEBFEE33F;

// Returns how many descriptions it appended; one whose exact key the image holds is left alone.
unsigned addNewDescriptions(dbpf::PackageImage& image, const World& world);

// Returns how many DNA records it appended. An index that is missing or doesn't read stays as it was, the records
// added all the same.
unsigned addNewDna(dbpf::PackageImage& image, const World& world);

// Genes 6, 2, 1, 3 and 5 in that order, then the plain genes that genetics passes on (7 to 10 and 12 to 15) in
// ascending order, each as its dominant then its recessive allele. Nothing for a genome holding any other gene.
std::optional<std::vector<propset::Property>> dnaProperties(const Genome& genome);

} // namespace wrn::sim::hoodsave
