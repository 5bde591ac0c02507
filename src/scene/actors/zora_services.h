#pragma once

#include "scene/builder/scene_builder.h"
#include "scene/zora/skin_composites.h"
#include "scene/zora/zora_look.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace wrn::scene {

// What building a Zora's actor takes from the looks, composites and skinned models, which land on their own:
// `buildZora` reaches them only through here, and tests hand it fakes.
struct ZoraServices {
    std::function<int(SceneBuilder&, const std::string& model, const SceneBuilder::Overrides&, const MeshEdit*,
                      const scenegraph::Link*, bool hair)>
        skinnedModel{};
    std::function<CompositeNames(SceneBuilder&, Assets&, const ZoraLook&)> clothesComposites{};
    std::function<std::string(SceneBuilder&, Assets&, const ZoraLook&, const std::string& hairMaterial)>
        hairOverScalp{};
    std::function<std::string(SceneBuilder&, const ZoraLook&, const std::string& faceMaterial)> faceWithOverlays{};
    std::function<bool(const std::string& skinTone)> alienSkin{};
};

// The landed services: the builder's skinned models and the looks' composites, the default skin read from the
// assets' outfit catalog.
const ZoraServices& landedZoraServices();

} // namespace wrn::scene
