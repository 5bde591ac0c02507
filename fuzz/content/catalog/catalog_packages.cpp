/*
 * Opens the input once as a package and feeds it to the skin, material, fence and neighborhood
 * object readers in that order. Runtime errors are an accepted answer to bad input; any other
 * exception escapes and ends the run. The colours and materials are checked after their readers,
 * while the last two readers only have to finish or throw a runtime error.
 */
#include "content/catalog/fence_catalog.h"
#include "content/catalog/genetics_catalog.h"
#include "content/catalog/nhood_catalog.h"
#include "content/catalog/recolour_catalog.h"

#include "fuzz_target.h"

#include <cmath>
#include <set>
#include <stdexcept>

// The input as a catalog package of each kind in turn; what each catalog keeps must hold its rules.
namespace {

// Families are compared by exact spelling, so two that differ only in case count as two here.
void checkColours(const std::vector<wrn::content::GeneticColour>& colours) {
    std::set<std::string> families;
    for (const auto& colour : colours) {
        wrn::fuzz::require(std::isfinite(colour.genetic), "a colour kept with a value that is not finite");
        wrn::fuzz::require(families.insert(colour.family).second, "a colour family kept twice");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes = wrn::fuzz::bytesOf(data, size);
    try {
        wrn::dbpf::Package package(bytes);
        wrn::content::GeneticsCatalog genetics;
        // The inner try keeps a failing skin reader from ending the run: whatever it added before
        // throwing is still checked below, and the later readers still get the package.
        try {
            wrn::content::addSkinCatalog(genetics, package);
        } catch (const std::runtime_error&) {
        }
        checkColours(genetics.skins);
        checkColours(genetics.hairs);
        checkColours(genetics.eyes);

        wrn::content::RecolourCatalog recolours;
        try {
            wrn::content::addMaterialCatalog(recolours, package);
        } catch (const std::runtime_error&) {
        }
        std::vector<wrn::content::DesignSubset> subsets;
        for (const auto& material : recolours.entries) {
            wrn::fuzz::require(!material.model.empty() && !material.name.empty() && !material.family.empty(),
                               "an incomplete material kept");
            // Each kept material is turned into a subset of its own model and object, so the
            // strips are asked for with subsets the catalog has materials for.
            subsets.push_back({material.subset, material.model, material.model, material.objectGuid});
        }
        for (const auto& strip : wrn::content::recolourStrips(recolours, subsets))
            wrn::fuzz::require(!strip.choices.empty() && strip.selected < strip.choices.size(),
                               "a strip selecting no choice of its own");

        std::set<std::uint32_t> fences;
        // This call has no try of its own, so a runtime error here goes to the outer handler and
        // the neighborhood reader is skipped.
        wrn::content::addFencesWith(fences, package, "isgreenhouse");

        wrn::content::NeighborhoodObjectTypes types;
        wrn::content::addNeighborhoodObjects(types, package);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
