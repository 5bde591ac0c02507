/*
 * Checks how a scene builder stacks texture layers into one image and how materials built on such
 * stacks refer to them. The tests fill an install with small textures and definitions, open a
 * builder over it and compare the built pixels with a stack they blend themselves through the
 * textureblend functions. They also check the lowercase keys under which images are filed, because
 * an equal key is what makes a repeated request return the first index. openTextures has to run
 * before read, imageAt or materialAt, which use the assets and builder it creates.
 */
#include "scene/builder/material_fixture.h"

#include "scene/zora/texture_blend.h"

#include <gtest/gtest.h>

namespace wrn::test {
namespace {

namespace blend = scene::textureblend;
using Layer = scene::SceneBuilder::ImageLayer;

class LayeredImages : public MaterialScene {
protected:
    scene::SceneBuilder& openTextures(SceneResources more = {}) {
        // Skin is the one 8 x 8 picture, so stacking it with a 4 x 4 one shows which size wins.
        // Thin and tall differ in both directions for the same purpose.
        append(more, texture("skin", 8, 8));
        append(more, texture("shirt", 4, 4));
        append(more, texture("thin", 4, 1));
        append(more, texture("tall", 1, 4));
        append(more, texture("m", 4, 4));
        append(more, texture("hat", 4, 4));
        return open(more);
    }

    // The texture as every layer of a stack of these reads it.
    scene::Image read(const std::string& name, unsigned width = 4, unsigned height = 4) {
        // A failed lookup is reported but doesn't stop the test, so an empty image stands in for
        // the missing one.
        std::optional<scene::Image> picture = assets->texture(name, width, height);
        EXPECT_TRUE(picture.has_value()) << name;
        return picture.value_or(scene::Image{});
    }

    // Alpha is the last of a pixel's four bytes, so the writes go to bytes 3, 7, 11 and so on. The
    // image is taken by value, which leaves the caller's copy as it was.
    static scene::Image withAlpha(scene::Image image, std::uint8_t alpha) {
        for (std::size_t at = 3; at < image.pixels.size(); at += 4)
            image.pixels[at] = alpha;
        return image;
    }

    // EXPECT_GE lets the test go on, so a negative index is raised to 0 before the lookup. The
    // reference points into the builder's own images: finish with it before asking for another
    // stack.
    const scene::Image& imageAt(int index) {
        EXPECT_GE(index, 0);
        return builder->scene.images.at(static_cast<std::size_t>(std::max(index, 0)));
    }
};

TEST_F(LayeredImages, LayersBlendAtTheSmallestSizeWithSkinAlpha) {
    scene::SceneBuilder& built = openTextures();
    const std::vector<Layer> layers{{.texture = "Skin"}, {.texture = "Shirt", .mask = "M", .amount = 128}};

    const int skinned = built.layeredImage(layers, 1);
    // The key lists the names in lowercase from the bottom up, with a mask after ~ and its amount
    // after @. The suffix #skin1 records that the first layer is skin.
    EXPECT_EQ(built.imageIndex.at("layers|skin|shirt~m@128#skin1"), skinned);
    scene::Image expected = withAlpha(read("skin"), 255);
    const scene::Image mask = read("m");
    blend::drawThroughMask(expected, read("shirt"), mask, 128);
    // Alpha starts at 255 over the skin, and the shirt then changes it through the same mask and
    // amount that blended its colours. Different values in the two calls would let colour and
    // alpha disagree.
    blend::coverAlpha(expected, read("shirt"), &mask, 128);
    EXPECT_EQ(imageAt(skinned).width, 4u);
    EXPECT_EQ(imageAt(skinned).height, 4u);
    EXPECT_EQ(imageAt(skinned).pixels, expected.pixels);

    const int opaque = built.layeredImage(layers, 0);
    EXPECT_EQ(built.imageIndex.at("layers|skin|shirt~m@128"), opaque);
    // Without skin layers the alpha stays at 255, so the same stack needs a second image and a key
    // without the suffix.
    EXPECT_NE(opaque, skinned);
    expected = withAlpha(read("skin"), 255);
    blend::drawThroughMask(expected, read("shirt"), mask, 128);
    EXPECT_EQ(imageAt(opaque).pixels, expected.pixels);

    // Without a mask a covering layer draws over and covers by its own alpha.
    const int hatted = built.layeredImage({{.texture = "skin"}, {.texture = "hat"}}, 1);
    expected = withAlpha(read("skin"), 255);
    blend::drawOver(expected, read("hat"));
    blend::coverAlpha(expected, read("hat"), nullptr, 255);
    EXPECT_EQ(imageAt(hatted).pixels, expected.pixels);
    EXPECT_EQ(built.layeredImage({{.texture = "SKIN"}, {.texture = "Hat"}}, 1), hatted);

    // The width of one layer and the height of another.
    const scene::Image& narrow = imageAt(built.layeredImage(std::vector<std::string>{"thin", "tall"}));
    // Thin is 4 x 1 and tall is 1 x 4, so the smaller width and the smaller height give 1 x 1, a
    // size neither layer has.
    EXPECT_EQ(narrow.width, 1u);
    EXPECT_EQ(narrow.height, 1u);
    expected = withAlpha(read("thin", 1, 1), 255);
    blend::drawOver(expected, read("tall", 1, 1));
    EXPECT_EQ(narrow.pixels, expected.pixels);
}

TEST_F(LayeredImages, UnreadableLayersAreLeftOut) {
    scene::SceneBuilder& built = openTextures();
    struct Case {
        const char* what;
        std::vector<Layer> layers;
        // Counts layers as listed, unreadable ones included. With "gone" first, a count of 1 is
        // spent on it and the shirt is covering, alpha 0; a count of 2 reaches the shirt and gives
        // alpha 255.
        int skinLayers;
        scene::Image expected;
    };
    // The expected images are read while this list is built, so the textures must be open by now.
    // In the last row the shirt drops out whole because its mask can't be read; it isn't drawn
    // unmasked.
    const std::vector<Case> cases{
        {"a missing first layer, its follower covering",
         {{.texture = "gone"}, {.texture = "shirt"}},
         1,
         withAlpha(read("shirt"), 0)},
        {"a missing first layer, its follower skin",
         {{.texture = "gone"}, {.texture = "shirt"}},
         2,
         withAlpha(read("shirt"), 255)},
        {"an unreadable mask",
         {{.texture = "skin"}, {.texture = "shirt", .mask = "nomask", .amount = 9}},
         0,
         withAlpha(read("skin"), 255)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(imageAt(built.layeredImage(c.layers, c.skinLayers)).pixels, c.expected.pixels) << c.what;

    const std::size_t images = built.scene.images.size();
    EXPECT_EQ(built.layeredImage(std::vector<std::string>{"gone", "lost"}), -1);
    // The failure is filed as -1 under the stack's key, and no image is added for it.
    EXPECT_EQ(built.imageIndex.at("layers|gone|lost"), -1);
    EXPECT_EQ(built.scene.images.size(), images);
    EXPECT_EQ(imageAt(built.layeredImage(std::vector<std::string>{"hat"})).pixels, withAlpha(read("hat"), 255).pixels);
}

TEST_F(LayeredImages, AComposedFaceStacksTheDefinitionsListedLayers) {
    scene::SceneBuilder& built = openTextures({definition("face", "StandardMaterial",
                                                          {{"numTexturesToComposite", "3"},
                                                           {"baseTexture0", "skin"},
                                                           {"baseMaskAmount0", "300"},
                                                           {"baseMask0", "m"},
                                                           {"baseTexture1", ""},
                                                           {"baseTexture2", "hat"}}),
                                               definition("many", "StandardMaterial",
                                                          {{"numTexturesToComposite", "9"},
                                                           {"baseTexture0", "hat"},
                                                           {"baseTexture1", "skin"},
                                                           {"baseTexture4", "shirt"}})});
    const int face = built.material("face", false);
    // The subscript below has no range check, so a failed material has to end the test here.
    ASSERT_GE(face, 0);
    const int composed = built.scene.materials[static_cast<std::size_t>(face)].texture;
    // The amount 300 is held to 255, and the empty baseTexture1 is skipped without ending the
    // list, so hat still follows.
    EXPECT_EQ(built.imageIndex.at("layers|skin~m@255|hat"), composed);
    // The bottom layer goes in unmasked, although m@255 stands in the key.
    scene::Image expected = withAlpha(read("skin"), 255);
    blend::drawOver(expected, read("hat"));
    EXPECT_EQ(imageAt(composed).pixels, expected.pixels);

    // Four properties: a count of 9 reads as 4, which leaves layer 4 out.
    const int many = built.material("many", false);
    EXPECT_EQ(built.scene.materials.at(static_cast<std::size_t>(many)).texture, built.imageIndex.at("layers|hat|skin"));
}

class StackedMaterials : public LayeredImages {
protected:
    scene::SceneBuilder& openMaterials() {
        return openTextures(
            {definition("body", "ZoraSkin", {{"stdMatBaseTextureName", "skin"}, {"stdMatBaseTextureEnabled", "true"}}),
             definition("veil", "ZoraSkin", {{"stdMatAlphaBlendMode", "blend"}}), definition("bare", "ZoraSkin")});
    }

    const scene::Material& materialAt(int index) {
        EXPECT_GE(index, 0);
        return builder->scene.materials.at(static_cast<std::size_t>(std::max(index, 0)));
    }
};

TEST_F(StackedMaterials, ACompositeMaterialCopiesItsBaseWithTheStackedTexture) {
    scene::SceneBuilder& built = openMaterials();
    const int clothed = built.compositeMaterial("Outfit", "body", {"skin", "shirt"}, 1);
    const scene::Material& outfit = materialAt(clothed);
    EXPECT_EQ(outfit.name, "Outfit");
    EXPECT_EQ(outfit.texture, built.imageIndex.at("layers|skin|shirt#skin1"));
    // The stack's alpha tells skin from clothing, and the material is marked with 2 to go with it.
    EXPECT_EQ(outfit.skinLight, 2);
    EXPECT_TRUE(outfit.zoraMaterial);
    // The name is matched in any case and an existing material wins, so the other base and layers
    // given here have no effect.
    EXPECT_EQ(built.compositeMaterial("OUTFIT", "veil", {"hat"}, 0), clothed);

    const scene::Material& veiled = materialAt(built.compositeMaterial("veiled", "veil", {"skin", "shirt"}, 1));
    // The base blends by alpha, so the skin count of 1 is dropped: the key has no #skin1 and
    // skinLight stays as the base has it.
    EXPECT_EQ(veiled.texture, built.imageIndex.at("layers|skin|shirt"));
    EXPECT_EQ(veiled.skinLight, materialAt(built.material("veil", false)).skinLight);

    const std::size_t materials = built.scene.materials.size();
    EXPECT_EQ(built.compositeMaterial("nothing", "missing_base", {"skin"}, 1), -1);
    // Unlike a failed image, a material without its base leaves no entry behind.
    EXPECT_FALSE(built.materialIndex.contains("nothing"));
    EXPECT_EQ(built.scene.materials.size(), materials);
}

TEST_F(StackedMaterials, ALayeredMaterialStacksAroundItsBasesTexture) {
    scene::SceneBuilder& built = openMaterials();
    const scene::Material& face = materialAt(built.layeredMaterial("Face", "body", {"hat"}, {"shirt"}, 3));
    // The base's own texture, skin, sits between the two lists: hat below it and shirt above.
    EXPECT_EQ(face.texture, built.imageIndex.at("layers|hat|skin|shirt#skin1"));
    EXPECT_EQ(face.skinLight, 2);

    const int bare = built.material("bare", false);
    const scene::Material& plain = materialAt(built.layeredMaterial("plain", "bare", {"hat"}, {"shirt"}, 1));
    // The base has no texture to stack around, so hat and shirt are left out and the copy keeps
    // what the base had.
    EXPECT_EQ(plain.texture, materialAt(bare).texture);
    EXPECT_EQ(plain.skinLight, materialAt(bare).skinLight);
}

} // namespace
} // namespace wrn::test
