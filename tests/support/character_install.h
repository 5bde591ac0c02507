#pragma once

#include "scene/zora/newborn_look.h"
#include "scene/zora/outfit_catalog.h"
#include "support/character_catalog.h"
#include "support/face_shape_install.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// An install holding all the catalog pieces a new Zora's character file is made from: a base face of every age and
// gender wearing a base material, face regions and FaceInfo, a face template, brows and eyes, a beard, skin parts
// for babies and the skeleton models.
namespace wrn::test {

inline constexpr const char* kSkinTone = "00000002-0000-0000-0000-000000000000";
inline constexpr const char* kBrowFamily = "b0000001-0000-0000-0000-00000000000b";
inline constexpr const char* kSecondBrowFamily = "b0000001-0000-0000-0000-0000000000bb";
inline constexpr const char* kEyeFamily = "e0000003-0000-0000-0000-00000000000e";
inline constexpr const char* kTemplateFamily = "f0000004-0000-0000-0000-00000000000f";
inline constexpr std::uint32_t kFaceTemplateType = 0x8C93E35C;
inline constexpr std::uint32_t kMeshOverlayType = 0x0C1FE246;
inline constexpr std::uint32_t kBaseFacePart = 100;
inline constexpr std::uint32_t kTemplatePart = 20;
inline const scenegraph::Link kBrowOverlay{0x2C1FD8A1, 0, 10, 0};
inline const scenegraph::Link kEyeOverlay{0x2C1FD8A1, 0, 11, 0};
inline const scenegraph::Link kSecondBrowOverlay{0x2C1FD8A1, 0, 12, 0};
inline const scenegraph::Link kBeardOverlay{kMeshOverlayType, 0, 30, 0};
inline const scenegraph::Link kBabyBody{scene::catalogtype::kPart, 0, 43, 0};

// The generated face with its normals, for a base face a character file's face mesh is made from. Its positions
// come after its texture coordinates: the mesh writer stores an element's number as its value count, and a count
// of 0 reads as no positions.
inline ModelGroup litFaceGroup(float lift = 0.0f) {
    ModelGroup group = faceGroup(lift, scenegraph::floats(generatedFace().elements[1]));
    std::swap(group.elements[0], group.elements[1]);
    return group;
}

// A parent's face shape with an entry of every age, gender and level.
inline faceshape::FaceShape everyKeyParent(bool first) {
    std::vector<std::array<std::uint8_t, 3>> keys;
    for (std::uint8_t age = 0; age < 6; ++age)
        for (std::uint8_t gender : {0, 1})
            for (std::uint8_t level : {0, 15})
                keys.push_back({age, gender, level});
    return parentFaces(first, keys);
}

class CharacterInstall : public FaceShapeInstall {
public:
    CharacterInstall() {
        baseFaces();
        regions();
        faceTemplate();
        textureOverlays();
        beard();
        babyParts();
        for (const char* name : {"puSkel_cres", "cuSkel_cres", "auSkel_cres", "buSkel_cres"})
            sceneResources.push_back({sceneKey(scenetype::kCres, name), catalogSkeleton(name)});
    }

    void material(const std::string& name) {
        SceneResource txmt =
            materialResource({.name = name + "_txmt", .properties = {{"stdMatBaseTextureName", name}}});
        txmt.key = sceneKey(scenetype::kTxmt, name + "_txmt");
        sceneResources.push_back(std::move(txmt));
    }

    // Every age and gender, in the skin tone, both levels unmoved; its material is link 1.
    void baseFaces() {
        skinResources.push_back(partResource(kBaseFacePart, {{"category", "0x80"},
                                                             {"outfit", "2"},
                                                             {"age", "63"},
                                                             {"gender", "3"},
                                                             {"skintone", kSkinTone},
                                                             {"shapekeyidx", "0"},
                                                             {"override0resourcekeyidx", "1"}}));
        references(kBaseFacePart, {shapeLink("face_untagged_shpe"), materialLink("faceskin")});
        model("face_untagged_shpe", "face_gmnd", litFaceGroup());
        model("faceLOD15_untagged_shpe", "faceLOD15_gmnd", litFaceGroup());
        material("faceskin");
    }

    // Nose and cheeks, eyes and mouth, each a pair of regions of two vertices.
    void regions() {
        region(1, "nose", {{5, 255}, {6, 255}});
        region(2, "cheeks", {{9, 255}, {10, 255}});
        region(3, "eyes", {{1, 255}, {2, 255}});
        region(4, "mouth", {{13, 255}, {14, 255}});
        skinResources.push_back(
            faceInfoResource(1, {.pairs = {{"nose", "cheeks", "", ""}, {"eyes", "mouth", "", ""}}, .ranges = {}}));
    }

    // A grown Zora's template of the family, its face 2 higher in z.
    void faceTemplate() {
        skinResources.push_back(propertyResource(
            {kFaceTemplateType, 0, kTemplatePart, 0},
            {{"shapekeyidx", "0"}, {"family", kTemplateFamily}, {"age", "88"}, {"gender", "3"}, {"species", "1"}}));
        references(kTemplatePart, {shapeLink("tmpl_x_shpe")});
        model("tmpl_x_shpe", "tmpl_x_gmnd", faceGroup(2.0f));
    }

    void textureOverlays() {
        const auto overlay = [&](const scenegraph::Link& link, const char* subtype, const char* family,
                                 const char* layer, const std::string& texture) {
            const TextureOverlay made = textureOverlay(
                link.instance,
                {{"age", "127"}, {"gender", "3"}, {"subtype", subtype}, {"family", family}, {"layer", layer}}, texture);
            skinResources.insert(skinResources.end(), made.skins.begin(), made.skins.end());
            sceneResources.push_back(made.material);
        };
        overlay(kBrowOverlay, "1", kBrowFamily, "2", "brow");
        overlay(kEyeOverlay, "3", kEyeFamily, "1", "eyes");
        overlay(kSecondBrowOverlay, "1", kSecondBrowFamily, "2", "brow2");
    }

    // A beard no random look draws (flag 8), its mask of three opaque vertices.
    void beard() {
        ModelMesh mesh{.name = "beard_gmdc"};
        mesh.groups = {
            {.name = "beard", .elements = {{.kind = elementkind::kPositions, .floats = {1, 2, 3, 4, 5, 6}}}}};
        ModelMesh mask{.name = "beardmask_gmdc"};
        mask.groups = {
            {.name = "mask",
             .elements = {{.kind = elementkind::kPositions, .floats = {0, 0, 0, 1, 0, 0, 0, 1, 0}},
                          {.kind = elementkind::kColours, .packed = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}}}}};
        add(modelResources({.shapes = {{.name = "beard_shpe",
                                        .entries = {{.geometry = "beard_gmnd"}},
                                        .parts = {{"beard", "beardhair"}}}},
                            .geometries = {{.name = "beard_gmnd", .meshes = {mesh}}}}));
        add(modelResources({.shapes = {{.name = "beardmask_shpe", .entries = {{.geometry = "beardmask_gmnd"}}}},
                            .geometries = {{.name = "beardmask_gmnd", .meshes = {mask}}}}));
        material("beardhair");
        skinResources.push_back(
            propertyResource({kMeshOverlayType, 0, kBeardOverlay.instance, 0}, {{"age", "127"},
                                                                                {"gender", "3"},
                                                                                {"subtype", "0"},
                                                                                {"flags", "8"},
                                                                                {"family", "beard"},
                                                                                {"shapekeyidx", "0"},
                                                                                {"maskshapekeyidx", "1"}}));
        references(kBeardOverlay.instance, {shapeLink("beard_shpe"), shapeLink("beardmask_shpe")});
    }

    // A baby's skin hair and body in the tone (its face is the base face part) and an everyday body in the tone.
    void babyParts() {
        const TextValues skin{{"age", "32"}, {"gender", "3"}, {"category", "128"}, {"skintone", kSkinTone}};
        TextValues hair = skin, body = skin;
        hair.emplace_back("outfit", "1");
        body.emplace_back("outfit", "8");
        skinResources.push_back(partResource(41, hair));
        skinResources.push_back(partResource(42, body));
        skinResources.push_back(partResource(
            kBabyBody.instance,
            {{"age", "32"}, {"gender", "3"}, {"category", "1"}, {"outfit", "8"}, {"skintone", kSkinTone}}));
    }
};

} // namespace wrn::test
