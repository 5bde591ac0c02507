/*
 * Draws single Zora off screen as portraits, part pictures and turning views. The public functions
 * differ in how they frame the actor, so each hands posedPicture a callback that fills a
 * PortraitShot with the pose, camera and lights; posedPicture then binds the animation, poses the
 * instances on the renderer and reads the image back. poseOnRenderer and renderCamera also serve
 * the family picture.
 */
#include "app/pictures/pictures.h"

#include "content/ui/ui_pictures.h"

#include <functional>
#include <memory>
#include <utility>

namespace app {
namespace {

using Shot = std::function<bool(const wrn::scene::RigAnimation* pose, wrn::scene::PortraitShot& shot)>;

// Poses the actor with the animation through the shot and draws what it posed with the shot's camera and lights,
// or the view's when one is given; the picture's colour comes back divided by its alpha.
std::optional<wrn::tga::Pixels> posedPicture(const wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                                             wrn::scene::AnimationLibrary& library, const wrn::scene::Actor& actor,
                                             const std::string& animation, const Shot& take, unsigned width,
                                             unsigned height, const wrn::scene::PictureView* view = nullptr) {
    if (!actor.rig) return std::nullopt;
    const std::shared_ptr<const wrn::scene::RigAnimation> pose = library.bound(actor.rig, animation, false);
    wrn::scene::PortraitShot shot;
    // A refused shot returns before show, so the instances shown until now stay shown.
    if (!take(pose.get(), shot)) return std::nullopt;
    renderer.show(poseOnRenderer(scene, renderer, shot));
    // A given view replaces only the camera and the lights; the joints still come from the shot,
    // so it is taken either way.
    const wrn::scene::PortraitCamera& camera = view ? view->camera : shot.camera;
    const wrn::scene::ObjectLighting& lighting = view ? view->lighting : shot.lighting;
    std::optional<wrn::scene::Image> image =
        renderer.drawInstancesToImage(renderCamera(camera), width, height, lighting);
    if (!image) return std::nullopt;
    return wrn::content::unpremultiplied({image->width, image->height, std::move(image->pixels)});
}

} // namespace

// Gives 1 up to the count: an output of 10 with 4 poses is 1 + 10 % 4, or 3. A count of 0 or less
// gives 1 and never reaches the division.
int portraitPoseNumber(std::uint32_t output, int count) {
    if (count <= 0) return 1;
    return 1 + static_cast<int>(output % static_cast<std::uint32_t>(count));
}

wrn::render::Camera renderCamera(const wrn::scene::PortraitCamera& camera) {
    // What isn't assigned below keeps the Camera's own defaults.
    wrn::render::Camera made;
    made.eye = camera.eye;
    made.target = camera.target;
    made.up = camera.up;
    made.fovY = camera.fieldOfView;
    made.fovX = 0;
    made.far = camera.far;
    made.near = camera.near;
    return made;
}

std::vector<unsigned char> poseOnRenderer(const wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                                          const wrn::scene::PortraitShot& shot) {
    std::vector<unsigned char> shown(scene.instances.size(), 0);
    for (const auto& [instance, joints] : shot.joints) {
        // Instances the scene doesn't have are passed over, here and in the two loops below.
        if (instance >= shown.size()) continue;
        shown[instance] = 1;
        renderer.setJoints(instance, joints);
    }
    // Only joints set the shown flag. An instance that has just morph weights or eyes gets them on
    // the renderer but stays hidden.
    for (const auto& [instance, weights] : shot.morphWeights)
        if (instance < shown.size()) renderer.setMorphWeights(instance, weights);
    for (const auto& [instance, eyes] : shot.eyes)
        if (instance < shown.size()) renderer.setEyes(instance, eyes);
    return shown;
}

std::optional<wrn::tga::Pixels> drawPortrait(const wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                                             wrn::scene::AnimationLibrary& library, int zora, std::mt19937& random) {
    if (zora == 0) return std::nullopt;
    const wrn::scene::Actor* found = nullptr;
    // Runs to the end without a break, which is what lets the last match win when several actors
    // share an id.
    for (const wrn::scene::Actor& actor : scene.actors)
        if (actor.id == zora) found = &actor;
    if (!found) return std::nullopt;
    return drawPortrait(scene, renderer, library, *found, random);
}

std::optional<wrn::tga::Pixels> drawPortrait(const wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                                             wrn::scene::AnimationLibrary& library, const wrn::scene::Actor& actor,
                                             std::mt19937& random) {
    if (!actor.rig) return std::nullopt;
    // Takes exactly one number from the generator, and only for an actor with a rig. Callers that
    // draw several portraits from one generator depend on this: another draw here would change the
    // poses of all that follow.
    const int number = portraitPoseNumber(random(), wrn::scene::portraitPoseCount(actor.age));
    const std::string animation = wrn::scene::portraitPose(actor.age, actor.gender, number);
    const Shot take = [&](const wrn::scene::RigAnimation* pose, wrn::scene::PortraitShot& shot) {
        return wrn::scene::portraitShot(scene, actor, pose, shot);
    };
    // The callback refers to this function's arguments and is used only during this call.
    return posedPicture(scene, renderer, library, actor, animation, take, kPortraitSide, kPortraitSide);
}

std::optional<wrn::tga::Pixels> drawPartPicture(const wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                                                wrn::scene::AnimationLibrary& library, const wrn::scene::Actor& actor,
                                                const std::string& animation, const wrn::scene::PictureView& view) {
    const Shot take = [&](const wrn::scene::RigAnimation* pose, wrn::scene::PortraitShot& shot) {
        return wrn::scene::posedForPicture(scene, actor, pose, shot);
    };
    // The view goes along by address, so its camera and lights replace those of the shot.
    return posedPicture(scene, renderer, library, actor, animation, take, kPartPictureSide, kPartPictureSide, &view);
}

std::optional<wrn::tga::Pixels> drawZoraView(const wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                                             wrn::scene::AnimationLibrary& library, const wrn::scene::Actor& actor,
                                             const std::string& animation, unsigned width, unsigned height,
                                             float turn) {
    if (width == 0 || height == 0) return std::nullopt;
    const Shot take = [&](const wrn::scene::RigAnimation* pose, wrn::scene::PortraitShot& shot) {
        // The shot gets the same width and height as the image, so both are made for one picture
        // shape.
        return wrn::scene::zoraViewShot(scene, actor, pose, width, height, turn, shot);
    };
    return posedPicture(scene, renderer, library, actor, animation, take, width, height);
}

} // namespace app
