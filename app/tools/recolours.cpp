/*
 * Puts recolour choices on the tiles of a placed object and reads back what they wear.
 * handRecolour goes through the object's group, tests each choice against the tile's model name
 * and design subsets, lets the simulation apply it, and then has wear note it on the tile.
 * handRecolourOf later reads those notes.
 */
#include "app/live_lot/lot_life.h"
#include "app/tools/design_names.h"
#include "app/tools/hand_words.h"

#include "sim/core/recolours.h"

#include <algorithm>

// Recolours worn by placed objects: the Design tool's swatches, bought colours and their undo, applied to every
// tile of a group that the choice fits, in the simulation's own record of each object.
namespace app {

namespace {

// Whether the choice fits one of the model's design subsets: by the subset's materials model, or, for a subset
// without one, by the catalog's materials of the object.
bool fitsSubset(const wrn::content::DesignSubset& subset, const wrn::content::RecolourChoice& choice,
                const wrn::content::RecolourCatalog& catalog) {
    // Names are compared in their bareName form on both sides, so different spellings that reduce
    // to the same form still match.
    if (bareName(subset.subset) != bareName(choice.subset)) return false;
    // A subset that names a materials model is decided by that name alone; the catalog isn't
    // asked.
    if (!subset.materialsModel.empty()) return bareName(subset.materialsModel) == bareName(choice.model);
    for (const wrn::content::RecolourMaterial* material : catalog.materialsOf(subset.guid))
        if (bareName(material->model) == bareName(choice.model) &&
            bareName(material->subset) == bareName(choice.subset) && bareName(material->name) == bareName(choice.name))
            return true;
    return false;
}

// Replaces the earlier choice for the same model and subset, so a tile has at most one for each
// pair, with the latest at the end. Material changes are matched by subset alone. The version
// rises even when the same choice is put on again.
void wear(wrn::sim::SimObject& member, const wrn::content::RecolourChoice& choice) {
    const std::string model = bareName(choice.model);
    std::erase_if(member.chosenRecolours, [&](const wrn::sim::ChosenRecolour& worn) {
        return bareName(worn.model) == model && worn.subset == choice.subset;
    });
    member.chosenRecolours.push_back({choice.model, choice.subset, choice.name});
    std::erase_if(member.materialChanges,
                  [&](const wrn::sim::MaterialChange& change) { return change.subset == choice.subset; });
    member.materialChanges.push_back({choice.subset, choice.name});
    ++member.materialVersion;
}

} // namespace

std::optional<std::string> LotLife::modelNameOf(const wrn::sim::SimObject& member) const {
    // The index is spread over two neighbouring words, low half first: a low word of 2 and a high
    // word of 1 give 65538.
    const std::uint32_t index = hand::wordOr0(member.definition, kModelIndexWord) |
                                std::uint32_t{hand::wordOr0(member.definition, kModelIndexWord + 1)} << 16;
    return simulation->code().string(member.group, kModelNamesTable, index);
}

bool LotLife::recolourFits(const std::string& model, std::uint32_t guid, const wrn::content::RecolourChoice& choice) {
    // A choice made for the tile's own model fits at once, without a look at its subsets.
    if (bareName(model) == bareName(choice.model)) return true;
    const std::string models[] = {model};
    for (const wrn::content::DesignSubset& subset : designSubsetsOf(models, guid))
        if (fitsSubset(subset, choice, simulation->recolours())) return true;
    return false;
}

void LotLife::handRecolour(std::uint32_t object, std::span<const wrn::content::RecolourChoice> choices) {
    const std::optional<HandSale> sale = handSale(object);
    // The guid is taken once from the whole object and serves all its tiles; with no sale it is 0.
    const std::uint32_t guid = sale ? sale->guid : 0;
    for (const std::int16_t id : handGroup(object)) {
        wrn::sim::SimObject* member = simulation->world().find(id);
        if (!member) continue;
        const std::optional<std::string> model = modelNameOf(*member);
        if (!model) continue;
        for (const wrn::content::RecolourChoice& choice : choices) {
            if (!recolourFits(*model, guid, choice)) continue;
            // Only a choice the simulation accepted is noted, and a refused one doesn't stop those
            // after it.
            if (!wrn::sim::applyRecolour(simulation->code(), *member, simulation->recolours(), choice.model,
                                         choice.subset, choice.name))
                continue;
            wear(*member, choice);
        }
    }
}

std::optional<std::pair<wrn::sim::ChosenRecolour, std::uint32_t>> LotLife::handRecolourOf(std::uint32_t object) const {
    for (const std::int16_t id : handGroup(object)) {
        const wrn::sim::SimObject* member = simulation->world().find(id);
        // The front is the oldest choice still worn, because wear appends. The first tile with a
        // choice answers for the group, together with its own group number.
        if (member && !member->chosenRecolours.empty())
            return std::pair{member->chosenRecolours.front(), member->group};
    }
    return std::nullopt;
}

} // namespace app
