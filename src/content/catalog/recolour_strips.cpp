/*
 * Turns the loaded materials into colour strips, one for each requested subset that has any.
 * Candidates are chosen by model or by GUID, narrowed to the subset's name, sorted by instance and
 * then merged so that each family gives one choice. The choices copy their texts, so a finished
 * strip doesn't depend on the catalog's lifetime.
 */
#include "content/catalog/recolour_catalog.h"

#include "paths/path_text.h"

#include <algorithm>

namespace wrn::content {

namespace {

RecolourChoice choiceOf(const RecolourMaterial& material) {
    return {material.model, material.subset, material.name, material.family};
}

// A material without state flags takes the place of a family's choice whose own material has flags (or is gone),
// so the strip shows each family's plain form.
bool replaces(const RecolourCatalog& catalog, const RecolourMaterial& candidate, const RecolourChoice& choice) {
    if (candidate.stateFlags != 0) return false;
    // The choice carries no flags, so they are looked up again by model, subset and name.
    const RecolourMaterial* chosen = catalog.find(choice.model, choice.subset, choice.name);
    return !chosen || chosen->stateFlags != 0;
}

RecolourStrip stripOf(const RecolourCatalog& catalog, std::string subset,
                      std::vector<const RecolourMaterial*> candidates) {
    // Fixes the order of the choices; materials with equal instances keep their catalog order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const RecolourMaterial* a, const RecolourMaterial* b) { return a->instance < b->instance; });
    RecolourStrip strip{std::move(subset), {}, 0};
    for (const RecolourMaterial* material : candidates) {
        auto same = std::find_if(strip.choices.begin(), strip.choices.end(),
                                 [&](const RecolourChoice& choice) { return choice.family == material->family; });
        if (same == strip.choices.end()) {
            strip.choices.push_back(choiceOf(*material));
            // push_back may invalidate iterators, so `same` is taken anew before the position is
            // computed from it below.
            same = strip.choices.end() - 1;
        } else if (replaces(catalog, *material, *same)) {
            *same = choiceOf(*material);
        }
        // Set even when the default material itself did not become the choice, since its family's
        // position is what counts; the last default wins. With families red, blue, blue by
        // instance and the third marked default, the result is 1.
        if (material->isDefault) strip.selected = static_cast<std::size_t>(same - strip.choices.begin());
    }
    return strip;
}

} // namespace

std::vector<RecolourStrip> recolourStrips(const RecolourCatalog& catalog, std::span<const DesignSubset> subsets) {
    std::vector<RecolourStrip> strips;
    for (const DesignSubset& subset : subsets) {
        std::string name = paths::lowerAscii(subset.subset);
        // A materials model takes precedence over the GUID. With neither, GUID 0 brings in the
        // whole catalog, and the subset name alone narrows it.
        std::vector<const RecolourMaterial*> candidates =
            subset.materialsModel.empty() ? catalog.materialsOf(subset.guid) : catalog.materials(subset.materialsModel);
        std::erase_if(candidates,
                      [&](const RecolourMaterial* material) { return paths::lowerAscii(material->subset) != name; });
        // Skipped subsets leave no gap, so strips must be matched to subsets by name and not by
        // position.
        if (candidates.empty()) continue;
        strips.push_back(stripOf(catalog, std::move(name), std::move(candidates)));
    }
    return strips;
}

} // namespace wrn::content
