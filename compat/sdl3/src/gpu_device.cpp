// GPU devices, their properties and what their formats support.

#include "gpu_internal.h"
#include "properties_store.h"

#include <cstring>

namespace wrn::sdl3 {

namespace {

using gpu::Format;

// One row per format the layer knows; a format without a row is unsupported everywhere below. Both
// 8-bit colour orders store as GL_RGBA8 and differ only in the client layout, since GL has no
// sized BGRA internal format.
constexpr Format kFormats[] = {
    {SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, 1, false},
    {SDL_GPU_TEXTUREFORMAT_B8G8R8A8_UNORM, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, 1, false},
    {SDL_GPU_TEXTUREFORMAT_R8_UNORM, GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, 1, false},
    {SDL_GPU_TEXTUREFORMAT_R32_FLOAT, GL_R32F, GL_RED, GL_FLOAT, 4, 1, false},
    {SDL_GPU_TEXTUREFORMAT_R16G16B16A16_FLOAT, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8, 1, false},
    // SDL3's 10-10-10-2 holds red in the lowest bits, as GL's reversed packing does.
    {SDL_GPU_TEXTUREFORMAT_R10G10B10A2_UNORM, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, 4, 1, false},
    {SDL_GPU_TEXTUREFORMAT_R32G32B32A32_FLOAT, GL_RGBA32F, GL_RGBA, GL_FLOAT, 16, 1, false},
    {SDL_GPU_TEXTUREFORMAT_BC1_RGBA_UNORM, gl::kCompressedRgbaDxt1, 0, 0, 8, 4, false},
    {SDL_GPU_TEXTUREFORMAT_BC2_RGBA_UNORM, gl::kCompressedRgbaDxt3, 0, 0, 16, 4, false},
    {SDL_GPU_TEXTUREFORMAT_BC3_RGBA_UNORM, gl::kCompressedRgbaDxt5, 0, 0, 16, 4, false},
    {SDL_GPU_TEXTUREFORMAT_D32_FLOAT, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, 4, 1, true},
};

// The test override wins over the driver's answer. value_or evaluates its argument either way, so
// device must not be null even when an override is set.
bool blockCompressionOffered(SDL_GPUDevice* device) {
    const gpu_test::Overrides overrides = gpu::currentOverrides();
    return overrides.blockCompression.value_or(device->core->capabilities().blockCompression);
}

// The limit is asked per internal format, so both GL_RGBA8 rows get the same answer.
int mostSamples(SDL_GPUDevice* device, const Format& format) {
    const gpu_test::Overrides overrides = gpu::currentOverrides();
    return overrides.mostSamples.value_or(device->core->mostSamples(format.internal));
}

// SDL3's enum counts powers of two: SDL_GPU_SAMPLECOUNT_8 is 3, and 1 << 3 gives 8.
int samplesOf(SDL_GPUSampleCount count) { return 1 << static_cast<int>(count); }

} // namespace

namespace gpu {

// The pointer leads into the static table, so a texture may keep it for life. No error is set for
// an unknown format.
const Format* findFormat(SDL_GPUTextureFormat format) {
    for (const Format& entry : kFormats) {
        if (entry.sdl == format) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace gpu

SDL_GPUDevice* SDL_CreateGPUDevice(SDL_GPUShaderFormat format_flags, bool /*debug_mode*/, const char* name) {
    // Other bits may be set as well; the private one only has to be among them.
    if ((format_flags & SDL_GPU_SHADERFORMAT_PRIVATE) == 0) {
        SDL_SetError("No GPU driver takes these shader formats; the OpenGL driver takes SDL_GPU_SHADERFORMAT_PRIVATE "
                     "(GLSL 4.50 core source) only");
        return nullptr;
    }
    // A null name accepts the one driver; the comparison is case-sensitive.
    if (name != nullptr && std::strcmp(name, "opengl") != 0) {
        SDL_SetError((std::string("No GPU driver is named \"") + name + "\"; the one driver is \"opengl\"").c_str());
        return nullptr;
    }
    // Started only after the arguments pass, as this makes a thread and a context. start() has set
    // the error when it returns null.
    std::unique_ptr<gpu::Core> core = gpu::Core::start();
    if (!core) {
        return nullptr;
    }
    auto* device = new SDL_GPUDevice();
    device->core = std::move(core);
    device->properties = createProperties();
    const gpu::Capabilities& capabilities = device->core->capabilities();
    setStringProperty(device->properties, SDL_PROP_GPU_DEVICE_NAME_STRING, capabilities.renderer);
    setStringProperty(device->properties, SDL_PROP_GPU_DEVICE_DRIVER_NAME_STRING, "opengl");
    setStringProperty(device->properties, SDL_PROP_GPU_DEVICE_DRIVER_VERSION_STRING, capabilities.version);
    // Counted once nothing can fail any more, so the early returns leave the count balanced.
    gpu::countHandle(gpu_test::Handle::Device, 1);
    return device;
}

void SDL_DestroyGPUDevice(SDL_GPUDevice* device) {
    if (device == nullptr) {
        return;
    }
    // Claims point back at the device and own GL objects, so they go first, while the core still
    // runs.
    gpu::releaseAllClaims(device);
    device->core->waitIdle();
    // The device holds just an ID, which deleting it would not release.
    destroyProperties(device->properties);
    // This also destroys the core, which ends the GL thread and its context.
    delete device;
    gpu::countHandle(gpu_test::Handle::Device, -1);
}

const char* SDL_GetGPUDeviceDriver(SDL_GPUDevice* device) {
    if (device == nullptr) {
        SDL_SetError("Invalid GPU device");
        return nullptr;
    }
    return "opengl";
}

// A null device yields the invalid format without setting an error.
SDL_GPUShaderFormat SDL_GetGPUShaderFormats(SDL_GPUDevice* device) {
    return device == nullptr ? SDL_GPU_SHADERFORMAT_INVALID : SDL_GPU_SHADERFORMAT_PRIVATE;
}

// The set belongs to the device and goes with it; callers must not destroy it.
SDL_PropertiesID SDL_GetGPUDeviceProperties(SDL_GPUDevice* device) {
    if (device == nullptr) {
        SDL_SetError("Invalid GPU device");
        return 0;
    }
    return device->properties;
}

bool SDL_GPUTextureSupportsFormat(SDL_GPUDevice* device, SDL_GPUTextureFormat format, SDL_GPUTextureType type,
                                  SDL_GPUTextureUsageFlags usage) {
    const Format* entry = gpu::findFormat(format);
    if (device == nullptr || entry == nullptr) {
        return false;
    }
    // 3D textures and cube arrays are refused for every format.
    if (type != SDL_GPU_TEXTURETYPE_2D && type != SDL_GPU_TEXTURETYPE_2D_ARRAY && type != SDL_GPU_TEXTURETYPE_CUBE) {
        return false;
    }
    SDL_GPUTextureUsageFlags offered = SDL_GPU_TEXTUREUSAGE_SAMPLER;
    if (gpu::isBlockFormat(*entry)) {
        if (!blockCompressionOffered(device)) {
            return false;
        }
    } else if (entry->depth) {
        offered |= SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET;
    } else {
        offered |= SDL_GPU_TEXTUREUSAGE_COLOR_TARGET;
    }
    // Any requested bit outside the offered ones refuses the whole request: D32_FLOAT as sampler
    // and colour target leaves the colour bit over, so the answer is false. A usage of 0 passes.
    return (usage & ~offered) == 0;
}

bool SDL_GPUTextureSupportsSampleCount(SDL_GPUDevice* device, SDL_GPUTextureFormat format,
                                       SDL_GPUSampleCount sample_count) {
    const Format* entry = gpu::findFormat(format);
    // The range check comes before samplesOf shifts by this value.
    if (device == nullptr || entry == nullptr || sample_count < SDL_GPU_SAMPLECOUNT_1 ||
        sample_count > SDL_GPU_SAMPLECOUNT_8) {
        return false;
    }
    // One sample needs no multisample support, so GL's limit is not asked.
    if (sample_count == SDL_GPU_SAMPLECOUNT_1) {
        return !gpu::isBlockFormat(*entry) || blockCompressionOffered(device);
    }
    // Block formats are never multisampled. With a limit of 4, SDL_GPU_SAMPLECOUNT_8 compares 8 <=
    // 4 and is refused.
    return !gpu::isBlockFormat(*entry) && samplesOf(sample_count) <= mostSamples(device, *entry);
}

Uint32 SDL_GPUTextureFormatTexelBlockSize(SDL_GPUTextureFormat format) {
    const Format* entry = gpu::findFormat(format);
    return entry == nullptr ? 0 : entry->blockBytes;
}

Uint32 SDL_CalculateGPUTextureFormatSize(SDL_GPUTextureFormat format, Uint32 width, Uint32 height,
                                         Uint32 depth_or_layer_count) {
    const Format* entry = gpu::findFormat(format);
    if (entry == nullptr) {
        return 0;
    }
    // Partial blocks count as whole ones. BC1 at 10 x 5 gives (10 + 3) / 4 = 3 across and (5 + 3)
    // / 4 = 2 down, so 3 * 2 * 8 = 48 bytes a layer. Widening first keeps the addition from
    // wrapping.
    const Uint64 across = (Uint64{width} + entry->blockSide - 1) / entry->blockSide;
    const Uint64 down = (Uint64{height} + entry->blockSide - 1) / entry->blockSide;
    const Uint64 bytes = across * down * entry->blockBytes * depth_or_layer_count;
    // A size past 32 bits returns 0, like an unknown format: 32768 x 32768 texels of 16 bytes make
    // 2^34.
    return bytes > UINT32_MAX ? 0 : static_cast<Uint32>(bytes);
}

} // namespace wrn::sdl3
