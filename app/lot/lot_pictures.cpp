/*
 * Draws small pictures of things put into the live lot's scene just for the shot, and lays a
 * finished picture into the message box frame. A draw takes something added through the service
 * callbacks or by its caller, hands it to the renderer, draws it, takes it out again and gives
 * back the lot's shown flags. Scene and renderer are shared with the lot view, so that cleanup
 * also runs when the drawing itself yields no image. Framing works on pixels alone and touches
 * neither.
 */
#include "app/lot/lot_pictures.h"

#include "content/ui/ui_data.h"
#include "content/ui/ui_pictures.h"
#include "diag/log.h"
#include "scene/model/transform.h"
#include "scene/pictures/portraits.h"

#include <cstddef>
#include <utility>

namespace app {
namespace {

constexpr unsigned kPictureSide = 128;
// The message box's picture frame in the UI data.
constexpr std::uint32_t kFrameGroup = 0x499DB772;
constexpr std::uint32_t kFrameBackground = 0xE9000005;
constexpr std::uint32_t kFrameOver = 0xE9000006;
constexpr std::uint32_t kFrameMask = 0xE9000007;

// Lays `above` onto `picture` with its top-left corner at (left, top); only colour bytes change.
void blendOnto(wrn::tga::Pixels& picture, const wrn::tga::Pixels& above, std::uint32_t left, std::uint32_t top) {
    // Nothing is clipped here: the caller must make sure that left + above.width and top +
    // above.height stay within the picture, or the writes run past its row or buffer.
    for (std::uint32_t y = 0; y < above.height; ++y)
        for (std::uint32_t x = 0; x < above.width; ++x) {
            // Pixels lie row by row, four bytes each: in a picture 10 wide, (2, 1) starts at byte
            // (1 * 10 + 2) * 4 = 48.
            const std::uint8_t* from = &above.rgba[(std::size_t{y} * above.width + x) * 4];
            std::uint8_t* to = &picture.rgba[((std::size_t{top} + y) * picture.width + left + x) * 4];
            // With alpha 128, a byte of 200 over 100 gives (127 * 100 + 128 * 200 + 127) / 255 =
            // 150. The target's own alpha plays no part.
            for (int c = 0; c < 3; ++c)
                to[c] = blended(from[3], to[c], from[c]);
        }
}

// The blending and mask loops index by width and height without checking the buffer, so its length
// has to match first: 128 × 128 needs 65536 bytes.
bool whole(const wrn::tga::Pixels& picture) {
    return picture.rgba.size() == std::size_t{picture.width} * picture.height * 4;
}

std::optional<wrn::tga::Pixels> noFrame() {
    WRN_WARN_ONCE("message box: its picture frame is missing, the picture is left out");
    return std::nullopt;
}

// The renderer's copy of every instance the picture added or changed follows the scene again.
void resetInstances(wrn::render::IRenderer& renderer, const wrn::scene::Scene& scene,
                    const std::vector<std::uint64_t>& instances) {
    for (const std::uint64_t instance : instances)
        renderer.setInstance(scene, instance);
}

// The picture Zora the caller put into the scene's actors drawn on its own: the scene's new materials and meshes
// go to the renderer, the Zora's parts are drawn and taken out again, and the lot's shown flags come back.
std::optional<wrn::tga::Pixels>
drawPictureZora(wrn::scene::Scene& scene, wrn::render::IRenderer& renderer, const PictureServices& services,
                std::optional<std::size_t> added,
                const std::function<std::optional<wrn::tga::Pixels>(const wrn::scene::Actor& actor)>& draw) {
    // An index past the actors means there is nothing to draw or take out, so the renderer is left
    // alone.
    if (!added || *added >= scene.actors.size()) return std::nullopt;
    renderer.addMaterials(scene);
    renderer.addMeshes(scene);
    // The instance numbers are kept in a list because they are needed again after the actor has
    // gone.
    std::vector<std::uint64_t> instances;
    for (const wrn::scene::ActorSkinned& skinned : scene.actors[*added].skinned)
        instances.push_back(skinned.instance);
    resetInstances(renderer, scene, instances);
    std::optional<wrn::tga::Pixels> picture = draw(scene.actors[*added]);
    // A copy: taking the Zora out drops its actor from the scene.
    const wrn::scene::Actor actor = scene.actors[*added];
    // Removal comes before the second reset, so the renderer picks up the instances as they are
    // without the Zora. Both run even if the draw gave none.
    services.removePictureZora(scene, actor);
    resetInstances(renderer, scene, instances);
    renderer.show(services.lotShown());
    return picture;
}

} // namespace

std::optional<wrn::tga::Pixels> drawPicture(wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                                            const PictureServices& services,
                                            const std::optional<ObjectPicture>& picture) {
    // The index test guards the write into the flags below, which has one entry per instance.
    if (!picture || !services.live() || picture->instance >= scene.instances.size()) return std::nullopt;
    renderer.addMaterials(scene);
    renderer.addMeshes(scene);
    renderer.setInstance(scene, picture->instance);
    // Sized after the picture's instance was added: with 500 instances and the picture at 499,
    // entries 0 to 498 stay 0 and only the last is shown.
    std::vector<unsigned char> only(scene.instances.size(), 0);
    only[picture->instance] = 1;
    renderer.show(std::move(only));
    std::optional<wrn::scene::Image> image =
        renderer.drawInstancesToImage(picture->camera, kPictureSide, kPictureSide, picture->lighting);
    // The instance is freed before the image is tested, so a failed drawing doesn't leave it in
    // the scene or the lot hidden.
    services.freeInstance(scene, picture->instance);
    renderer.setInstance(scene, picture->instance);
    renderer.show(services.lotShown());
    if (!image) return std::nullopt;
    // Straight alpha is what blended() expects; it multiplies by alpha itself, so premultiplied
    // colours would come out too dark.
    return wrn::content::unpremultiplied({image->width, image->height, std::move(image->pixels)});
}

std::optional<wrn::tga::Pixels> drawObjectPicture(wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                                                  const PictureServices& services, std::uint32_t guid) {
    // Asked here although drawPicture asks too: the object is added while the arguments are
    // evaluated, before drawPicture's own test could stop it.
    if (!services.live()) return std::nullopt;
    return drawPicture(scene, renderer, services, services.addObjectPicture(scene, guid));
}

std::optional<wrn::tga::Pixels> drawColourPicture(wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                                                  const PictureServices& services, const std::string& model,
                                                  std::vector<std::pair<std::string, std::string>> pairs) {
    if (!services.live()) return std::nullopt;
    // The pairs were passed by value, so the caller's names keep their case; the part names are
    // left as they are.
    for (auto& [part, material] : pairs)
        material = wrn::scene::lower(std::move(material));
    return drawPicture(scene, renderer, services, services.addModelPicture(scene, model, pairs));
}

std::optional<wrn::tga::Pixels> drawHairPicture(wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                                                const PictureServices& services, int age, unsigned gender,
                                                const wrn::scenegraph::Link& hair) {
    if (!services.live()) return std::nullopt;
    const std::optional<wrn::scene::PictureView> view = services.hairPictureView(age);
    // The view is settled before the head is added, so an age without one leaves the scene
    // untouched.
    if (!view) return std::nullopt;
    const std::string pose = wrn::scene::picturePose(wrn::scene::pictureAge(age));
    // The callback runs before drawPictureZora returns, so it may hold the pose and view by
    // reference.
    return drawPictureZora(
        scene, renderer, services, services.addHairPictureZora(scene, age, gender, hair),
        [&](const wrn::scene::Actor& actor) { return services.drawPartPicture(scene, actor, pose, *view); });
}

std::optional<wrn::tga::Pixels> drawZoraViewPicture(wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                                                    const PictureServices& services, std::optional<std::size_t> added,
                                                    unsigned width, unsigned height, float turn) {
    if (!services.live()) return std::nullopt;
    return drawPictureZora(scene, renderer, services, added, [&](const wrn::scene::Actor& actor) {
        // The pose depends on the actor's age, so it is worked out in the callback, once the index
        // has been checked.
        const std::string pose = wrn::scene::zoraViewPose(static_cast<int>(actor.age));
        return services.drawZoraView(scene, actor, pose, width, height, turn);
    });
}

std::optional<wrn::tga::Pixels> framedPicture(const std::optional<wrn::tga::Pixels>& picture,
                                              const std::optional<wrn::tga::Pixels>& background,
                                              const std::optional<wrn::tga::Pixels>& frame,
                                              const std::optional<wrn::tga::Pixels>& mask) {
    // Having no picture is an ordinary case and gives none without the warning about the frame.
    if (!picture) return std::nullopt;
    if (!background || !frame || !mask || !whole(*background) || !whole(*frame) || !whole(*mask) || !whole(*picture))
        return noFrame();
    const std::uint32_t width = background->width;
    const std::uint32_t height = background->height;
    // Frame and mask must match the background exactly, since they share its pixel indices. The
    // picture may be smaller but not larger: the unsigned subtraction in the centring would wrap
    // round.
    if (frame->width != width || frame->height != height || mask->width != width || mask->height != height ||
        picture->width > width || picture->height > height)
        return noFrame();
    wrn::tga::Pixels framed = *background;
    // A picture 128 wide on a background of 150 starts at (150 - 128) / 2 = 11; an odd remainder
    // puts the spare pixel on the right or at the bottom.
    blendOnto(framed, *picture, (width - picture->width) / 2, (height - picture->height) / 2);
    blendOnto(framed, *frame, 0, 0);
    // Alpha is every fourth byte from 3 on: 3, 7, 11. It is set last and replaces the background's
    // alpha, which the blending left alone.
    for (std::size_t at = 3; at < framed.rgba.size(); at += 4)
        framed.rgba[at] = mask->rgba[at];
    return framed;
}

std::optional<wrn::tga::Pixels> framedPicture(wrn::content::UiData& ui,
                                              const std::optional<wrn::tga::Pixels>& picture) {
    // Tested before the arguments below are evaluated, so the UI data isn't asked for three images
    // that nobody needs.
    if (!picture) return std::nullopt;
    return framedPicture(picture, ui.image(kFrameGroup, kFrameBackground), ui.image(kFrameGroup, kFrameOver),
                         ui.image(kFrameGroup, kFrameMask));
}

} // namespace app
