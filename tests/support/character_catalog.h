#pragma once

#include "support/rcol_builder.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Catalog resources of the Zora' faces as the character-file builders take them: base face nodes and meshes, face
// and overlay materials, skeleton models and overlay meshes, each small and sound.
namespace wrn::test {

// One geometry node named `name` with a data list, linked to the given resources.
Bytes catalogFaceNode(std::string_view name, const std::vector<LinkSpec>& links);
// A face mesh of `vertices` vertices (positions counting up from `first`, normals) drawn by one face group, with the
// morphs given.
Bytes catalogFaceMesh(std::string_view name, std::size_t vertices, float first,
                      const std::vector<std::pair<std::string, std::string>>& morphs);
// A mesh of `vertices` positions in one element, with the morphs given.
Bytes catalogOverlayMesh(std::string_view name, std::size_t vertices,
                         const std::vector<std::pair<std::string, std::string>>& morphs);
// A material with a base texture, as the catalog's base face and overlay materials are.
Bytes catalogMaterial(std::string_view name);
// A named root over the top joint "root_trans", whose child is the head's IK control.
Bytes catalogSkeleton(std::string_view name);

} // namespace wrn::test
