/*
 * Fills a ZoraServices with the real implementations, each a thin lambda that forwards to the
 * builder or to a free function of the same name. The set is built once and shared by every
 * caller, and serves as the default argument of `buildZora`.
 */
#include "scene/actors/zora_services.h"

namespace wrn::scene {

namespace {

ZoraServices makeLanded() {
    // The members start as empty functions, and calling an empty one throws, so a service added to
    // the struct needs its assignment here too.
    ZoraServices services;
    services.skinnedModel = [](SceneBuilder& builder, const std::string& model,
                               const SceneBuilder::Overrides& overrides, const MeshEdit* edit,
                               const scenegraph::Link* at,
                               bool hair) { return builder.skinnedModel(model, overrides, edit, at, hair); };
    services.clothesComposites = [](SceneBuilder& builder, Assets& assets, const ZoraLook& look) {
        return clothesComposites(builder, assets, look);
    };
    services.hairOverScalp = [](SceneBuilder& builder, Assets& assets, const ZoraLook& look, const std::string& hair) {
        return hairOverScalp(builder, assets, look, hair);
    };
    services.faceWithOverlays = [](SceneBuilder& builder, const ZoraLook& look, const std::string& face) {
        return faceWithOverlays(builder, look, face);
    };
    services.alienSkin = [](const std::string& skinTone) { return alienSkin(skinTone); };
    return services;
}

} // namespace

const ZoraServices& landedZoraServices() {
    // Built on the first call, which the language makes safe across threads; the reference then
    // stays valid until the program ends.
    static const ZoraServices services = makeLanded();
    return services;
}

} // namespace wrn::scene
