/*
 * Checks the values FramePlan works out for a single draw: its lights, alpha reference, texture
 * slots and mirror matrices. Tests of the whole result change the state, query or camera of a
 * UniformWorld and then call of(), which runs uniformsFor afresh, so one world can show a before
 * and an after. Tests that need particular light flags call setLights directly on a zeroed
 * DrawUniforms. An image or cube counts as present when its id is in the query's lists, so a test
 * that expects a binding has to list the id first.
 */
#include "plan_world.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wrn::render {
namespace {

using test::PlanWorld;
using test::SceneFixture;
using Light = scene::ObjectLighting::Light;

// Green and blue stay zero. The red value tags the lamp, and the tests read channel 0 to see which
// lamp landed in which slot.
Light lamp(float red, bool sun = false) {
    Light l;
    l.colour = {red, 0, 0};
    l.sun = sun;
    return l;
}

// One instance of a quad with second coordinates, materials of blend modes 0 to 6.
struct UniformWorld : PlanWorld {
    UniformWorld() {
        state.materials = SceneFixture::everyBlendMode();
        scene::Primitive p = SceneFixture::quad();
        // Two floats for each of the quad's four vertices.
        p.uvs2.assign(8, 0.5f);
        addInstance(addMesh(SceneFixture::mesh({p}))).part = scene::Part::kObject;
    }
    // A negative number gives the draw a null material; any other indexes state.materials, where
    // the position equals the blend mode. State, query and view are read at the call, so whatever
    // a test changed beforehand shows in the result.
    DrawUniforms of(int material, int listKind = 0) {
        return FramePlan::uniformsFor(
            state, query, view, drawOf(0, material < 0 ? nullptr : &state.materials[std::size_t(material)]), listKind);
    }
};

TEST(DrawUniforms, ADrawWithoutAMaterial) {
    UniformWorld w;
    const DrawUniforms u = w.of(-1);
    EXPECT_EQ(u.diffuse, (Float4{0.8f, 0.8f, 0.8f, 1}));
    EXPECT_EQ(u.alphaReference, 0);
    EXPECT_EQ(u.lightDirection, w.view.lightDirection);
    EXPECT_EQ(u.viewProj, w.view.viewProj.m);
    EXPECT_EQ(u.eye, w.camera.eye);
    // Without a material the slots stay unbound, except the reflection slot, which still gets a
    // cube: the empty one.
    for (std::size_t b = 0; b < 8; ++b)
        EXPECT_EQ(u.textures[b].kind,
                  b == DrawUniforms::kReflection ? TextureBinding::kEmptyCube : TextureBinding::kNone)
            << b;
}

TEST(DrawLights, LampSlotsConesAndScales) {
    UniformWorld w;
    scene::ObjectLighting lighting;
    // Lamp i has red i + 1 and lamp 1 is the sun. Slot 7 must therefore read 8, and the ninth
    // lamp, with red 9, must not replace it.
    for (int i = 0; i < 9; ++i)
        lighting.lights.push_back(lamp(float(i + 1), i == 1));
    // Taken after the last push_back, because a further one could move the vector's storage and
    // leave this reference dangling.
    Light& spot = lighting.lights[2];
    spot.point = true;
    spot.spot = true;
    spot.direction = {0, 0, -1};
    spot.position = {1, 2, 3};
    spot.falloff = 0.5f;
    spot.range = 4;
    // Equal cosines make the cone slope 1 / (inner - outer) a division by zero, for which 1000000
    // is expected below.
    spot.cosInner = spot.cosOuter = 0.7f;
    Draw draw = w.drawOf(0, &w.state.materials[0]);
    draw.lightScale = 0.25f;
    DrawUniforms u{};
    FramePlan::setLights(w.state, u, draw, lighting, false, false, false);
    EXPECT_EQ(u.lightColours[7][0], 8.0f);
    EXPECT_EQ(u.lightColours[1][0], 2.0f * 0.25f); // the sun follows the light scale
    EXPECT_EQ(u.lightColours[0][0], 1.0f);
    // For a spot this slot holds the direction, with the squared range in the last place: 4 x 4 =
    // 16. The position and the falloff go to lightDirections.
    EXPECT_EQ(u.lightPositions[2], (Float4{0, 0, -1, 16}));
    EXPECT_EQ(u.lightDirections[2], (Float4{1, 2, 3, 0.5f}));
    EXPECT_EQ(u.lightCones[2], (Float4{0.7f, 1000000, 1, 0}));
    // Lamp 0 is neither point nor spot, so it carries no range and its lightDirections entry stays
    // zero.
    EXPECT_EQ(u.lightPositions[0][3], 0.0f);
    EXPECT_EQ(u.lightDirections[0], (Float4{}));
    spot.cosInner = 0.9f;
    FramePlan::setLights(w.state, u, draw, lighting, false, false, false);
    // With distinct cosines the slope is the plain quotient, here 1 / 0.2 = 5.
    EXPECT_FLOAT_EQ(u.lightCones[2][1], 1 / (0.9f - 0.7f));
}

TEST(DrawLights, AmbientRules) {
    struct Row {
        const char* name;
        bool skirt, defaultLit, refused, highlighted;
        float expected;
    };
    // With an ambient of 1 the expected number shows the rule directly. The skirt takes 64/255
    // times the instance's lightMapHigh of 2.5, about 0.63, while default lighting uses a fixed 4
    // in its place, about 1.0. A refused look doubles the ambient, and a highlight amount of 0.5
    // lifts it to 1.5.
    const Row rows[] = {
        {"plain", false, false, false, false, 1.0f},
        {"skirt", true, false, false, false, 64.0f / 255.0f * 2.5f},
        {"default lit", false, true, false, false, 64.0f / 255.0f * 4.0f},
        {"refused", false, false, true, false, 2.0f},
        {"highlighted", false, false, false, true, 1.5f},
    };
    for (const Row& row : rows) {
        UniformWorld w;
        scene::Instance& in = w.state.instances[0];
        in.lightMapHigh = 2.5f;
        in.refusedLook = row.refused;
        in.objectId = 7;
        // The highlight shows when this id equals the instance's objectId; 0 does not match the 7
        // set above.
        w.state.highlightId = row.highlighted ? 7 : 0;
        w.state.highlightAmount = 0.5f;
        scene::ObjectLighting lighting;
        lighting.ambient = {1, 1, 1};
        DrawUniforms u{};
        FramePlan::setLights(w.state, u, w.drawOf(0, &w.state.materials[0]), lighting, row.skirt, row.defaultLit,
                             false);
        EXPECT_FLOAT_EQ(u.ambient[0], row.expected) << row.name;
        EXPECT_EQ(u.ambientMode, row.skirt ? 3.0f : 1.0f) << row.name;
    }
}

TEST(DrawLights, FillAndPerPixelLights) {
    UniformWorld w;
    scene::ObjectLighting lighting;
    lighting.lights = {lamp(1, true), lamp(1), lamp(1, true)};
    lighting.lights[1].point = true;
    const Draw draw = w.drawOf(0, &w.state.materials[0]);
    // The draw was made before this line, yet the skirt's fill colour below is the new one,
    // because a draw points at its instance.
    w.state.instances[0].color = {0.1f, 0.2f, 0.3f};
    DrawUniforms skirt{};
    // The last flag asks for per-pixel lights in all three calls. The skirt overrides it: it gets
    // a fill of 5 in the instance's colour and a pixel light count of 0.
    FramePlan::setLights(w.state, skirt, draw, lighting, true, false, true);
    EXPECT_EQ(skirt.fillAmount, 5.0f);
    EXPECT_EQ(skirt.fillColour, (std::array<float, 3>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(skirt.pixelLightCount, 0);
    DrawUniforms pixel{};
    FramePlan::setLights(w.state, pixel, draw, lighting, false, false, true);
    EXPECT_EQ(pixel.pixelLightCount, 3);
    // These are lamp indices, with the two suns (0 and 2) ahead of the point lamp (1), not in list
    // order.
    EXPECT_EQ(pixel.pixelLights, (std::array<float, 3>{0, 2, 1}));
    // A share of its own colour also turns the per-pixel lights off, and the share itself becomes
    // the fill amount.
    lighting.ownColourShare = 0.4f;
    DrawUniforms share{};
    FramePlan::setLights(w.state, share, draw, lighting, false, false, true);
    EXPECT_EQ(share.pixelLightCount, 0);
    EXPECT_EQ(share.fillAmount, 0.4f);
}

TEST(DrawLights, ChoosingTheLighting) {
    UniformWorld w;
    scene::ObjectLighting own;
    own.lights = {lamp(1)};
    own.zoraLights = {lamp(3)};
    scene::ObjectLighting scene;
    scene.lights = {lamp(0.5f)};
    w.state.lightings = {own};
    w.state.lighting = scene;
    // An index into state.lightings, not a count or an id.
    w.state.instances[0].lighting = 0;
    EXPECT_EQ(w.of(0).lightColours[0][0], 1.0f);
    w.state.instances[0].isZora = true;
    const DrawUniforms zora = w.of(0);
    // The zoraLights go in front of the ordinary ones, so lamp 1 moves from slot 0 to slot 1.
    EXPECT_EQ(zora.lightColours[0][0], 3.0f);
    EXPECT_EQ(zora.lightColours[1][0], 1.0f);
    // Picture lighting wins over the instance's own lighting and its zoraLights: slot 0 now shows
    // the scene's 0.5.
    w.state.pictureLighting = true;
    EXPECT_EQ(w.of(0).lightColours[0][0], 0.5f);
}

TEST(DrawMaterial, AlphaReferenceByMode) {
    struct Row {
        int mode;
        bool strong;
        int listKind;
        float expected;
    };
    // Modes 1, 3 and 6 pass the material's 0.3 through, while the other modes shown ignore it.
    // strongAlpha matters for mode 0, which goes from 0 to 0.2372549, but mode 5 stays at 0 even
    // with it set.
    const Row rows[] = {{1, false, 0, 0.3f}, {3, false, 0, 0.3f},      {6, false, 1, 0.3f},  {4, false, 0, 1 / 255.0f},
                        {5, true, 1, 0},     {0, true, 0, 0.2372549f}, {2, false, 1, 0.01f}, {0, false, 0, 0}};
    for (const Row& row : rows) {
        UniformWorld w;
        w.state.materials[std::size_t(row.mode)].alphaReference = 0.3f;
        w.state.materials[std::size_t(row.mode)].strongAlpha = row.strong;
        EXPECT_FLOAT_EQ(w.of(row.mode, row.listKind).alphaReference, row.expected) << row.mode;
    }
}

TEST(DrawMaterial, FramesLightMapsAndTheirFade) {
    UniformWorld w;
    w.state.materials[0].tileCount = 4;
    w.state.materials[0].tileSpeed = 2;
    // 1.9 x 2 = 3.8 frames, cut down to frame 3. Of 4 tiles, each 0.25 wide, that gives the offset
    // 0.75.
    w.state.lotTime = 1.9;
    const DrawUniforms animated = w.of(0);
    EXPECT_EQ(animated.frameScale, (std::array<float, 2>{0.25f, 1}));
    EXPECT_EQ(animated.frameOffset, 0.75f);
    w.state.instances[0].lightMap = 4;
    w.query.images = {4};
    // A fade value alone has no effect: until fadeFroms names the light map, the fade slot holds
    // an ordinary image and lightMapFade stays at 1.
    w.query.fade = 0.3f;
    const DrawUniforms plain = w.of(0);
    EXPECT_EQ(plain.textures[DrawUniforms::kLightMap].kind, TextureBinding::kImage);
    EXPECT_EQ(plain.textures[DrawUniforms::kLightMapFade].kind, TextureBinding::kImage);
    EXPECT_EQ(plain.lightMapFade, 1.0f);
    w.query.fadeFroms = {4};
    const DrawUniforms fading = w.of(0);
    EXPECT_EQ(fading.textures[DrawUniforms::kLightMapFade].kind, TextureBinding::kFadeFrom);
    EXPECT_EQ(fading.textures[DrawUniforms::kLightMapFade].image, 4u);
    EXPECT_EQ(fading.lightMapFade, 0.3f);
}

// The skirt's lamp light is laid on by the lot's ground light map: its rows and strength come from the instance.
TEST(DrawMaterial, LotSkirtTakesItsLightMapRowsAndStrength) {
    UniformWorld w;
    scene::Instance& skirt = w.state.instances[0];
    skirt.part = scene::Part::kLotSkirt;
    skirt.lightMap = 4;
    skirt.lightMapU = {0.5f, 0, 0, 0.25f};
    skirt.lightMapV = {0, 0.5f, 0, 0.125f};
    skirt.lightMapScale = 0.6f;
    w.query.images = {4};
    const DrawUniforms linked = w.of(0);
    // The four U values come first, then the four V values.
    EXPECT_EQ(linked.skirtLightMap, (std::array<float, 8>{0.5f, 0, 0, 0.25f, 0, 0.5f, 0, 0.125f}));
    EXPECT_EQ(linked.skirtLightMapAmount, 0.6f);
    // Either a zero scale or a light map image absent from the query brings the amount to 0.
    skirt.lightMapScale = 0;
    EXPECT_EQ(w.of(0).skirtLightMapAmount, 0.0f);
    skirt.lightMapScale = 0.6f;
    w.query.images = {};
    EXPECT_EQ(w.of(0).skirtLightMapAmount, 0.0f);
}

TEST(DrawMaterial, ReflectionsFollowTheViewAndSkipColouredInstances) {
    UniformWorld w;
    w.state.materials[0].envCube = 2;
    w.state.materials[0].envCubeLockedToCamera = true;
    w.query.cubes = {2};
    // The view is not rebuilt after this move, yet the axes below follow the new eye and target:
    // (0, 0, -10) scaled to length 1.
    w.camera.eye = {0, 0, 10};
    w.camera.target = {0, 0, 0};
    const DrawUniforms down = w.of(0);
    EXPECT_EQ(down.textures[DrawUniforms::kReflection].kind, TextureBinding::kEnvCube);
    EXPECT_EQ(down.reflectionForward, (std::array<float, 3>{0, 0, -1}));
    EXPECT_EQ(down.reflectionRight, (std::array<float, 3>{1, 0, 0})); // (0, 0, -1) x (0, 1, 0)
    EXPECT_EQ(down.reflectionViewAligned, 1.0f);
    // Having a shape colour is what counts, not its value: even plain white removes the
    // reflection.
    w.state.instances[0].shapeColor = std::array<float, 4>{1, 1, 1, 1};
    const DrawUniforms coloured = w.of(0);
    EXPECT_EQ(coloured.textures[DrawUniforms::kReflection].kind, TextureBinding::kEmptyCube);
    EXPECT_EQ(coloured.hasReflection, 0.0f);
}

TEST(DrawMaterial, TileHighlightsAndOverlays) {
    struct Row {
        scene::Part part;
        int level, exclusion;
        float expected;
    };
    // The highlight needs a floor, the highlight's own level and an exclusion of 0; the last three
    // rows break one condition each.
    const Row rows[] = {{scene::Part::kFloor, 1, 0, 1},
                        {scene::Part::kFloor, 2, 0, 0},
                        {scene::Part::kFloor, 1, 3, 0},
                        {scene::Part::kWall, 1, 0, 0}};
    for (const Row& row : rows) {
        UniformWorld w;
        scene::Instance& in = w.state.instances[0];
        in.part = row.part;
        in.level = row.level;
        in.highlightExclusion = row.exclusion;
        w.state.materials[0].terrain = true;
        w.state.materials[0].detailTexture = 6;
        w.query.images = {5, 6};
        TileHighlight h;
        h.level = 1;
        h.image = 5;
        w.state.tileHighlight = h;
        const DrawUniforms u = w.of(0);
        EXPECT_EQ(u.highlightKind, row.expected);
        // While a tile highlight is set, its image 5 takes the overlay slot, clamped, even in the
        // rows where the draw itself is not highlighted. The detail texture 6 returns, unclamped,
        // after the reset.
        EXPECT_EQ(u.overlayWanted, 0.0f);
        EXPECT_EQ(u.textures[DrawUniforms::kOverlay].image, 5u);
        EXPECT_EQ(u.textures[DrawUniforms::kOverlay].clamp, 1);
        w.state.tileHighlight.reset();
        const DrawUniforms overlay = w.of(0);
        EXPECT_EQ(overlay.overlayWanted, 1.0f);
        EXPECT_EQ(overlay.hasOverlay, 1.0f);
        EXPECT_EQ(overlay.textures[DrawUniforms::kOverlay].image, 6u);
        EXPECT_EQ(overlay.textures[DrawUniforms::kOverlay].clamp, 0);
    }
}

TEST(DrawMaterial, MirrorUniformsAreTheViewAndThePlace) {
    UniformWorld w;
    w.state.instances[0].transform = scene::Transform::at(1, 2, 3, 0);
    const MirrorUniforms m = FramePlan::mirrorUniformsFor(w.view, w.drawOf(0, nullptr));
    EXPECT_EQ(m.viewProj.m, w.view.viewProj.m);
    // The matrix is stored by rows, so the translation sits at 3, 7 and 11, the end of each of the
    // first three rows.
    EXPECT_EQ(m.model.m[3], 1.0f);
    EXPECT_EQ(m.model.m[11], 3.0f);
}

} // namespace
} // namespace wrn::render
