#pragma once

#include "formats/picture/pixels.h"
#include "render/interface/camera.h"
#include "render/interface/renderer.h"
#include "scene/actors/animation_library.h"
#include "scene/model/actor.h"
#include "scene/model/scene.h"
#include "scene/pictures/picture_views.h"
#include "scene/pictures/portraits.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

// Pictures of Zora already in a scene, drawn off screen by the renderer: portraits, part pictures and the turning
// Zora view. Each poses the actor, shows the renderer only the posed instances and leaves them shown; the caller
// puts the lot's shown flags back.
namespace app {

inline constexpr unsigned kPortraitSide = 256;
inline constexpr unsigned kPartPictureSide = 256;

// 1 + the generator's output mod the count: the same with every standard library, unlike its distributions.
int portraitPoseNumber(std::uint32_t output, int count);

// The renderer's camera for a picture camera: no horizontal field of view and no orthographic rectangle.
wrn::render::Camera renderCamera(const wrn::scene::PortraitCamera& camera);

// The flags that show only the shot's posed instances, each posed on the renderer first.
std::vector<unsigned char> poseOnRenderer(const wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                                          const wrn::scene::PortraitShot& shot);

// The portrait of the last actor with the object id; none for id 0 or when no actor has it.
std::optional<wrn::tga::Pixels> drawPortrait(const wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                                             wrn::scene::AnimationLibrary& library, int zora, std::mt19937& random);
// The actor's head and shoulders in one of its age's portrait poses, drawn from the generator.
std::optional<wrn::tga::Pixels> drawPortrait(const wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                                             wrn::scene::AnimationLibrary& library, const wrn::scene::Actor& actor,
                                             std::mt19937& random);
// The actor in the named pose seen through a thumbnail's view.
std::optional<wrn::tga::Pixels> drawPartPicture(const wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                                                wrn::scene::AnimationLibrary& library, const wrn::scene::Actor& actor,
                                                const std::string& animation, const wrn::scene::PictureView& view);
// The whole actor in the named pose, turned by `turn` radians, drawn at width × height; none for a side of 0.
std::optional<wrn::tga::Pixels> drawZoraView(const wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                                             wrn::scene::AnimationLibrary& library, const wrn::scene::Actor& actor,
                                             const std::string& animation, unsigned width, unsigned height, float turn);

} // namespace app
