/*
 * Works from the object's hand sale and the definitions of the object types: eyedropGuid and
 * otherVersion follow guids stored in definition words, and accept one only if the simulation has
 * a type for it. eyedropColours compares the strips as recolourStrips first gives them with those
 * designStrips marks as worn.
 */
#include "app/live_lot/lot_life.h"
#include "app/tools/hand_words.h"

// What the eyedropper would pick up of an object: the catalog entry to buy and the colours that differ from it.
namespace app {

namespace {

constexpr std::size_t kVersionWord = 21; // and 22: the object's other version
constexpr std::size_t kCatalogWord = 23; // and 24: the catalog entry the object is bought as

// Joins two 16-bit words, the low one first: 0x5678 followed by 0x1234 gives 0x12345678.
std::uint32_t guidAt(const wrn::objd::ObjectDefinition& definition, std::size_t low) {
    return hand::wordOr0(definition, low) | std::uint32_t{hand::wordOr0(definition, low + 1)} << 16;
}

} // namespace

// Falls back to the object's own sale guid when the definition names no catalog entry or names one
// without a type. None is returned only for an object that has no hand sale.
std::optional<std::uint32_t> LotLife::eyedropGuid(std::uint32_t object) const {
    const std::optional<HandSale> sale = handSale(object);
    if (!sale) return std::nullopt;
    wrn::sim::CodeSource& code = simulation->code();
    if (const wrn::sim::ObjectType* type = code.objectType(sale->guid)) {
        const std::uint32_t entry = guidAt(type->definition, kCatalogWord);
        if (entry != 0 && code.objectType(entry)) return entry;
    }
    return sale->guid;
}

std::optional<std::uint32_t> LotLife::otherVersion(std::uint32_t guid) const {
    wrn::sim::CodeSource& code = simulation->code();
    const wrn::sim::ObjectType* type = code.objectType(guid);
    if (!type) return std::nullopt;
    const wrn::objd::ObjectDefinition& definition = type->definition;
    std::uint32_t version = guidAt(definition, kVersionWord);
    // An object without a version of its own leads to its catalog entry instead. An entry that is
    // the object itself is dropped below, so a result is always a different type.
    if (version == 0 && hand::wordOf(definition, kCatalogWord)) version = guidAt(definition, kCatalogWord);
    if (version == 0 || version == guid || !code.objectType(version)) return std::nullopt;
    return version;
}

// Both lists are built from the same subsets, so strips with the same index belong together and
// differ only in the selection.
std::vector<wrn::content::RecolourChoice> LotLife::eyedropColours(std::uint32_t object) {
    const std::vector<wrn::content::RecolourStrip> defaults =
        wrn::content::recolourStrips(simulation->recolours(), designSubsets(object));
    const std::vector<wrn::content::RecolourStrip> worn = designStrips(object);
    std::vector<wrn::content::RecolourChoice> colours;
    for (std::size_t i = 0; i < defaults.size() && i < worn.size(); ++i) {
        const wrn::content::RecolourStrip& strip = worn[i];
        // A selection past the end of the choices stands for no swatch, and it must not be used as
        // an index.
        if (strip.selected == defaults[i].selected || strip.selected >= strip.choices.size()) continue;
        colours.push_back(strip.choices[strip.selected]);
    }
    return colours;
}

} // namespace app
