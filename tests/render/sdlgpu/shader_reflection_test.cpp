/*
 * Checks that the C++ uniform records and the GLSL uniform blocks agree byte for byte, by asking
 * GL how it laid out each linked program. Tables pair a member's GL name with its offset in the
 * C++ record, and layoutOf() looks the names up and returns GL's offsets followed by the block
 * size. Those GL calls run on the renderer's GL thread, while the comparisons stay on the test's
 * thread. A last test counts pipelines and shader files, so that a new shader can't be left out
 * unnoticed.
 */
#include "render/plan/draw_uniforms.h"
#include "render/plan/shadow_uniforms.h"
#include "render/sdlgpu/renderer_occlusion.h"
#include "support/renderer_harness.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace wrn::render {
namespace {

using test::hooks::Handle;
using ShaderReflection = test::RendererHarness;

// The few GL entry points and names the reflection needs, without GL's own header.
using GetUniformIndices = void (*)(unsigned, int, const char* const*, unsigned*);
using GetActiveUniforms = void (*)(unsigned, int, const unsigned*, unsigned, int*);
using GetUniformBlockIndex = unsigned (*)(unsigned, const char*);
using GetActiveUniformBlock = void (*)(unsigned, unsigned, unsigned, int*);
constexpr unsigned kUniformOffset = 0x8A3B;
constexpr unsigned kBlockDataSize = 0x8A40;
// What GL gives as the index of a name it doesn't find, for uniforms and blocks alike.
constexpr unsigned kInvalidIndex = 0xFFFFFFFFu;

struct Member {
    const char* name; // as GL names it
    // In bytes from the start of the member's own block, not of the C++ record that holds it.
    std::size_t offset;
};

// offsetof takes the number from the compiler, so the tables follow the records when a field
// moves, and the test then fails until the shader moves too.
#define WRN_AT(record, field) offsetof(record, field)
// The field name is also turned into the GL name, so this form fits only members spelled the same
// in both languages. Arrays and split members need rows written out by hand.
#define WRN_VERTEX(name)                                                                                               \
    { #name, WRN_AT(DrawUniforms, name) }
// DrawUniforms holds the vertex part and the fragment part in one record, but GL counts each block
// from 0. Taking off kFragmentOffset turns a place in the record into a place in the fragment
// block.
#define WRN_FRAGMENT(name)                                                                                             \
    { #name, WRN_AT(DrawUniforms, name) - DrawUniforms::kFragmentOffset }
#define WRN_SHADOW(name)                                                                                               \
    { #name, WRN_AT(ShadowUniforms, name) }

// GL reports an array under the name of its first element, hence the [0]. The four light arrays
// are pinned as plain numbers 128 bytes apart (144, 272, 400, 528), so moving them in both the
// record and the shader still fails here. pixelLights is one field in C++ but three scalars in the
// shader, 4 bytes apart; under std140 rules a scalar array would step by 16 bytes instead.
const std::vector<Member> kVertexMembers{
    WRN_VERTEX(viewProj),
    WRN_VERTEX(model),
    WRN_VERTEX(ambient),
    WRN_VERTEX(ambientMode),
    {"lightPositions[0]", 144},
    {"lightColours[0]", 272},
    {"lightDirections[0]", 400},
    {"lightCones[0]", 528},
    WRN_VERTEX(fillColour),
    WRN_VERTEX(fillAmount),
    WRN_VERTEX(pixelLightCount),
    {"pixelLights_0", WRN_AT(DrawUniforms, pixelLights)},
    {"pixelLights_1", WRN_AT(DrawUniforms, pixelLights) + 4},
    {"pixelLights_2", WRN_AT(DrawUniforms, pixelLights) + 8},
    WRN_VERTEX(eye),
    WRN_VERTEX(specular),
    WRN_VERTEX(specularPower),
    WRN_VERTEX(jointRow),
    WRN_VERTEX(morphRow),
    WRN_VERTEX(eyes),
};

// Start of the caustics colour within the fragment block. Its three parts are separate scalars in
// the shader, so they are expected at this offset, then 4 and 8 bytes on.
const std::size_t kCaustics = WRN_AT(DrawUniforms, causticsColour) - DrawUniforms::kFragmentOffset;
const std::vector<Member> kFragmentMembers{
    WRN_FRAGMENT(diffuse),
    WRN_FRAGMENT(lightDirection),
    WRN_FRAGMENT(hasBaseTexture),
    WRN_FRAGMENT(alphaReference),
    WRN_FRAGMENT(unlit),
    WRN_FRAGMENT(textureAlphaFlag),
    WRN_FRAGMENT(lightMapValue),
    WRN_FRAGMENT(lightMapFlagA),
    WRN_FRAGMENT(lightMapFlagB),
    WRN_FRAGMENT(hasWallMap),
    {"pixelLightColours[0]", WRN_AT(DrawUniforms, pixelLightColours) - DrawUniforms::kFragmentOffset},
    WRN_FRAGMENT(pixelLightCount2),
    WRN_FRAGMENT(hasBump),
    WRN_FRAGMENT(lampShading),
    WRN_FRAGMENT(lightMapFade),
    WRN_FRAGMENT(reflectionColour),
    WRN_FRAGMENT(hasReflection),
    WRN_FRAGMENT(reflectionRight),
    WRN_FRAGMENT(reflectionViewAligned),
    WRN_FRAGMENT(reflectionUp),
    WRN_FRAGMENT(reflectionForward),
    WRN_FRAGMENT(emissive),
    WRN_FRAGMENT(hasEmissive),
    WRN_FRAGMENT(frameScale),
    WRN_FRAGMENT(frameOffset),
    WRN_FRAGMENT(hasLevel),
    WRN_FRAGMENT(level),
    WRN_FRAGMENT(isShownLevel),
    WRN_FRAGMENT(floorOfLevel),
    WRN_FRAGMENT(caustics),
    {"causticsColour_0", kCaustics},
    {"causticsColour_1", kCaustics + 4},
    {"causticsColour_2", kCaustics + 8},
    WRN_FRAGMENT(skirtShading),
    WRN_FRAGMENT(hasMask),
    WRN_FRAGMENT(maskFlag),
    WRN_FRAGMENT(overlayWanted),
    WRN_FRAGMENT(hasOverlay),
    WRN_FRAGMENT(overlayAmount),
    WRN_FRAGMENT(materialFlagB),
    WRN_FRAGMENT(materialFlagC),
    WRN_FRAGMENT(groundShading),
    {"skirtLightMap[0]", WRN_AT(DrawUniforms, skirtLightMap) - DrawUniforms::kFragmentOffset},
    WRN_FRAGMENT(skirtLightMapAmount),
    WRN_FRAGMENT(softSkin),
    WRN_FRAGMENT(skinModeTwo),
    WRN_FRAGMENT(instanceFlag),
    WRN_FRAGMENT(highlightKind),
    WRN_FRAGMENT(highlightValue),
    WRN_FRAGMENT(highlightColour),
    WRN_FRAGMENT(highlightRect),
};

// ShadowUniforms fills a block of its own, so its offsets are used as they are and the first array
// has to sit at 0.
const std::vector<Member> kShadowMembers{
    {"casterCameras[0]", 0},
    {"casterCells[0]", WRN_AT(ShadowUniforms, casterCells)},
    WRN_SHADOW(shadeColour),
    WRN_SHADOW(casterCount),
    WRN_SHADOW(seaValue),
    WRN_SHADOW(lastWaterSetting),
    WRN_SHADOW(gradientCount),
    WRN_SHADOW(waterStyle),
    WRN_SHADOW(lightTexture),
    WRN_SHADOW(poolLocal),
    WRN_SHADOW(sunDirection),
    WRN_SHADOW(waterLevel),
    WRN_SHADOW(seaLight),
    WRN_SHADOW(seaDepthColumns),
    WRN_SHADOW(seaDepthRows),
    {"neighborGrounds[0]", WRN_AT(ShadowUniforms, neighborGrounds)},
    WRN_SHADOW(neighborGroundCount),
    WRN_SHADOW(occlusionOn),
    WRN_SHADOW(bounceOnly),
    WRN_SHADOW(bounceFlag),
    {"objectShadows[0]", WRN_AT(ShadowUniforms, objectShadows)},
    {"litGround[0]", WRN_AT(ShadowUniforms, litGround)},
    {"filledLight[0]", WRN_AT(ShadowUniforms, filledLight)},
    WRN_SHADOW(seaDepthPlacement),
    {"gradient[0]", WRN_AT(ShadowUniforms, gradient)},
};

// When a block is declared with an instance name, GL puts the block's name and a dot before each
// member, so these lookups need the prefix that the scene blocks do without.
#define WRN_OCCLUSION(name)                                                                                            \
    { "OcclusionValues." #name, WRN_AT(OcclusionUniforms, name) }
const std::vector<Member> kOcclusionMembers{
    WRN_OCCLUSION(inverseViewProj), WRN_OCCLUSION(viewProj), WRN_OCCLUSION(eye),
    WRN_OCCLUSION(sizes),           WRN_OCCLUSION(radius),   WRN_OCCLUSION(strength)};
#undef WRN_OCCLUSION

struct Block {
    const char* name;
    // Expected size in bytes. It catches what the offsets can't: a member added after the last one
    // listed, or different padding at the end.
    int size;
    // Points at one of the tables above, which live as long as the program; the block doesn't own
    // it.
    const std::vector<Member>* members;
};

// Each member's offset as GL laid it out, -1 when the program has none of that name, then the block's size.
std::vector<int> layoutOf(unsigned program, const Block& block) {
    // GL entry points work only where the context is current, so callers run this function through
    // runOnGlThread().
    auto indices = reinterpret_cast<GetUniformIndices>(test::hooks::glProcAddress("glGetUniformIndices"));
    auto uniforms = reinterpret_cast<GetActiveUniforms>(test::hooks::glProcAddress("glGetActiveUniformsiv"));
    auto blockIndex = reinterpret_cast<GetUniformBlockIndex>(test::hooks::glProcAddress("glGetUniformBlockIndex"));
    auto blockInfo = reinterpret_cast<GetActiveUniformBlock>(test::hooks::glProcAddress("glGetActiveUniformBlockiv"));
    std::vector<int> layout;
    for (const Member& member : *block.members) {
        // Starts out invalid, so a lookup that writes nothing reads as a missing name. In a std140
        // or shared block GL keeps unread members active, so there -1 means that the name differs,
        // not that the shader ignores the member.
        unsigned index = kInvalidIndex;
        indices(program, 1, &member.name, &index);
        int offset = -1;
        if (index != kInvalidIndex) uniforms(program, 1, &index, kUniformOffset, &offset);
        layout.push_back(offset);
    }
    const unsigned found = blockIndex(program, block.name);
    int size = -1;
    if (found != kInvalidIndex) blockInfo(program, found, kBlockDataSize, &size);
    // The size goes last and missing names still take a place, so entry i belongs to member i and
    // the result is one longer than the table.
    layout.push_back(size);
    return layout;
}

TEST_F(ShaderReflection, theSceneBlocksSitAtTheRecordsOffsets) {
    auto renderer = make();
    const Block blocks[] = {{"SceneVertex", static_cast<int>(DrawUniforms::kVertexBytes), &kVertexMembers},
                            {"SceneFragment", static_cast<int>(DrawUniforms::kFragmentBytes), &kFragmentMembers},
                            {"SceneShadows", static_cast<int>(sizeof(ShadowUniforms)), &kShadowMembers}};
    // A static and a skinned scene pipeline, each linking its vertex file with scene.frag.
    for (const int pipeline : {0, 2 * SdlGpuRenderer::kSceneModes}) {
        const unsigned program =
            test::hooks::describe(renderer->windowSet().scene[static_cast<std::size_t>(pipeline)]).glProgram;
        for (const Block& block : blocks) {
            SCOPED_TRACE(std::string(block.name) + " of pipeline " + std::to_string(pipeline));
            std::vector<int> layout;
            // The lambda fills a local through a reference, so the checks below rely on the call
            // returning only after the work is done.
            test::hooks::runOnGlThread(renderer->gpuDevice(), [&] { layout = layoutOf(program, block); });
            // If the lambda never ran, layout is empty, and the loop would read past its end
            // without this assertion.
            ASSERT_EQ(layout.size(), block.members->size() + 1);
            for (std::size_t i = 0; i < block.members->size(); ++i)
                EXPECT_EQ(layout[i], static_cast<int>((*block.members)[i].offset)) << (*block.members)[i].name;
            EXPECT_EQ(layout.back(), block.size);
        }
    }
}

TEST_F(ShaderReflection, theOcclusionBlockSitsAtTheRecordsOffsets) {
    auto renderer = make();
    // Construction doesn't make the occlusion pipelines, so they have to be asked for before there
    // is a program to inspect.
    renderer->occlusionPass().makePipelines();
    const unsigned program = test::hooks::describe(renderer->occlusionPipelines().occlusion).glProgram;
    const Block block{"OcclusionValues", static_cast<int>(sizeof(OcclusionUniforms)), &kOcclusionMembers};
    std::vector<int> layout;
    test::hooks::runOnGlThread(renderer->gpuDevice(), [&] { layout = layoutOf(program, block); });
    ASSERT_EQ(layout.size(), kOcclusionMembers.size() + 1);
    for (std::size_t i = 0; i < kOcclusionMembers.size(); ++i)
        EXPECT_EQ(layout[i], static_cast<int>(kOcclusionMembers[i].offset)) << kOcclusionMembers[i].name;
    EXPECT_EQ(layout.back(), block.size);
    renderer->occlusionPass().releasePipelines();
}

TEST_F(ShaderReflection, everyShaderFileCompilesAndLinksIntoItsPipelines) {
    auto renderer = make();
    // Taken before the occlusion pipelines join, so the checks below count only the change and
    // don't repeat the constructor's total.
    const int made = test::hooks::liveHandles(Handle::Pipeline);
    // The construction made every pipeline of the other 30 files; the occlusion files join when wanted.
    renderer->occlusionPass().makePipelines();
    EXPECT_EQ(test::hooks::liveHandles(Handle::Pipeline), made + 14);
    EXPECT_EQ(test::hooks::liveHandles(Handle::Shader), 0);
    const SdlGpuRenderer::OcclusionPipelines& occlusion = renderer->occlusionPipelines();
    for (SDL_GPUGraphicsPipeline* pipeline : {occlusion.occlusion, occlusion.blur, occlusion.upsample,
                                              occlusion.halfDepth, occlusion.bounce, occlusion.bounceUp}) {
        ASSERT_NE(pipeline, nullptr);
        // A program name of 0 is GL's value for no program, so this shows that linking gave a real
        // one.
        EXPECT_NE(test::hooks::describe(pipeline).glProgram, 0u);
    }
    renderer->occlusionPass().releasePipelines();
    EXPECT_EQ(test::hooks::liveHandles(Handle::Pipeline), made);
    // Every shader file is one of those above; the folder's README isn't a shader.
    const auto shaderFiles = std::count_if(
        std::filesystem::directory_iterator(shaderFolder()), {},
        [](const std::filesystem::directory_entry& entry) { return entry.path().extension() == ".glsl"; });
    // 30 files used by construction plus 8 for occlusion. The folder is read without its
    // subfolders, and adding or removing a .glsl file fails here until the number is changed.
    EXPECT_EQ(shaderFiles, 38);
}

#undef WRN_SHADOW
#undef WRN_FRAGMENT
#undef WRN_VERTEX
#undef WRN_AT

} // namespace
} // namespace wrn::render
