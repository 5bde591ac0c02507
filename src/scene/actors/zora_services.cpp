#include "scene/actors/zora_services.h"

#include <stdexcept>

namespace wrn::scene {

namespace {

[[noreturn]] void notLanded(const char* service) {
    throw std::runtime_error(std::string("Zora actors: ") + service + " is not implemented yet");
}

ZoraServices makeLanded() {
    ZoraServices services;
    services.skinnedModel = [](SceneBuilder& builder, const std::string& model,
                               const SceneBuilder::Overrides& overrides, const MeshEdit* edit,
                               const scenegraph::Link* at,
                               bool hair) { return builder.skinnedModel(model, overrides, edit, at, hair); };
    services.clothesComposites = [](SceneBuilder&, Assets&, const ZoraLook&) -> CompositeNames {
        notLanded("clothesComposites");
    };
    services.hairOverScalp = [](SceneBuilder&, Assets&, const ZoraLook&, const std::string&) -> std::string {
        notLanded("hairOverScalp");
    };
    services.faceWithOverlays = [](SceneBuilder&, const ZoraLook&, const std::string&) -> std::string {
        notLanded("faceWithOverlays");
    };
    services.alienSkin = [](const std::string& skinTone) { return alienSkin(skinTone); };
    return services;
}

} // namespace

const ZoraServices& landedZoraServices() {
    static const ZoraServices services = makeLanded();
    return services;
}

} // namespace wrn::scene
