/*
 * Checks how shader, pipeline and sampler creation fail and what is left alive afterwards. The
 * failing cases cover a compile error, a link error, slots beyond the declared counts and failures
 * injected through the test hooks. Each expects a null handle and an error text that points to the
 * cause, so the SDL error is usually cleared first to keep an older message from passing the
 * check. Handles that were created are released in the test, since the fixture's teardown counts
 * whatever is left.
 */
#include "compat/sdl3_gpu_draw_support.h"

namespace {

using namespace wrn::test::gpu;

// Uses no samplers or buffers, so it is accepted with all counts at zero.
constexpr const char* kColourFragment = R"(
layout(location = 0) out vec4 result;
void main0() { result = vec4(1.0, 0.0, 0.0, 1.0); }
)";

TEST_F(GpuDrawTest, aCompileErrorNamesTheSourcesOwnLine) {
    // The undeclared name stands on the third line of this string. The expected "0:3(" gives that
    // same line, so whatever is placed ahead of the source must not shift the numbering.
    const std::string source = "void main0() {\n    gl_Position = vec4(0.0);\n    undeclaredName = 1.0;\n}\n";
    SDL_SetError("");
    EXPECT_EQ(shader(SDL_GPU_SHADERSTAGE_VERTEX, source), nullptr);
    // Copied at once, because a later SDL call may replace the message.
    const std::string error = SDL_GetError();
    EXPECT_NE(error.find("0:3("), std::string::npos) << error;
    EXPECT_NE(error.find("undeclaredName"), std::string::npos) << error;
}

// Each stage compiles alone, so both shaders must exist first. The fragment input that no vertex
// output feeds is only noticed when the pipeline links the two.
TEST_F(GpuDrawTest, aLinkErrorFailsThePipeline) {
    SDL_GPUShader* vertex = shader(SDL_GPU_SHADERSTAGE_VERTEX, kFullTargetVertex);
    SDL_GPUShader* fragment = shader(SDL_GPU_SHADERSTAGE_FRAGMENT, R"(
layout(location = 0) in vec4 neverWritten;
layout(location = 0) out vec4 result;
void main0() { result = neverWritten; }
)");
    ASSERT_NE(vertex, nullptr) << SDL_GetError();
    ASSERT_NE(fragment, nullptr) << SDL_GetError();
    const SDL_GPUColorTargetDescription target{SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, {}};
    const SDL_GPUGraphicsPipelineCreateInfo info = pipelineInfo(vertex, fragment, &target);
    SDL_SetError("");
    EXPECT_EQ(SDL_CreateGPUGraphicsPipeline(device, &info), nullptr);
    EXPECT_NE(std::string(SDL_GetError()).find("link"), std::string::npos) << SDL_GetError();
    SDL_ReleaseGPUShader(device, vertex);
    SDL_ReleaseGPUShader(device, fragment);
}

TEST_F(GpuDrawTest, slotsPastTheShadersCountsAreRefusedByName) {
    // `counts` stops just short of the slot that `source` uses, and `named` is the text the error
    // has to contain.
    struct Case {
        const char* name;
        const char* source;
        ShaderCounts counts;
        const char* named;
    };
    // Slots count from 0, so a count of 2 allows sampler slots 0 and 1, and slot 2 is the first
    // one refused. In the same way one uniform buffer allows only slot 0, and a count of zero
    // allows no storage buffer at all.
    const Case cases[] = {
        {"sampler",
         R"(
layout(binding = WRN_SAMPLER(2)) uniform sampler2D picture;
layout(location = 0) out vec4 result;
void main0() { result = texture(picture, vec2(0.5)); }
)",
         {.samplers = 2},
         "sampler slot 2"},
        {"uniform buffer",
         R"(
layout(std140, binding = WRN_UNIFORM(1)) uniform Values { vec4 value; };
layout(location = 0) out vec4 result;
void main0() { result = value; }
)",
         {.uniformBuffers = 1},
         "uniform buffer slot 1"},
        {"storage buffer",
         R"(
layout(std430, binding = WRN_STORAGE(0)) readonly buffer Values { vec4 value; };
layout(location = 0) out vec4 result;
void main0() { result = value; }
)",
         {},
         "storage buffer slot 0"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        SDL_SetError("");
        EXPECT_EQ(shader(SDL_GPU_SHADERSTAGE_FRAGMENT, entry.source, entry.counts), nullptr);
        EXPECT_NE(std::string(SDL_GetError()).find(entry.named), std::string::npos) << SDL_GetError();
        // One more of each kind makes the same source acceptable, for example 3 samplers for slot
        // 2. This shows that the refusal came from the count and not from the shader text.
        ShaderCounts enough = entry.counts;
        enough.samplers += 1;
        enough.uniformBuffers += 1;
        enough.storageBuffers += 1;
        SDL_GPUShader* taken = shader(SDL_GPU_SHADERSTAGE_FRAGMENT, entry.source, enough);
        EXPECT_NE(taken, nullptr) << SDL_GetError();
        SDL_ReleaseGPUShader(device, taken);
    }
    SDL_SetError("");
    // Here the count alone is refused, since the shader uses no storage texture. Only the presence
    // of a message is checked, not its wording.
    EXPECT_EQ(shader(SDL_GPU_SHADERSTAGE_FRAGMENT, kColourFragment, {.storageTextures = 1}), nullptr);
    EXPECT_NE(std::string(SDL_GetError()), "");
}

// Runs the same creations twice, first plainly and then with one failure injected for each kind.
// Both rounds must end with the same live counts, which proves that a failed creation leaves
// nothing counted.
TEST_F(GpuDrawTest, shadersPipelinesAndSamplersAreCountedAndFailOnInjection) {
    const SDL_GPUColorTargetDescription target{SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, {}};
    const SDL_GPUSamplerCreateInfo samplerInfo{};
    for (int round = 0; round < 2; ++round) {
        const bool injected = round == 1;
        if (injected) {
            // Counts from here, so the vertex shader, made first, succeeds and the fragment
            // shader, made second, fails.
            hooks::failNth(hooks::Call::Shader, 2, "injected shader");
        }
        SDL_GPUShader* vertex = shader(SDL_GPU_SHADERSTAGE_VERTEX, kFullTargetVertex);
        SDL_GPUShader* fragment = shader(SDL_GPU_SHADERSTAGE_FRAGMENT, kColourFragment);
        ASSERT_NE(vertex, nullptr);
        if (injected) {
            EXPECT_EQ(fragment, nullptr);
            EXPECT_STREQ(SDL_GetError(), "injected shader");
            // The injected failure applies to one call, so the repeated call succeeds and the
            // round can go on to the pipeline.
            fragment = shader(SDL_GPU_SHADERSTAGE_FRAGMENT, kColourFragment);
            hooks::failNth(hooks::Call::Pipeline, 1, "injected pipeline");
            const SDL_GPUGraphicsPipelineCreateInfo info = pipelineInfo(vertex, fragment, &target);
            EXPECT_EQ(SDL_CreateGPUGraphicsPipeline(device, &info), nullptr);
            EXPECT_STREQ(SDL_GetError(), "injected pipeline");
            hooks::failNth(hooks::Call::Sampler, 1, "injected sampler");
            EXPECT_EQ(SDL_CreateGPUSampler(device, &samplerInfo), nullptr);
            EXPECT_STREQ(SDL_GetError(), "injected sampler");
        }
        SDL_GPUGraphicsPipeline* made = pipeline(pipelineInfo(vertex, fragment, &target));
        SDL_GPUSampler* sampler = SDL_CreateGPUSampler(device, &samplerInfo);
        EXPECT_EQ(hooks::liveHandles(hooks::Handle::Shader), 2);
        EXPECT_EQ(hooks::liveHandles(hooks::Handle::Pipeline), 1);
        EXPECT_EQ(hooks::liveHandles(hooks::Handle::Sampler), 1);
        // One program for one pipeline: in the second round, the pipeline that failed must not
        // have left a program behind.
        EXPECT_EQ(hooks::liveGlObjects(hooks::GlObject::Program), 1);
        // A pipeline keeps working once its shaders are released.
        SDL_ReleaseGPUShader(device, vertex);
        SDL_ReleaseGPUShader(device, fragment);
        SDL_ReleaseGPUGraphicsPipeline(device, made);
        SDL_ReleaseGPUSampler(device, sampler);
        // The one handle left is the device, which the fixture destroys in its teardown.
        EXPECT_EQ(liveEverything(), 1);
    }
}

} // namespace
