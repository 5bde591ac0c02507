/*
 * Each query starts from the object's hand group: designModels reads the members' model names,
 * designSubsetsOf turns them into subsets through designCache, and designStrips builds the strips
 * and looks for the colours the members wear. The group's colours live in keptColours, which
 * designKeep fills and designRestore reads, so designKeep has to run before a preview changes
 * anything.
 */
#include "app/live_lot/lot_life.h"
#include "app/tools/design_names.h"

#include <algorithm>

// What the Design tool asks of the live lot: whether an object can be designed, its models' recolourable subsets
// (at most two), the swatch strips with the worn swatch marked, and the group's colours kept and put back around
// the dialog's previews.
namespace app {

namespace {

constexpr std::size_t kMostSubsets = 2;
constexpr std::string_view kCresEnding = "_cres";

// Only A to Z change; other bytes pass through, whatever the locale.
char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

std::string bareName(std::string_view name) {
    std::string bare(name);
    std::transform(bare.begin(), bare.end(), bare.begin(), lowered);
    // The name is lowered first, so an ending in capitals is found too: "Chair_CRES" becomes
    // "chair". A name that is nothing but the ending becomes empty.
    if (bare.size() >= kCresEnding.size() && bare.ends_with(kCresEnding)) bare.resize(bare.size() - kCresEnding.size());
    return bare;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a holds.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowered(x) == lowered(y); });
}

bool LotLife::designable(std::uint32_t object) {
    const wrn::sim::SimObject* found = lotObject(object);
    return found && !wrn::sim::isPerson(*found) && !designSubsets(object).empty();
}

// Keeps the order of the hand group, which later decides whose subsets come first. Members that
// are gone or have no model name are left out, and equal names aren't merged.
std::vector<LotLife::DesignModel> LotLife::designModels(std::uint32_t object) const {
    std::vector<DesignModel> models;
    for (const std::int16_t id : handGroup(object)) {
        const wrn::sim::SimObject* member = simulation->world().find(id);
        if (!member) continue;
        std::optional<std::string> model = modelNameOf(*member);
        if (model && !model->empty()) models.push_back({std::move(*model), member->group});
    }
    return models;
}

// Collects subsets in the order of the models. When two models offer the same subset name,
// ignoring case, the first one keeps it and supplies the materials model.
std::vector<wrn::content::DesignSubset> LotLife::designSubsetsOf(std::span<const std::string> models,
                                                                 std::uint32_t guid) {
    std::vector<wrn::content::DesignSubset> subsets;
    for (const std::string& model : models) {
        const std::string key = bareName(model);
        auto cached = designCache.find(key);
        // An empty result is cached as well, so a model without subsets is looked up only once.
        if (cached == designCache.end()) cached = designCache.emplace(key, designSubsetSource(key)).first;
        for (const wrn::scene::Assets::DesignSubset& subset : cached->second) {
            // Leaves only the inner loop; the remaining models still get their cache entries but
            // add nothing.
            if (subsets.size() >= kMostSubsets) break;
            const bool taken = std::any_of(subsets.begin(), subsets.end(), [&](const wrn::content::DesignSubset& had) {
                return sameIgnoringCase(had.subset, subset.name);
            });
            if (!taken) subsets.push_back({subset.name, subset.materialsModel, model, guid});
        }
    }
    return subsets;
}

// An object without a hand sale still gets its subsets, with 0 as the guid.
std::vector<wrn::content::DesignSubset> LotLife::designSubsets(std::uint32_t object) {
    std::vector<std::string> models;
    for (DesignModel& entry : designModels(object))
        models.push_back(std::move(entry.model));
    const std::optional<HandSale> sale = handSale(object);
    return designSubsetsOf(models, sale ? sale->guid : 0);
}

// A strip keeps the selection recolourStrips gave it unless a member wears a colour found in the
// catalog. If several members or choices match, the last match wins.
std::vector<wrn::content::RecolourStrip> LotLife::designStrips(std::uint32_t object) {
    const wrn::content::RecolourCatalog& catalog = simulation->recolours();
    std::vector<wrn::content::RecolourStrip> strips = wrn::content::recolourStrips(catalog, designSubsets(object));
    const std::vector<std::int16_t> group = handGroup(object);
    for (wrn::content::RecolourStrip& strip : strips)
        for (const std::int16_t id : group) {
            const wrn::sim::SimObject* member = simulation->world().find(id);
            if (!member) continue;
            for (const wrn::sim::ChosenRecolour& worn : member->chosenRecolours) {
                if (!sameIgnoringCase(worn.subset, strip.subset)) continue;
                const wrn::content::RecolourMaterial* material = catalog.find(worn.model, worn.subset, worn.material);
                if (!material) continue;
                for (std::size_t k = 0; k < strip.choices.size(); ++k)
                    if (sameIgnoringCase(strip.choices[k].family, material->family)) strip.selected = k;
            }
        }
    return strips;
}

void LotLife::designKeep(std::uint32_t object) {
    // Only one group is remembered at a time; keeping another object's colours drops the earlier
    // ones.
    keptColours.clear();
    for (const std::int16_t id : handGroup(object)) {
        const wrn::sim::SimObject* member = simulation->world().find(id);
        if (!member) continue;
        keptColours.push_back({member->id, member->materialChanges, member->chosenRecolours, member->materialNames,
                               member->savedMaterialNames});
    }
}

// Members are found again by id, since one may have left the lot in the meantime. The list isn't
// cleared, so the same colours can be put back after each of several previews.
void LotLife::designRestore() {
    for (const KeptColours& kept : keptColours) {
        wrn::sim::SimObject* member = simulation->world().find(kept.object);
        if (!member) continue;
        member->materialChanges = kept.materialChanges;
        member->chosenRecolours = kept.chosenRecolours;
        member->materialNames = kept.materialNames;
        member->savedMaterialNames = kept.savedMaterialNames;
        // The version is raised, not restored, because the colours have changed once more since
        // the preview.
        ++member->materialVersion;
    }
}

} // namespace app
