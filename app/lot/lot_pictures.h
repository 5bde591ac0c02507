#pragma once

#include "formats/picture/pixels.h"
#include "formats/scenegraph/scenegraph_container.h"
#include "render/interface/camera.h"
#include "render/interface/renderer.h"
#include "scene/lighting/object_lighting.h"
#include "scene/model/actor.h"
#include "scene/model/scene.h"
#include "scene/pictures/picture_views.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wrn::content {
class UiData;
}

namespace app {

// An object or model put into the lot scene to be drawn on its own: its instance, and the camera and light of
// its picture.
struct ObjectPicture {
    std::uint64_t instance = 0;
    wrn::render::Camera camera{};
    std::optional<wrn::scene::ObjectLighting> lighting{};
};

// What the small pictures need of the live lot and of the lot screens' picture drawing. The Game fills them; a
// piece this version doesn't have yet says so once and answers none. Without a live lot `live` is false.
struct PictureServices {
    std::function<bool()> live;
    std::function<std::optional<ObjectPicture>(wrn::scene::Scene& scene, std::uint32_t guid)> addObjectPicture;
    std::function<std::optional<ObjectPicture>(wrn::scene::Scene& scene, const std::string& model,
                                               const std::vector<std::pair<std::string, std::string>>& pairs)>
        addModelPicture;
    std::function<void(wrn::scene::Scene& scene, std::uint64_t instance)> freeInstance;
    // A hair picture's view for an age, a head wearing the hair put into the scene (its actor's index), the part
    // picture drawn with a pose, and the picture Zora taken out again.
    std::function<std::optional<wrn::scene::PictureView>(int age)> hairPictureView;
    std::function<std::optional<std::size_t>(wrn::scene::Scene& scene, int age, unsigned gender,
                                             const wrn::scenegraph::Link& hair)>
        addHairPictureZora;
    std::function<std::optional<wrn::tga::Pixels>(wrn::scene::Scene& scene, const wrn::scene::Actor& actor,
                                                  const std::string& pose, const wrn::scene::PictureView& view)>
        drawPartPicture;
    std::function<void(wrn::scene::Scene& scene, const wrn::scene::Actor& actor)> removePictureZora;
    // The Change Appearance view of a picture Zora in a pose, at width × height, turned by `turn` radians.
    std::function<std::optional<wrn::tga::Pixels>(wrn::scene::Scene& scene, const wrn::scene::Actor& actor,
                                                  const std::string& pose, unsigned width, unsigned height, float turn)>
        drawZoraView;
    // The renderer's shown flags of the lot as the lot view wants them.
    std::function<std::vector<std::uint8_t>()> lotShown;
};

// The renderer draws only the picture's instance into a 128 × 128 picture with straight alpha; the instance is
// freed and the lot's shown flags given back. None without a picture or a live lot.
std::optional<wrn::tga::Pixels> drawPicture(wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                                            const PictureServices& services,
                                            const std::optional<ObjectPicture>& picture);
// An object type's picture, and a model's with each (part, material) pair's material lower-cased.
std::optional<wrn::tga::Pixels> drawObjectPicture(wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                                                  const PictureServices& services, std::uint32_t guid);
std::optional<wrn::tga::Pixels> drawColourPicture(wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                                                  const PictureServices& services, const std::string& model,
                                                  std::vector<std::pair<std::string, std::string>> pairs);
// A head of that age and gender wearing the hair, in its neutral picture pose; the scene is as before after.
std::optional<wrn::tga::Pixels> drawHairPicture(wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                                                const PictureServices& services, int age, unsigned gender,
                                                const wrn::scenegraph::Link& hair);

// The Change Appearance view of the picture Zora at that index of the scene's actors, in the view pose of its age;
// the Zora is taken out again and the scene is as before after. None without a live lot or that actor.
std::optional<wrn::tga::Pixels> drawZoraViewPicture(wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                                                    const PictureServices& services, std::optional<std::size_t> added,
                                                    unsigned width, unsigned height, float turn);

// The message box's picture laid into its frame: the picture centred on the background, the frame over both, the
// alpha the mask's. None when a piece is missing or of another size, or the picture is larger than the frame.
std::optional<wrn::tga::Pixels> framedPicture(const std::optional<wrn::tga::Pixels>& picture,
                                              const std::optional<wrn::tga::Pixels>& background,
                                              const std::optional<wrn::tga::Pixels>& frame,
                                              const std::optional<wrn::tga::Pixels>& mask);
// The same with the game's own frame pieces from the UI data.
std::optional<wrn::tga::Pixels> framedPicture(wrn::content::UiData& ui, const std::optional<wrn::tga::Pixels>& picture);

// One colour byte of `above` laid with alpha `alpha` over `below`, rounded to the nearest.
inline std::uint8_t blended(std::uint8_t alpha, std::uint8_t below, std::uint8_t above) {
    return static_cast<std::uint8_t>(((255 - alpha) * below + alpha * above + 127) / 255);
}

} // namespace app
