/*
 * Carries an object's current look into a record's part: material changes onto the model's
 * material entry, and drawn blend weights onto its morphs. Names are matched without regard to
 * case throughout. The cut-outs a part wears are read before any change is applied, because
 * applying one removes the pair they are read from.
 */
#include "sim/saving/scene_records/scene_materials.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wrn::sim::lot_save_detail {
namespace {

constexpr std::string_view kCutout = "-cutout-";

// std::tolower is undefined for negative values other than EOF, so a plain char must pass through
// unsigned char first.
char lowered(char byte) { return static_cast<char>(std::tolower(static_cast<unsigned char>(byte))); }

std::string lowerCased(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), lowered);
    return lower;
}

// A part that wears a cut-out material, and what follows the first "-cutout-" of that material.
struct Cutout {
    std::string subset;
    std::string suffix;
};

std::vector<Cutout> cutoutsOf(const cobject::ObjectPart& part) {
    std::vector<Cutout> cutouts;
    for (const cobject::NodeMaterials& entry : part.materials) {
        for (const auto& [material, subset] : entry.pairs) {
            // Lowering works byte by byte and keeps the length, so a position found in the lowered
            // copy fits the original. "wall-Cutout-round" yields the suffix "round" in its
            // original case.
            std::size_t at = lowerCased(material).find(kCutout);
            if (at != std::string::npos) cutouts.push_back({subset, material.substr(at + kCutout.size())});
        }
    }
    return cutouts;
}

// The material with its own cut-out, if any, replaced by the one the part wore.
std::string withCutout(const std::string& material, const std::vector<Cutout>& cutouts, std::string_view subset) {
    auto worn = std::find_if(cutouts.begin(), cutouts.end(),
                             [&](const Cutout& cutout) { return sameIgnoringCase(cutout.subset, subset); });
    if (worn == cutouts.end()) return material;
    // Without a cut-out of its own the position is npos and the whole name is kept. With worn
    // suffix "round", both "brick" and "brick-cutout-square" become "brick-cutout-round".
    std::size_t own = lowerCased(material).find(kCutout);
    return material.substr(0, own) + std::string(kCutout) + worn->suffix;
}

// Gives an index instead of a pointer, since adding an entry may move the vector's storage.
std::optional<std::size_t> modelEntryOf(const cobject::ObjectPart& part) {
    for (std::size_t i = 0; i < part.materials.size(); ++i)
        if (sameIgnoringCase(part.materials[i].node, part.name)) return i;
    return std::nullopt;
}

} // namespace

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    // Passing both ends makes texts of different length unequal, so a mere prefix doesn't match.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char left, char right) { return lowered(left) == lowered(right); });
}

void putScriptMaterials(cobject::ObjectPart& part, const SimObject& object) {
    const std::vector<Cutout> cutouts = cutoutsOf(part);
    std::optional<std::size_t> entry = modelEntryOf(part);
    for (const MaterialChange& change : object.materialChanges) {
        if (change.subset.empty() || change.material.empty()) continue;
        std::string material = withCutout(change.material, cutouts, change.subset);
        // The entry is created only for the first usable change, so an object without changes
        // gains no empty one.
        if (!entry) {
            part.materials.push_back({part.name, kModelMaterialsValue, {}});
            entry = part.materials.size() - 1;
        }
        auto& pairs = part.materials[*entry].pairs;
        // Every pair for the subset goes before the new one is added. Later changes to a subset
        // therefore win, and running this twice doesn't pile up duplicates.
        std::erase_if(pairs, [&](const auto& pair) { return sameIgnoringCase(pair.second, change.subset); });
        pairs.emplace_back(std::move(material), change.subset);
    }
}

void putDrawnMorphs(cobject::ObjectPart& part, std::int16_t id, const TypeOwners& owners) {
    if (!owners.drawnMorphs) return;
    std::optional<std::vector<cobject::NamedWeight>> drawn = owners.drawnMorphs(id);
    if (!drawn) return;
    // A part without morphs takes the drawn list whole. Otherwise the recorded list keeps its
    // entries and order: matches on both names get the new weight, unmatched ones keep theirs, and
    // drawn weights the record doesn't name are dropped.
    if (part.morphs.empty()) {
        part.morphs = std::move(*drawn);
        return;
    }
    for (cobject::NamedWeight& morph : part.morphs) {
        auto match = std::find_if(drawn->begin(), drawn->end(), [&](const cobject::NamedWeight& weight) {
            return sameIgnoringCase(weight.name, morph.name) && sameIgnoringCase(weight.secondName, morph.secondName);
        });
        if (match != drawn->end()) morph.weight = match->weight;
    }
}

} // namespace wrn::sim::lot_save_detail
