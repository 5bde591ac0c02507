#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "content/catalog/recolour_catalog.h"
#include "content/lot/lot.h"
#include "sim/core/code_source.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"

// Recolours of objects: a material of the recolour catalog rewrites the rows of an object's material table that
// belong to the material's family.
namespace wrn::sim {

// The row of the object's material table that a material of that model and subset takes: a row equal to the model
// name at once, else the last row holding the model's base name, "_" + subset + "_" and the material's state word.
std::optional<std::size_t> recolourRow(std::span<const std::string> rows, const std::string& model,
                                       const std::string& subset, const std::string& material);

// Applies the material's whole family to the object's material names; false, changing nothing, when the catalog
// lacks the material.
bool applyRecolour(CodeSource& code, SimObject& object, const content::RecolourCatalog& catalog,
                   const std::string& model, const std::string& subset, const std::string& material);

// The recolours chosen for the lot's objects, applied in order and each noted among the object's chosen recolours.
void applyChosenRecolours(const content::Lot& lot, CodeSource& code, World& world,
                          const content::RecolourCatalog& catalog);

} // namespace wrn::sim
