/*
 * Appends a description and a DNA record to the neighborhood image for the ids in
 * world.addedNeighbors, then merges the ids of the new DNA records into the DNA index. The two
 * public passes walk the same id list on their own and skip an id that has no neighbor entry or
 * whose key is already in the image, so a repeated run appends nothing twice. The index is touched
 * last and gets only ids whose record was really appended.
 */
#include "sim/saving/neighborhood/new_neighbors.h"

#include "formats/lot/lot_counters.h"
#include "formats/nhood/sdsc.h"
#include "sim/saving/neighborhood/neighborhood_resources.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace wrn::sim::hoodsave {
namespace {

// The order in which the game writes the genes it gives a meaning.
constexpr std::array<std::uint32_t, 5> kOrder = {6, 2, 1, 3, 5};
// Genetics carries these as plain texts and hands them on to a newborn; dropping them would lose the child's
// genes on reload, so they follow the five.
constexpr std::array<std::uint32_t, 8> kPlainGenes = {7, 8, 9, 10, 12, 13, 14, 15};

// The id passes through 16 unsigned bits, so a negative one isn't sign-extended: -2 becomes
// instance 0xFFFE, not 0xFFFFFFFE.
dbpf::ResourceKey newKey(std::uint32_t type, std::int16_t id) {
    return {type, kNewRecordGroup, static_cast<std::uint16_t>(id), 0};
}

// Scans the whole image and compares full keys, so a record of the same type and id in another
// group doesn't count as held.
bool holdsKey(const dbpf::PackageImage& image, const dbpf::ResourceKey& key) {
    return std::any_of(image.resources.begin(), image.resources.end(),
                       [&](const dbpf::StoredResource& resource) { return resource.key == key; });
}

// Without live person data the record keeps the values it was constructed with; with it, the copy
// stops at the shorter of the two arrays.
sdsc::Record descriptionOf(std::int16_t id, const SavedNeighbor& neighbor, const World& world) {
    sdsc::Record record;
    const std::vector<std::int16_t>* data = world.livePersonData(id);
    for (std::size_t i = 0; data && i < record.personData.size() && i < data->size(); ++i)
        record.personData[i] = (*data)[i];
    record.neighborId = id;
    record.zoraId = neighbor.guid;
    return record;
}

propset::Property allele(std::uint32_t key, const std::string& text) {
    propset::Property property;
    property.type = propset::AnyString;
    property.key = std::to_string(key);
    property.text = text;
    return property;
}

// An empty allele is still written, so a gene always takes two properties.
void addGene(std::vector<propset::Property>& properties, std::uint32_t n, const Gene& gene) {
    properties.push_back(allele(n, gene.dominant));
    properties.push_back(allele(kRecessiveKeyBase + n, gene.recessive));
}

void enterInIndex(dbpf::PackageImage& image, const std::vector<std::uint32_t>& added) {
    auto index = std::find_if(image.resources.begin(), image.resources.end(),
                              [](const dbpf::StoredResource& r) { return r.key.type == lotrecords::kDnaIndexType; });
    if (index == image.resources.end()) return;
    std::optional<std::vector<std::uint32_t>> listed = lotrecords::readDnaIndex(bodyOf(*index));
    if (!listed) return;
    // The search relies on an ascending list and keeps it so: adding 5 and 9 to {3, 9} gives {3,
    // 5, 9}.
    for (std::uint32_t id : added) {
        auto at = std::lower_bound(listed->begin(), listed->end(), id);
        if (at == listed->end() || *at != id) listed->insert(at, id);
    }
    *index = dbpf::storeResource(index->key, lotrecords::writeDnaIndex(*listed));
}

} // namespace

unsigned addNewDescriptions(dbpf::PackageImage& image, const World& world) {
    if (world.addedNeighbors.empty() || !world.neighborhood) return 0;
    unsigned added = 0;
    for (std::int16_t id : world.addedNeighbors) {
        const SavedNeighbor* neighbor = world.neighbor(id);
        const dbpf::ResourceKey key = newKey(sdsc::kResourceType, id);
        // The check runs against the growing image, so an id listed twice is appended once.
        if (!neighbor || holdsKey(image, key)) continue;
        append(image, key, sdsc::writeRecord(descriptionOf(id, *neighbor, world)));
        ++added;
    }
    return added;
}

unsigned addNewDna(dbpf::PackageImage& image, const World& world) {
    if (world.addedNeighbors.empty() || !world.neighborhood) return 0;
    std::vector<std::uint32_t> added;
    for (std::int16_t id : world.addedNeighbors) {
        const SavedNeighbor* neighbor = world.neighbor(id);
        const dbpf::ResourceKey key = newKey(kDnaType, id);
        if (!neighbor || neighbor->genes.empty() || holdsKey(image, key)) continue;
        std::optional<std::vector<propset::Property>> properties = dnaProperties(neighbor->genes);
        // A genome that can't be written whole costs the neighbor its DNA record and index entry,
        // not its description.
        if (!properties) continue;
        append(image, key, propset::writeXml(*properties));
        added.push_back(static_cast<std::uint32_t>(id));
    }
    if (!added.empty()) enterInIndex(image, added);
    return static_cast<unsigned>(added.size());
}

std::optional<std::vector<propset::Property>> dnaProperties(const Genome& genome) {
    auto written = [](std::uint32_t n) {
        return std::find(kOrder.begin(), kOrder.end(), n) != kOrder.end() ||
               std::find(kPlainGenes.begin(), kPlainGenes.end(), n) != kPlainGenes.end();
    };
    // Checked before anything is built, so no gene is dropped silently: gene 4 or 11 refuses the
    // whole genome.
    for (const auto& [n, gene] : genome)
        if (!written(n)) return std::nullopt;
    std::vector<propset::Property> properties;
    // Walking the fixed lists instead of the map sets the order: genes 1, 2 and 7 come out as 2,
    // 1, 7.
    for (std::uint32_t n : kOrder)
        if (auto gene = genome.find(n); gene != genome.end()) addGene(properties, n, gene->second);
    for (std::uint32_t n : kPlainGenes)
        if (auto gene = genome.find(n); gene != genome.end()) addGene(properties, n, gene->second);
    return properties;
}

} // namespace wrn::sim::hoodsave
