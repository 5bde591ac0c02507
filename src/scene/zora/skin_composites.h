#pragma once

#include "formats/code/propset.h"
#include "formats/scenegraph/scenegraph_light.h"
#include "scene/zora/outfit_catalog.h"
#include "scene/zora/zora_look.h"
#include "sim/saving/characters/face_overlays.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The materials remade per Zora so that its own skin shows: skin-shader clothing composited over the skin and body
// overlays (its alpha marking visible skin), the face under its worn overlays, and hair over the scalp's skin.
// Names are made of the layer materials alone, so Zora wearing the same share one builder material.
namespace wrn::scene {

struct Assets;
struct SceneBuilder;

// (part index in the look, override index in the part) -> the composite material replacing that override's.
using CompositeNames = std::map<std::pair<std::size_t, std::size_t>, std::string>;
using DefaultSkin = std::function<std::vector<scenegraph::MaterialOverride>()>;

// Composites of the tops and bottoms together, then of the bodies. `defaultSkin`, when it holds a callable, gives
// the skin for subsets the look's skin doesn't cover; else `defaultSkinSet` of the assets' outfit catalog does.
// Either is asked at most once a call.
CompositeNames clothesComposites(SceneBuilder& builder, Assets& assets, const ZoraLook& look,
                                 const DefaultSkin& defaultSkin = {});
// The material for a face override: the face under the look's face overlays, or the face material itself.
std::string faceWithOverlays(SceneBuilder& builder, const ZoraLook& look, const std::string& faceMaterial);
// The material for a hair subset: the hair over the scalp's skin (and the hair overlay), or the hair itself.
std::string hairOverScalp(SceneBuilder& builder, Assets& assets, const ZoraLook& look, const std::string& hairMaterial);

// The layer one overlay part gives through its material; an empty one when it names none that can be read. A
// reference list that can't be read throws to the caller.
sim::FaceOverlays::Layer overlayLayer(Assets& assets, const scenegraph::Link& key, const propset::Map& values);

// The texture overlays named (by GUID) that fit the age, gender and species: one per bin, the later name of a bin
// in the earlier's place, then ascending by layer, bottom first; those without a texture are left out.
std::vector<sim::FaceOverlays::Layer> faceOverlayLayers(Assets& assets, const OutfitCatalog& catalog, unsigned age,
                                                        unsigned gender, unsigned species,
                                                        const std::vector<std::string>& names);
std::vector<std::string> faceOverlayTextures(Assets& assets, const OutfitCatalog& catalog, unsigned age,
                                             unsigned gender, unsigned species, const std::vector<std::string>& names);

} // namespace wrn::scene
