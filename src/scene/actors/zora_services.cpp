#include "scene/actors/zora_services.h"

#include <stdexcept>

namespace wrn::scene {

namespace {

[[noreturn]] void notLanded(const char* service) {
    throw std::runtime_error(std::string("Zora actors: ") + service + " is not implemented yet");
}

ZoraServices makeLanded() {
    ZoraServices services;
    services.skinnedModel = [](SceneBuilder&, const std::string&, const SceneBuilder::Overrides&, const MeshEdit*,
                               const scenegraph::Link*, bool) -> int { notLanded("skinnedModel"); };
    services.clothesComposites = [](SceneBuilder&, Assets&, const ZoraLook&) -> CompositeNames {
        notLanded("clothesComposites");
    };
    services.hairOverScalp = [](SceneBuilder&, Assets&, const ZoraLook&, const std::string&) -> std::string {
        notLanded("hairOverScalp");
    };
    services.faceWithOverlays = [](SceneBuilder&, const ZoraLook&, const std::string&) -> std::string {
        notLanded("faceWithOverlays");
    };
    services.alienSkin = [](const std::string&) -> bool { notLanded("alienSkin"); };
    return services;
}

} // namespace

const ZoraServices& landedZoraServices() {
    static const ZoraServices services = makeLanded();
    return services;
}

} // namespace wrn::scene
