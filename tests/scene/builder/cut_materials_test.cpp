/*
 * Checks what maskedMaterial makes when a wall covering's picture is cut by the picture of a mask.
 * The fixture opens the resources from wallResources before each test, and the tests then read the
 * result back from the builder's materials and its two indexes. Names go in as they are spelled,
 * results are filed under a lower-cased key, and a pair that can't be made is filed too, as -1.
 * Because the builder keeps these entries, the table of failures opens a new one for each row.
 */
#include "scene/assets/open_assets.h"
#include "scene/builder/material_fixture.h"
#include "scene/builder/material_text.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

using scene::Material;
using scene::SceneBuilder;

// Both the damaged resources and readerMessage use this text, so the error expected in the log is
// the one the parser gives for the same bytes.
const std::string kGarbage = "not a material";

SceneResource damaged(const std::string& name) {
    return taggedResource(sceneKey(scenetype::kTxmt, name + "_txmt"), kGarbage);
}

// Coverings and masks: a blended wallpaper in layer 3 with two diffuse values, one without a texture, masks that
// mirror ("1"), don't ("true"), and name a missing picture, and two damaged definitions of each use.
SceneResources wallResources() {
    SceneResources resources = texture("flowers");
    append(resources, texture("bumps", 8, 8));
    append(resources, texture("doormask", 8, 4));
    // The definition sets a blend mode, a layer and a disabled bump so the first test can tell
    // what is carried over. Blend and layer must not be, while the bump must, although its flag
    // says "false".
    resources.push_back(definition("Flowers", "Wallpaper",
                                   {{"stdMatDiffCoef", "0.5,0.5"},
                                    {"stdMatBaseTextureName", "flowers"},
                                    {"stdMatNormalMapTextureEnabled", "false"},
                                    {"stdMatNormalMapTextureName", "bumps"},
                                    {"stdMatAlphaBlendMode", "blend"},
                                    {"stdMatLayer", "3"}}));
    resources.push_back(definition("Bare", "Wallpaper", {{"stdMatDiffCoef", "0.2,0.2,0.2"}}));
    resources.push_back(definition("Door_wallmask", "StandardMaterial",
                                   {{"stdMatBaseTextureName", "doormask"}, {"tzMirrorWallMask", "1"}}));
    resources.push_back(definition("Window_wallmask", "StandardMaterial",
                                   {{"stdMatBaseTextureName", "doormask"}, {"tzMirrorWallMask", "true"}}));
    resources.push_back(definition("Blind_wallmask", "StandardMaterial", {{"stdMatBaseTextureName", "nomask"}}));
    // Two damaged names are needed to show that the warning is given once for a use, not once for
    // a definition.
    resources.push_back(damaged("Broken"));
    resources.push_back(damaged("Cracked"));
    return resources;
}

class CutMaterials : public MaterialScene {
protected:
    void SetUp() override { open(wallResources()); }
    // An index of -1 turns into a huge size, so at() throws instead of reading outside the list.
    const Material& at(int index) const { return builder->scene.materials.at(static_cast<std::size_t>(index)); }
};

TEST_F(CutMaterials, TakeOnlyTheCoveringsColourTextureAndBumpWithTheMaskOverThem) {
    const int cut = builder->maskedMaterial("Flowers", "Door_wallmask");
    ASSERT_GE(cut, 0);
    // Two diffuse values, "0.5,0.5", leave the third at 1. Alpha mode and layer aren't named here,
    // so they are expected at their defaults.
    const Material expected{.name = "Flowers cut by Door_wallmask",
                            .color = {0.5f, 0.5f, 1, 1},
                            .texture = builder->imageIndex.at("flowers"),
                            .cutout = builder->imageIndex.at("doormask"),
                            .mirrorMask = true,
                            .normalMap = builder->imageIndex.at("bumps normals")};
    EXPECT_EQ(materialText(at(cut)), materialText(expected));
    EXPECT_EQ(builder->materialIndex.at("flowers cut by door_wallmask"), cut);

    // The same pair in other letter case must find the stored entry. A count of 1 also shows that
    // neither the covering nor the mask was added as a material.
    EXPECT_EQ(builder->maskedMaterial("FLOWERS", "door_WallMask"), cut);
    EXPECT_EQ(builder->scene.materials.size(), 1u);
}

TEST_F(CutMaterials, MirrorOnlyForAOne) {
    const int cut = builder->maskedMaterial("Flowers", "Window_wallmask");
    ASSERT_GE(cut, 0);
    EXPECT_FALSE(at(cut).mirrorMask);
    EXPECT_EQ(at(cut).cutout, builder->imageIndex.at("doormask"));
}

TEST_F(CutMaterials, WhatCantBeMadeIsRememberedAsNone) {
    const struct {
        const char* what;
        std::string covering;
        std::string mask;
    } rows[]{
        {"a covering without a base texture", "Bare", "Door_wallmask"},
        {"a mask naming a missing picture", "Flowers", "Blind_wallmask"},
        {"a missing mask", "Flowers", "Nothing_wallmask"},
        {"a missing covering", "Nothing", "Door_wallmask"},
        {"a damaged mask", "Flowers", "Broken"},
        {"a damaged covering", "Broken", "Door_wallmask"},
    };
    for (const auto& row : rows) {
        SceneBuilder& built = open(wallResources());
        EXPECT_EQ(built.maskedMaterial(row.covering, row.mask), -1) << row.what;
        // "Bare" with "Door_wallmask" is looked up as "bare cut by door_wallmask".
        const std::string key = scene::lower(row.covering + " cut by " + row.mask);
        ASSERT_TRUE(built.materialIndex.contains(key)) << row.what;
        EXPECT_EQ(built.materialIndex.at(key), -1) << row.what;
        EXPECT_TRUE(built.scene.materials.empty()) << row.what;
        EXPECT_EQ(built.maskedMaterial(row.covering, row.mask), -1) << row.what;
    }
}

std::string readerMessage() {
    try {
        scenegraph::parseMaterial(bytesOf(kGarbage));
    } catch (const std::exception& error) {
        return error.what();
    }
    // This is a non-fatal failure because gtest's fatal ones can't be used in a function that
    // returns a value.
    ADD_FAILURE() << "the damaged fixture reads";
    return {};
}

// Counts without overlap, resuming after each match. The text must not be empty, or the search
// would never move on.
std::size_t occurrences(const std::string& log, const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
        ++count;
    return count;
}

TEST_F(CutMaterials, DamagedDefinitionsAreWarnedOfOnceEach) {
    const std::string message = readerMessage();
    testing::internal::CaptureStderr();
    EXPECT_EQ(builder->maskedMaterial("Flowers", "Broken"), -1);
    EXPECT_EQ(builder->maskedMaterial("Flowers", "Cracked"), -1);
    EXPECT_EQ(builder->maskedMaterial("Broken", "Door_wallmask"), -1);
    EXPECT_EQ(builder->maskedMaterial("Cracked", "Window_wallmask"), -1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(log, "walls: a cutout material that can't be read is left out: " + message), 1u) << log;
    EXPECT_EQ(occurrences(log, "walls: a wall covering material that can't be read is left out: " + message), 1u)
        << log;
    // Four failing calls give two warnings in all, one for the masks and one for the coverings.
    EXPECT_EQ(occurrences(log, "can't be read"), 2u) << log;
}

} // namespace
} // namespace wrn::test
