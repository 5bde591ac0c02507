#pragma once

#include "app/live_lot/lot_life.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "support/code_package_builder.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The facts a panel reads of a Zora, put straight into a live lot: object types made at run time, neighbors, people,
// wants, tokens and relationships, and a package of catalog texts and pictures that the lot's index takes in.
namespace wrn::test::zora_facts {

inline constexpr std::uint16_t kMemoryKind = 15;
inline constexpr std::uint16_t kPersonKind = 2;
inline constexpr std::size_t kCatalogTextsWord = 41;

// A type of its own group, naming its catalog texts by `texts`.
const sim::ObjectType& addType(app::LotLife& life, std::uint32_t guid, std::uint32_t group, std::uint16_t kind,
                               std::uint16_t texts);
// A live object of the type, with its person data made (zeros).
sim::SimObject& addObject(app::LotLife& life, std::uint32_t guid);
// A neighbor of the neighborhood, its saved person data `personData`.
void addNeighbor(app::LotLife& life, std::int16_t id, std::uint32_t guid, std::vector<std::int16_t> personData);
// Writes the package and adds it to the live lot's index, and with `assets` to its assets' object index.
void addPackage(app::LotLife& life, const CodePackageBuilder& package, const std::filesystem::path& file,
                bool assets = false);
// Catalog texts of a set, language 1, in order.
void addTexts(CodePackageBuilder& package, std::uint32_t group, std::uint16_t set,
              const std::vector<std::string>& texts);

// An inventory token of that GUID, flags and values.
std::shared_ptr<sim::InventoryToken> token(std::uint32_t guid, std::uint16_t flags, std::vector<std::int16_t> values);
// A memory token: flags 3, `count` values, the first `first`, values 5 and 6 the subject's GUID.
std::shared_ptr<sim::InventoryToken> memoryToken(std::uint32_t guid, std::uint32_t subject, std::int16_t first = 0,
                                                 std::size_t count = 12);

// A plain picture of that size.
std::vector<std::uint8_t> picture(std::uint16_t width, std::uint16_t height);

} // namespace wrn::test::zora_facts
