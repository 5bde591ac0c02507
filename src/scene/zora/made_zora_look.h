#pragma once

#include "formats/scenegraph/scenegraph_container.h"
#include "scene/zora/zora_look.h"

#include <cstdint>

// The worn looks of Zora that have no character file to read: the plain body the hair catalog's pictures show.
namespace wrn::scene {

struct Assets;

// A body of the age and gender in the adult skin tone, wearing the hair.
ZoraLook hairPictureLook(Assets& assets, const OutfitCatalog& catalog, std::uint32_t age, std::uint32_t gender,
                         const scenegraph::Link& hair);

} // namespace wrn::scene
