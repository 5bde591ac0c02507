/*
 * Ties the family picture code to the live lot: familyPictureLot wraps LotLife in callbacks, and
 * the two Game methods pass them on with the renderer, the lot's scene and the neighborhood
 * folder. The callbacks hold a reference to the LotLife, so it must outlive them; here they last
 * for one call.
 */
#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/pictures/family_picture.h"

namespace app {

FamilyPictureLot familyPictureLot(LotLife& life) {
    FamilyPictureLot lot;
    lot.household = [&life]() -> std::optional<std::uint32_t> {
        if (!life.simulation) return std::nullopt;
        return life.simulation->world().lotHousehold();
    };
    lot.arrangement = [&life] { return life.familyPicture(); };
    lot.stage = [&life](const std::string& name) { return life.familyPictureStage(name); };
    lot.addZora = [&life](wrn::scene::Scene& scene, std::int16_t neighbor, const wrn::scene::Transform& place) {
        return life.addFamilyPictureZora(scene, neighbor, place);
    };
    lot.removeZora = [&life](wrn::scene::Scene& scene, const wrn::scene::Actor& actor) {
        life.removePictureZora(scene, actor);
    };
    lot.animations = &life.animations;
    return lot;
}

// Both run only from the save, while a lot is played.
std::optional<wrn::tga::Pixels> Game::drawFamilyPicture() {
    if (!lotShown || !lotLife) return std::nullopt;
    FamilyPictureSources sources{renderer, lotScene, familyPictureLot(*lotLife), hoodFolder,
                                 [this] { return shownInstances; }};
    return familyPicture(sources);
}

std::optional<std::pair<std::filesystem::path, std::vector<std::uint8_t>>> Game::familyPictureFile() {
    if (!lotShown || !lotLife) return std::nullopt;
    FamilyPictureSources sources{renderer, lotScene, familyPictureLot(*lotLife), hoodFolder,
                                 [this] { return shownInstances; }};
    // The qualifier is needed, as the bare name would find this member function instead of the
    // free one.
    return app::familyPictureFile(sources);
}

} // namespace app
