/*
 * Produces the new bytes of the neighborhood's family-pictures package with a freshly drawn
 * picture of the household in it. familyPictureFile reads the package, has familyPicture draw,
 * then encodes and stores the result. familyPicture puts temporary Zora into the played lot's
 * scene, sends them to the renderer, draws through drawFamilyPicture and takes them out again.
 * Scene and renderer are shared with the lot view, so adding, drawing, removing and giving back
 * the shown flags must keep that order. Nothing is written to disk here: the caller gets the path
 * and the bytes.
 */
#include "app/pictures/family_picture.h"

#include "app/pictures/pictures.h"
#include "diag/log.h"
#include "formats/package/package_image.h"
#include "formats/package/package_writer.h"
#include "formats/picture/jpeg_alpha.h"
#include "paths/whole_file.h"
#include "scene/posing/posing.h"
#include "scene/shadows/family_shadow.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace app {
namespace {

namespace shadow = wrn::scene::familyshadow;
using Bytes = std::vector<std::uint8_t>;

constexpr int kNullMaterial = -2; // a "_null" material casts no shadow
// Three corners of x, y and z.
constexpr std::size_t kTriangleFloats = 9;

} // namespace

void addShadowTriangles(const wrn::scene::Mesh& mesh, const std::vector<wrn::scene::Transform>& joints,
                        const wrn::scene::Transform& placement, std::vector<float>& triangles) {
    std::vector<float> posed;
    for (const wrn::scene::Primitive& primitive : mesh.primitives) {
        if (primitive.material == kNullMaterial || !wrn::scene::isSkinned(primitive)) continue;
        // One buffer serves all primitives, so it is emptied first and the last primitive's points
        // can't be read as this one's.
        posed.clear();
        wrn::scene::posedPositions(primitive, joints, posed);
        // Indices count points while the buffer counts floats: with 4 points, so 12 floats, index
        // 3 reads up to float 11 and fits, but index 4 would need float 14.
        for (const std::uint32_t index : primitive.indices) {
            // An index past the posed points ends the primitive.
            if (std::size_t{index} * 3 + 2 >= posed.size()) break;
            float point[3] = {posed[index * 3], posed[index * 3 + 1], posed[index * 3 + 2]};
            placement.apply(point, true);
            triangles.insert(triangles.end(), point, point + 3);
        }
        // A primitive that ended inside a triangle leaves loose corners, which would shift the
        // grouping of all that is appended later. Five corners are 15 floats; 15 % 9 is 6, so 9
        // stay. The remainder is taken over the whole list, so the list must hold whole triangles
        // on entry.
        triangles.resize(triangles.size() - triangles.size() % kTriangleFloats);
    }
}

namespace {

// Null for an instance without a mesh in the scene. The pointer goes into the scene's own mesh
// list and lasts only until that list is changed.
const wrn::scene::Mesh* meshOf(const wrn::scene::Scene& scene, const wrn::scene::Instance& instance) {
    if (instance.mesh < 0 || static_cast<std::size_t>(instance.mesh) >= scene.meshes.size()) return nullptr;
    return &scene.meshes[static_cast<std::size_t>(instance.mesh)];
}

// The instances the picture Zora hold, skinned and carried.
std::vector<std::uint64_t> pictureInstances(const std::vector<FamilyPictureActor>& actors) {
    std::vector<std::uint64_t> instances;
    for (const FamilyPictureActor& member : actors) {
        for (const wrn::scene::ActorSkinned& skinned : member.actor.skinned)
            instances.push_back(skinned.instance);
        for (const wrn::scene::Actor::Held& held : member.actor.held)
            instances.push_back(held.instance);
    }
    return instances;
}

// Runs with the same list before the drawing and after the removal, so the renderer is given the
// instances as the scene has them at that moment.
void sendInstances(FamilyPictureSources& sources, const std::vector<std::uint64_t>& instances) {
    for (const std::uint64_t instance : instances)
        if (instance < sources.scene.instances.size()) sources.renderer.setInstance(sources.scene, instance);
}

// The members whose slot the stage has and whose Zora could be built, standing there.
std::vector<FamilyPictureActor> stagedMembers(FamilyPictureSources& sources, const wrn::sim::FamilyPicture& arranged,
                                              const wrn::scene::FamilyPictureStage& stage) {
    std::vector<FamilyPictureActor> actors;
    for (const wrn::sim::FamilyPicturePlace& place : arranged.places) {
        const auto mark = stage.marks.find(place.slot);
        // The slot is checked before addZora, so a member without a mark puts nothing into the
        // scene that would have to be taken out again.
        if (mark == stage.marks.end()) continue;
        std::optional<wrn::scene::Actor> actor = sources.lot.addZora(sources.scene, place.id, mark->second);
        if (!actor) continue;
        actors.push_back({std::move(*actor), withoutAnimSuffix(place.pose)});
    }
    return actors;
}

} // namespace

// Only the family id varies, so a later save finds the family's earlier picture under the same key
// and replaces it.
wrn::dbpf::ResourceKey familyPictureKey(std::uint32_t family) {
    return {kFamilyPictureType, kFamilyPictureGroup, family, 0};
}

// Both "Hoods/N001" and "Hoods/N001/" lead to "N001_FamilyThumbnails.package" in the folder's
// "Thumbnails": the second has an empty filename, and its parent path is "Hoods/N001".
std::filesystem::path familyPicturesPackage(const std::filesystem::path& neighborhoodFolder) {
    std::filesystem::path name = neighborhoodFolder.filename();
    if (name.empty()) name = neighborhoodFolder.parent_path().filename(); // a folder given with a trailing slash
    name += "_FamilyThumbnails.package";
    return neighborhoodFolder / "Thumbnails" / name;
}

std::string withoutAnimSuffix(std::string name) {
    constexpr std::string_view kSuffix = "_anim";
    // One suffix goes at most: "wave_anim" becomes "wave", "wave_anim_anim" becomes "wave_anim",
    // and "_anim" alone becomes an empty name.
    if (name.size() > 4 && name.ends_with(kSuffix)) name.resize(name.size() - kSuffix.size());
    return name;
}

std::optional<wrn::tga::Pixels> drawFamilyPicture(const wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                                                  wrn::scene::AnimationLibrary& library,
                                                  const std::vector<FamilyPictureActor>& actors,
                                                  const wrn::scene::FamilyPictureStage& stage) {
    // The box and the triangles gather over all members, so one light and one shadow serve the
    // whole family.
    shadow::Box box;
    std::vector<float> triangles;
    std::vector<unsigned char> shown(scene.instances.size(), 0);
    bool posed = false;
    for (const FamilyPictureActor& member : actors) {
        if (!member.actor.rig) continue;
        const std::shared_ptr<const wrn::scene::RigAnimation> pose =
            library.bound(member.actor.rig, member.animation, false);
        wrn::scene::PortraitShot shot;
        // A member who can't be posed is left out, and the others are still drawn.
        if (!wrn::scene::posedForPicture(scene, member.actor, pose.get(), shot)) continue;
        posed = true;
        const std::vector<unsigned char> own = poseOnRenderer(scene, renderer, shot);
        // Each member's flags mark only its own instances. They are joined because the single draw
        // below has to show everyone; both lists have one flag per scene instance.
        for (std::size_t i = 0; i < own.size(); ++i)
            shown[i] |= own[i];
        for (const auto& [instance, joints] : shot.joints) {
            if (instance >= scene.instances.size()) continue;
            const wrn::scene::Instance& placed = scene.instances[instance];
            const wrn::scene::Mesh* mesh = meshOf(scene, placed);
            if (!mesh) continue;
            // The box grows by the same joints and placement that move the triangles, so the light
            // worked out from it fits the shapes that cast the shadow.
            shadow::growByJoints(box, *mesh, joints, placed.transform);
            addShadowTriangles(*mesh, joints, placed.transform, triangles);
        }
    }
    // Returns before show, so the renderer's shown flags are still those it had on entry.
    if (!posed) return std::nullopt;
    renderer.show(std::move(shown));
    const wrn::render::Camera camera = renderCamera(stage.camera);
    std::optional<wrn::scene::Image> image =
        renderer.drawInstancesToImage(camera, kFamilyPictureSide, kFamilyPictureSide, stage.lighting);
    if (!image) return std::nullopt;
    // The shadow is worked on the finished image: the triangles' coverage seen from the light,
    // blurred, then laid in with the stage camera the image was drawn with. If the box gives no
    // light, the picture goes out without a shadow.
    if (const std::optional<shadow::Matrix> light = shadow::camera(box))
        shadow::lay(*image, stage.camera.eye, stage.camera.target, stage.camera.up, stage.camera.fieldOfView, *light,
                    shadow::blurred(shadow::coverage(triangles, *light)));
    return wrn::tga::Pixels{image->width, image->height, std::move(image->pixels)};
}

std::optional<wrn::tga::Pixels> familyPicture(FamilyPictureSources& sources) {
    const std::optional<wrn::sim::FamilyPicture> arranged = sources.lot.arrangement();
    if (!arranged) return std::nullopt;
    // Both refusals come before any Zora is added, so these returns have nothing to clean up.
    if (!arranged->missingRule.empty()) {
        wrn::diag::write(wrn::diag::Level::warning,
                         "save: the household's family picture is not drawn, as it needs a rule not known yet: " +
                             arranged->missingRule);
        return std::nullopt;
    }
    const std::optional<wrn::scene::FamilyPictureStage> stage = sources.lot.stage(arranged->camera);
    if (!stage) {
        wrn::diag::write(wrn::diag::Level::warning,
                         "save: the family picture's stage can't be read from the game's files");
        return std::nullopt;
    }
    const std::vector<FamilyPictureActor> actors = stagedMembers(sources, *arranged, *stage);
    const std::vector<std::uint64_t> instances = pictureInstances(actors);
    // Once added, the picture Zora leave the scene again whatever happens, and the renderer forgets them.
    const auto takeOut = [&] {
        // The scene frees the Zora first; sent earlier, their instances would reach the renderer
        // as still present. The lot's flags come last, since the drawing replaced them.
        for (const FamilyPictureActor& member : actors)
            sources.lot.removeZora(sources.scene, member.actor);
        sendInstances(sources, instances);
        sources.renderer.show(sources.lotShown());
    };
    std::optional<wrn::tga::Pixels> picture;
    try {
        // Instances name their mesh by its index in the scene, so materials and meshes are handed
        // over before the instances that use them.
        sources.renderer.addMaterials(sources.scene);
        sources.renderer.addMeshes(sources.scene);
        sendInstances(sources, instances);
        // Without an animation library the picture stays empty, but the Zora are still taken out
        // below.
        if (sources.lot.animations)
            picture = drawFamilyPicture(sources.scene, sources.renderer, *sources.lot.animations, actors, *stage);
    } catch (...) {
        takeOut();
        throw;
    }
    takeOut();
    return picture;
}

std::optional<std::pair<std::filesystem::path, std::vector<std::uint8_t>>>
familyPictureFile(FamilyPictureSources& sources) {
    const std::optional<std::uint32_t> family = sources.lot.household();
    if (!family) return std::nullopt;
    std::filesystem::path path = familyPicturesPackage(sources.neighborhoodFolder);
    // Read before drawing, so no Zora is staged when there is no package to put the picture in. An
    // empty file counts as none.
    const std::optional<Bytes> package = wrn::paths::wholeFile(path);
    if (!package || package->empty()) {
        wrn::diag::write(wrn::diag::Level::warning,
                         "save: the neighborhood has no family pictures package, so the household's picture is not "
                         "written");
        return std::nullopt;
    }
    const std::optional<wrn::tga::Pixels> picture = familyPicture(sources);
    if (!picture) return std::nullopt;
    const Bytes encoded = wrn::image::encodeJpegWithAlpha(*picture);
    if (encoded.empty()) {
        wrn::diag::write(wrn::diag::Level::warning, "save: the household's family picture can't be encoded");
        return std::nullopt;
    }
    // A package that can't be read throws here, when the scene and the renderer are already back
    // to the lot.
    wrn::dbpf::PackageImage image = wrn::dbpf::readImage(*package);
    wrn::dbpf::StoredResource stored = wrn::dbpf::storeResource(familyPictureKey(*family), encoded);
    const auto same =
        std::find_if(image.resources.begin(), image.resources.end(),
                     [&](const wrn::dbpf::StoredResource& resource) { return resource.key == stored.key; });
    // An earlier picture is replaced in its place and keeps its position in the data order. A new
    // one goes last, and its index is taken before the list grows: with 12 resources it is 12.
    if (same != image.resources.end()) {
        *same = std::move(stored);
    } else {
        image.dataOrder.push_back(image.resources.size());
        image.resources.push_back(std::move(stored));
    }
    return std::pair{std::move(path), wrn::dbpf::writeImage(image)};
}

} // namespace app
