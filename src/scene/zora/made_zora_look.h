#pragma once

#include "formats/scenegraph/scenegraph_container.h"
#include "scene/zora/made_look.h"
#include "scene/zora/zora_look.h"

#include <cstdint>

// The worn looks of Zora that have no character file to read: a Zora made on the lot, drawn with its face template,
// its fitted beard or glasses and its face overlays, and the plain body the hair catalog's pictures show.
namespace wrn::scene {

struct Assets;

// The outfit's parts for the category, the skin face when the outfit has none, the face template on every face
// part, the mesh overlays fitted to the made face and the texture overlays as face overlays. Never fails as a
// whole: what can't be read or drawn is a problem of the look.
ZoraLook madeZoraLook(Assets& assets, const OutfitCatalog& catalog, const MadeLook& made, std::uint32_t category);
// A body of the age and gender in the adult skin tone, wearing the hair.
ZoraLook hairPictureLook(Assets& assets, const OutfitCatalog& catalog, std::uint32_t age, std::uint32_t gender,
                         const scenegraph::Link& hair);

} // namespace wrn::scene
