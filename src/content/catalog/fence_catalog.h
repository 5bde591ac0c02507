#pragma once

#include "content/install/installed_packs.h"
#include "formats/package/dbpf_package.h"

#include <cstdint>
#include <set>
#include <string>

// The fences of the packs' "Catalog"/"Patterns" packages that set a property, such as the greenhouse fences and
// the fences that Zora walk over. Each selection is read once per run: the answer is kept for every later lot.
namespace wrn::content {

inline constexpr std::uint32_t kFenceEntryType = 0x2CB230B8;

// The GUIDs of the catalog fences whose `property` reads as a true number. The first call for a set of catalog
// folders and a property scans them; every later one, from any thread, gets the kept answer.
std::set<std::uint32_t> loadFencesWith(const std::vector<Product>& products, const std::string& property);
std::set<std::uint32_t> loadGreenhouseFences(const std::vector<Product>& products);
std::set<std::uint32_t> loadWalkOverFences(const std::vector<Product>& products);

// Adds the fences of one package that set the property; a fence that can't be read is left out with a warning.
void addFencesWith(std::set<std::uint32_t>& selection, dbpf::Package& package, const std::string& property);

// A catalog value as a number: "true" is 1; hexadecimal after a leading "0x", else decimal, leading digits only.
std::uint64_t fenceNumber(const std::string& text);

} // namespace wrn::content
