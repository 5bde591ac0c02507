#pragma once

#include "formats/package/dbpf_package.h"
#include "formats/picture/pixels.h"
#include "render/interface/renderer.h"
#include "scene/actors/animation_library.h"
#include "scene/model/actor.h"
#include "scene/model/scene.h"
#include "scene/model/transform.h"
#include "scene/pictures/picture_views.h"
#include "sim/saving/neighborhood/family_picture.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The household's family picture: its members posed on the picture's stage over the family's soft shadow, drawn
// at save time and put into the neighborhood's family-pictures package.
namespace app {

class LotLife;

inline constexpr unsigned kFamilyPictureSide = 512;
inline constexpr std::uint32_t kFamilyPictureType = 0x8C3CE95A;
inline constexpr std::uint32_t kFamilyPictureGroup = 0xFFFFFFFF;

// A Zora added to the scene for the picture and the name of its pose.
struct FamilyPictureActor {
    wrn::scene::Actor actor;
    std::string animation;
};

// What the picture needs of the played lot; the Game fills it from its live lot, tests put fakes in.
struct FamilyPictureLot {
    std::function<std::optional<std::uint32_t>()> household; // its family id
    std::function<std::optional<wrn::sim::FamilyPicture>()> arrangement;
    std::function<std::optional<wrn::scene::FamilyPictureStage>(const std::string& name)> stage;
    // One member standing at its place; its instances go into the scene, the actor isn't added to it.
    std::function<std::optional<wrn::scene::Actor>(wrn::scene::Scene& scene, std::int16_t neighbor,
                                                   const wrn::scene::Transform& place)>
        addZora;
    std::function<void(wrn::scene::Scene& scene, const wrn::scene::Actor& actor)> removeZora;
    wrn::scene::AnimationLibrary* animations = nullptr;
};

// The played lot's own household, arrangement, stage, picture Zora and animations.
FamilyPictureLot familyPictureLot(LotLife& life);

struct FamilyPictureSources {
    wrn::render::IRenderer& renderer;
    wrn::scene::Scene& scene; // the shown lot's
    FamilyPictureLot lot;
    std::filesystem::path neighborhoodFolder;
    std::function<std::vector<std::uint8_t>()> lotShown; // the lot view's shown flags
};

// The family's resource in the package.
wrn::dbpf::ResourceKey familyPictureKey(std::uint32_t family);
// The neighborhood folder / "Thumbnails" / its name + "_FamilyThumbnails.package".
std::filesystem::path familyPicturesPackage(const std::filesystem::path& neighborhoodFolder);
// A pose name of more than four characters loses a final "_anim".
std::string withoutAnimSuffix(std::string name);

// The posed triangles of an instance's skinned primitives, moved by its placement, appended (nine floats each): a
// "_null" material's primitive casts none, and an index past the posed points ends its primitive.
void addShadowTriangles(const wrn::scene::Mesh& mesh, const std::vector<wrn::scene::Transform>& joints,
                        const wrn::scene::Transform& placement, std::vector<float>& triangles);

// The actors with a rig, each posed with its animation, drawn at 512 × 512 with the stage's camera and lights, the
// shadow of their triangles laid under them; its colour stays premultiplied. None when nobody could be posed.
std::optional<wrn::tga::Pixels> drawFamilyPicture(const wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                                                  wrn::scene::AnimationLibrary& library,
                                                  const std::vector<FamilyPictureActor>& actors,
                                                  const wrn::scene::FamilyPictureStage& stage);

// The household arranged, staged, drawn and taken out of the scene again; the renderer then shows the lot view's
// instances. A missing rule or stage is a warning and no picture.
std::optional<wrn::tga::Pixels> familyPicture(FamilyPictureSources& sources);

// The family-pictures package with the household's picture put in, as (path, new bytes); none when the lot has no
// household, the neighborhood no package, or there is no picture. A package the reader or writer refuses throws.
std::optional<std::pair<std::filesystem::path, std::vector<std::uint8_t>>>
familyPictureFile(FamilyPictureSources& sources);

} // namespace app
