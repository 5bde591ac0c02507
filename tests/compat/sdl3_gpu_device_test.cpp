/*
 * Tests what a GPU device reports about itself, when one can be made, and what it answers about
 * texture formats and sample counts. Strings and limits asked straight from GL on the device's own
 * thread serve as the reference. For formats, answersFor collects the replies into one Answers
 * value, which is held against a table or against a snapshot taken earlier. The two start tests do
 * without the fixture, as they need a process state in which no device can be made.
 */
#include "compat/sdl3_gpu_support.h"

#include <cstdlib>
#include <string>

namespace {

using namespace wrn::test::gpu;

TEST_F(GpuTest, deviceTakesThePrivateFormatAndReportsTheDriver) {
    EXPECT_EQ(SDL_GetGPUShaderFormats(device), SDL_GPU_SHADERFORMAT_PRIVATE);
    EXPECT_STREQ(SDL_GetGPUDeviceDriver(device), "opengl");
    const SDL_PropertiesID props = SDL_GetGPUDeviceProperties(device);
    const std::string name = SDL_GetStringProperty(props, SDL_PROP_GPU_DEVICE_NAME_STRING, "");
    const std::string version = SDL_GetStringProperty(props, SDL_PROP_GPU_DEVICE_DRIVER_VERSION_STRING, "");
    using GetString = const unsigned char* (*)(unsigned);
    std::string glRenderer;
    std::string glVersion;
    // GL calls need the thread that has the context. The strings are copied inside the call, so no
    // GL pointer is used outside that thread.
    hooks::runOnGlThread(device, [&] {
        auto getString = reinterpret_cast<GetString>(hooks::glProcAddress("glGetString"));
        glRenderer = reinterpret_cast<const char*>(getString(0x1F01)); // GL_RENDERER
        glVersion = reinterpret_cast<const char*>(getString(0x1F02));  // GL_VERSION
    });
    EXPECT_EQ(name, glRenderer);
    EXPECT_EQ(version, glVersion);
    EXPECT_NE(version.find("4.5"), std::string::npos);
    // A name that isn't set gives back the caller's default.
    EXPECT_STREQ(SDL_GetStringProperty(props, "no such property", "fallback"), "fallback");
    EXPECT_EQ(hooks::liveHandles(hooks::Handle::Device), 1);
    EXPECT_TRUE(hooks::limits(device).robustAccess); // Mesa offers it, so the context has it
}

TEST_F(GpuTest, shaderFormatsWithoutThePrivateOneMakeNoDevice) {
    // Each of these formats alone is refused, and the error must name the one that is wanted.
    for (SDL_GPUShaderFormat formats : {SDL_GPU_SHADERFORMAT_MSL, SDL_GPU_SHADERFORMAT_SPIRV}) {
        SDL_SetError("");
        EXPECT_EQ(SDL_CreateGPUDevice(formats, false, nullptr), nullptr);
        EXPECT_NE(std::string(SDL_GetError()).find("SDL_GPU_SHADERFORMAT_PRIVATE"), std::string::npos)
            << SDL_GetError();
    }
    // Further formats do no harm as long as the private one is among them. This device exists
    // beside the fixture's.
    SDL_GPUDevice* either =
        SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_MSL | SDL_GPU_SHADERFORMAT_PRIVATE, false, nullptr);
    EXPECT_NE(either, nullptr) << SDL_GetError();
    SDL_DestroyGPUDevice(either);
    // Asking for another driver by name fails even with the right shader format.
    EXPECT_EQ(SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_PRIVATE, false, "vulkan"), nullptr);
}

TEST_F(GpuTest, secondDeviceWorksAfterTheFirstAndLeavesNoGlObject) {
    SDL_GPUTexture* first = makeTexture(SDL_GPU_TEXTURETYPE_2D, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 4, 4);
    // 4 x 4 texels of 4 bytes make 64.
    const Bytes texels = patternBytes(64, 1);
    upload(first, texels, 4, 4);
    SDL_ReleaseGPUTexture(device, first);
    SDL_DestroyGPUDevice(device);
    // Counted between the two devices, so anything the first one leaked shows here and isn't mixed
    // with objects of the second.
    EXPECT_EQ(liveEverything(), 0);
    // Stored in the fixture's member, because the texture helpers below work on whatever device it
    // holds.
    device = SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_PRIVATE, false, nullptr);
    ASSERT_NE(device, nullptr) << SDL_GetError();
    SDL_GPUTexture* second = makeTexture(SDL_GPU_TEXTURETYPE_2D, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 4, 4);
    upload(second, texels, 4, 4);
    EXPECT_EQ(download(second, 4, 4, 64), texels);
    // Only the second texture may be alive, so the upload and the download must have left none of
    // their own.
    EXPECT_EQ(hooks::liveGlObjects(hooks::GlObject::Texture), 1);
    SDL_ReleaseGPUTexture(device, second);
}

// Nothing here starts the video subsystem. The error still has to name OpenGL 4.5, the requirement
// that could not be met.
TEST(GpuDeviceStart, needsTheVideoSubsystem) {
    SDL_SetError("");
    EXPECT_EQ(SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_PRIVATE, false, nullptr), nullptr);
    EXPECT_NE(std::string(SDL_GetError()).find("OpenGL 4.5"), std::string::npos) << SDL_GetError();
}

// Mesa reads the override when its driver loads, so the child is a fresh process.
TEST(GpuDeviceStart, needsOpenGl45Core) {
    // This style runs the test program again for the child instead of carrying on from a fork,
    // which is what makes the process fresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if the device was refused with the expected text, with 1 if not,
    // and with 2 if video didn't start, so a broken setup can't pass as a refusal. The variable is
    // set in the child alone and doesn't reach later tests.
    EXPECT_EXIT(
        {
            setenv("MESA_GL_VERSION_OVERRIDE", "4.3", 1);
            if (!SDL_Init(SDL_INIT_VIDEO)) {
                std::exit(2);
            }
            SDL_GPUDevice* made = SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_PRIVATE, false, nullptr);
            const bool named = std::string(SDL_GetError()).find("OpenGL 4.5") != std::string::npos;
            std::exit(made == nullptr && named ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace

namespace {

using namespace wrn::test::gpu;

// What one format is expected to answer. blocks marks the block-compressed formats, which can't be
// multisampled and which an override can switch off.
struct FormatCase {
    const char* name;
    SDL_GPUTextureFormat format;
    bool colourTarget;
    bool depthTarget;
    bool blocks;
};

// Sampler, cube, volume and storage have no column, because the test expects the same of each row:
// a new row must be sampled in 2D and cube form and refuse the other two.
constexpr FormatCase kFormatCases[] = {
    {"RGBA8", SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, true, false, false},
    {"BGRA8", SDL_GPU_TEXTUREFORMAT_B8G8R8A8_UNORM, true, false, false},
    {"R8", SDL_GPU_TEXTUREFORMAT_R8_UNORM, true, false, false},
    {"R32F", SDL_GPU_TEXTUREFORMAT_R32_FLOAT, true, false, false},
    {"RGBA16F", SDL_GPU_TEXTUREFORMAT_R16G16B16A16_FLOAT, true, false, false},
    {"RGB10A2", SDL_GPU_TEXTUREFORMAT_R10G10B10A2_UNORM, true, false, false},
    {"RGBA32F", SDL_GPU_TEXTUREFORMAT_R32G32B32A32_FLOAT, true, false, false},
    {"BC1", SDL_GPU_TEXTUREFORMAT_BC1_RGBA_UNORM, false, false, true},
    {"BC2", SDL_GPU_TEXTUREFORMAT_BC2_RGBA_UNORM, false, false, true},
    {"BC3", SDL_GPU_TEXTUREFORMAT_BC3_RGBA_UNORM, false, false, true},
    {"D32F", SDL_GPU_TEXTUREFORMAT_D32_FLOAT, false, true, false},
};

// Value-initialised it is all false, which is also what a format that is switched off must answer.
struct Answers {
    bool sampler;
    bool colourTarget;
    bool depthTarget;
    bool storage;
    bool cube;
    bool volume;
    bool samples[4]; // 1, 2, 4 and 8
};

// Asks about one usage at a time, so a refusal points to a single usage and not to a combination.
Answers answersFor(SDL_GPUDevice* device, SDL_GPUTextureFormat format) {
    Answers answers{};
    answers.sampler =
        SDL_GPUTextureSupportsFormat(device, format, SDL_GPU_TEXTURETYPE_2D, SDL_GPU_TEXTUREUSAGE_SAMPLER);
    answers.colourTarget =
        SDL_GPUTextureSupportsFormat(device, format, SDL_GPU_TEXTURETYPE_2D, SDL_GPU_TEXTUREUSAGE_COLOR_TARGET);
    answers.depthTarget =
        SDL_GPUTextureSupportsFormat(device, format, SDL_GPU_TEXTURETYPE_2D, SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET);
    answers.storage = SDL_GPUTextureSupportsFormat(device, format, SDL_GPU_TEXTURETYPE_2D,
                                                   SDL_GPU_TEXTUREUSAGE_GRAPHICS_STORAGE_READ);
    answers.cube = SDL_GPUTextureSupportsFormat(device, format, SDL_GPU_TEXTURETYPE_CUBE, SDL_GPU_TEXTUREUSAGE_SAMPLER);
    answers.volume = SDL_GPUTextureSupportsFormat(device, format, SDL_GPU_TEXTURETYPE_3D, SDL_GPU_TEXTUREUSAGE_SAMPLER);
    // The enum counts in powers of two, so values 0 to 3 stand for 1, 2, 4 and 8 samples.
    for (int count = 0; count < 4; ++count) {
        answers.samples[count] =
            SDL_GPUTextureSupportsSampleCount(device, format, static_cast<SDL_GPUSampleCount>(count));
    }
    return answers;
}

// Compares field by field, so a field added to Answers goes unchecked until it is added here too.
bool sameAnswers(const Answers& a, const Answers& b) {
    return a.sampler == b.sampler && a.colourTarget == b.colourTarget && a.depthTarget == b.depthTarget &&
           a.storage == b.storage && a.cube == b.cube && a.volume == b.volume &&
           std::equal(std::begin(a.samples), std::end(a.samples), std::begin(b.samples));
}

// The driver's own largest sample count for a GL internal format, asked on the GL thread.
int driverMostSamples(SDL_GPUDevice* device, unsigned internalFormat) {
    using GetInternalformativ = void (*)(unsigned, unsigned, unsigned, int, int*);
    int most = 1;
    hooks::runOnGlThread(device, [&] {
        auto query = reinterpret_cast<GetInternalformativ>(hooks::glProcAddress("glGetInternalformativ"));
        // Starts at zero, so a query that writes nothing ends as max(1, 0) = 1, a single sample.
        int samples[16] = {};
        query(0x9100 /* GL_TEXTURE_2D_MULTISAMPLE */, internalFormat, 0x80A9 /* GL_SAMPLES */, 16, samples);
        most = std::max(1, samples[0]); // the largest comes first
    });
    return most;
}

TEST_F(GpuTest, formatsAnswerTheirUsagesAndTypes) {
    for (const FormatCase& entry : kFormatCases) {
        SCOPED_TRACE(entry.name);
        const Answers answers = answersFor(device, entry.format);
        EXPECT_TRUE(answers.sampler);
        EXPECT_EQ(answers.colourTarget, entry.colourTarget);
        EXPECT_EQ(answers.depthTarget, entry.depthTarget);
        EXPECT_FALSE(answers.storage);
        EXPECT_TRUE(answers.cube);
        EXPECT_FALSE(answers.volume);
        EXPECT_TRUE(answers.samples[0]);
        // For the other formats multisampling depends on the driver, so it is left to the next
        // test.
        if (entry.blocks) {
            EXPECT_FALSE(answers.samples[1]);
        }
    }
    EXPECT_FALSE(SDL_GPUTextureSupportsFormat(device, static_cast<SDL_GPUTextureFormat>(7), SDL_GPU_TEXTURETYPE_2D,
                                              SDL_GPU_TEXTUREUSAGE_SAMPLER));
}

TEST_F(GpuTest, sampleCountsReachTheDriversLargest) {
    // Pairs each SDL format with the GL internal format under which the driver is asked.
    const std::pair<SDL_GPUTextureFormat, unsigned> formats[] = {
        {SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 0x8058 /* GL_RGBA8 */},
        {SDL_GPU_TEXTUREFORMAT_D32_FLOAT, 0x8CAC /* GL_DEPTH_COMPONENT32F */},
        {SDL_GPU_TEXTUREFORMAT_R32_FLOAT, 0x822E /* GL_R32F */},
    };
    for (const auto& [format, internal] : formats) {
        const int most = driverMostSamples(device, internal);
        for (int count = 0; count < 4; ++count) {
            // With a largest count of 4, the steps 1, 2 and 4 must be supported and 1 << 3 = 8
            // refused.
            EXPECT_EQ(SDL_GPUTextureSupportsSampleCount(device, format, static_cast<SDL_GPUSampleCount>(count)),
                      (1 << count) <= most)
                << "format " << format << ", " << (1 << count) << " samples";
        }
    }
    ASSERT_TRUE(SDL_GPUTextureSupportsSampleCount(device, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, SDL_GPU_SAMPLECOUNT_2));
    const SDL_GPUTextureCreateInfo info{SDL_GPU_TEXTURETYPE_2D,
                                        SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM,
                                        SDL_GPU_TEXTUREUSAGE_COLOR_TARGET,
                                        8,
                                        8,
                                        1,
                                        1,
                                        SDL_GPU_SAMPLECOUNT_2,
                                        0};
    SDL_GPUTexture* multisample = SDL_CreateGPUTexture(device, &info);
    ASSERT_NE(multisample, nullptr) << SDL_GetError();
    // GL may give more samples than were asked for, so this is a lower bound.
    EXPECT_GE(hooks::describe(multisample).glSamples, 2);
    SDL_ReleaseGPUTexture(device, multisample);
}

TEST_F(GpuTest, eachOverrideChangesExactlyItsAnswers) {
    // Filled in table order, so before[i] belongs to kFormatCases[i] in the loops below.
    std::vector<Answers> before;
    for (const FormatCase& entry : kFormatCases) {
        before.push_back(answersFor(device, entry.format));
    }
    // An empty option leaves that setting to the driver.
    hooks::setOverrides({.blockCompression = false, .mostSamples = std::nullopt});
    for (std::size_t i = 0; i < std::size(kFormatCases); ++i) {
        SCOPED_TRACE(kFormatCases[i].name);
        const Answers answers = answersFor(device, kFormatCases[i].format);
        if (kFormatCases[i].blocks) {
            // Even the single-sample answer must turn false for a format that is switched off.
            EXPECT_TRUE(sameAnswers(answers, Answers{}));
        } else {
            EXPECT_TRUE(sameAnswers(answers, before[i]));
        }
    }
    // Replaces the first override, so the compressed formats must be back at their earlier
    // answers.
    hooks::setOverrides({.blockCompression = std::nullopt, .mostSamples = 2});
    for (std::size_t i = 0; i < std::size(kFormatCases); ++i) {
        SCOPED_TRACE(kFormatCases[i].name);
        Answers expected = before[i];
        // The limit of 2 leaves one and two samples and takes away four and eight, whatever the
        // driver could do.
        if (!kFormatCases[i].blocks) {
            expected.samples[1] = true;
            expected.samples[2] = false;
            expected.samples[3] = false;
        }
        EXPECT_TRUE(sameAnswers(answersFor(device, kFormatCases[i].format), expected));
    }
    // The last loop proves that no override left a trace in the answers.
    hooks::clearOverrides();
    for (std::size_t i = 0; i < std::size(kFormatCases); ++i) {
        EXPECT_TRUE(sameAnswers(answersFor(device, kFormatCases[i].format), before[i]));
    }
}

} // namespace
