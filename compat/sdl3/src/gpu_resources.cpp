// Textures, buffers and transfer buffers. Requests are checked here, before the GL thread sees them.

#include "gpu_internal.h"

#include <bit>
#include <cstdio>
#include <string>

namespace wrn::sdl3 {

namespace {

using gpu::Format;
using gpu_test::Call;
using gpu_test::GlObject;
using gpu_test::Handle;

// SDL_SetError returns false in SDL3, so a check can report and refuse in one return. The
// functions that return pointers call this and then return nullptr themselves.
bool fail(const std::string& text) { return SDL_SetError(text.c_str()); }

// GL_OUT_OF_MEMORY while making a texture reads "OpenGL refused the texture (error 0x0505)".
// Sixteen characters hold the prefix, the eight hex digits of a 32-bit value and the terminator.
std::string glErrorText(const char* what, GLenum error) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", error);
    return std::string("OpenGL refused the ") + what + " (error " + code + ")";
}

// SDL numbers its sample counts as powers of two: SDL_GPU_SAMPLECOUNT_4 has the value 2, and 1 <<
// 2 gives 4.
int samplesOf(SDL_GPUSampleCount count) { return 1 << static_cast<int>(count); }

// A full mip chain halves the longer side down to 1, which takes as many levels as that side has
// bits: 256 x 64 gives bit_width(256) = 9. Zero sides would give 0 levels, so checkSides has to
// refuse them first.
Uint32 mostLevels(Uint32 width, Uint32 height) { return static_cast<Uint32>(std::bit_width(std::max(width, height))); }

bool checkSides(const SDL_GPUDevice& device, const SDL_GPUTextureCreateInfo& info, const Format& format) {
    const gpu::Capabilities& limits = device.core->capabilities();
    if (info.width == 0 || info.height == 0 || info.layer_count_or_depth == 0) {
        return fail("A texture's width, height and layer count must be at least 1");
    }
    const bool cube = info.type == SDL_GPU_TEXTURETYPE_CUBE;
    // Cube faces have a driver limit of their own, so the type picks which one both sides are held
    // to.
    const auto limit = static_cast<Uint32>(cube ? limits.maxCubeSize : limits.maxTextureSize);
    if (info.width > limit || info.height > limit) {
        return fail("A texture of " + std::to_string(info.width) + " x " + std::to_string(info.height) +
                    " is past the driver's limit of " + std::to_string(limit));
    }
    if (cube && (info.width != info.height || info.layer_count_or_depth != 6)) {
        return fail("A cube texture is square and has 6 layers");
    }
    if (info.type == SDL_GPU_TEXTURETYPE_2D && info.layer_count_or_depth != 1) {
        return fail("A 2-D texture has one layer");
    }
    // Only arrays are measured against maxLayers; the tests above already hold 2-D textures to one
    // layer and cubes to six.
    if (info.type == SDL_GPU_TEXTURETYPE_2D_ARRAY &&
        info.layer_count_or_depth > static_cast<Uint32>(limits.maxLayers)) {
        return fail("A texture of " + std::to_string(info.layer_count_or_depth) +
                    " layers is past the driver's limit of " + std::to_string(limits.maxLayers));
    }
    // These formats store 4 x 4 texel blocks. A side of 130 leaves a remainder of 2 and is
    // refused. Only the top level is tested, so the smaller levels of a 128 x 128 texture may go
    // down to 2 and 1.
    if (gpu::isBlockFormat(format) && (info.width % 4 != 0 || info.height % 4 != 0)) {
        return fail("A block-compressed texture's sides must be multiples of 4");
    }
    return true;
}

// On success format points at the entry for info->format. It is set before the later checks run,
// so a false result can still leave it non-null, and callers must go by the return value.
bool checkTexture(SDL_GPUDevice* device, const SDL_GPUTextureCreateInfo* info, const Format*& format) {
    if (device == nullptr || info == nullptr) {
        return fail("Invalid GPU device or texture description");
    }
    format = gpu::findFormat(info->format);
    if (format == nullptr) {
        return fail("The OpenGL driver offers no texture format " + std::to_string(info->format));
    }
    if (!SDL_GPUTextureSupportsFormat(device, info->format, info->type, info->usage)) {
        return fail("The OpenGL driver can't make a texture of format " + std::to_string(info->format) +
                    " with this type and usage");
    }
    if (!checkSides(*device, *info, *format)) {
        return false;
    }
    // This needs the non-zero sides that checkSides has ensured. A 300 x 20 texture may have 1 to
    // 9 levels, since 300 takes nine bits.
    if (info->num_levels == 0 || info->num_levels > mostLevels(info->width, info->height)) {
        return fail("A " + std::to_string(info->width) + " x " + std::to_string(info->height) + " texture has 1 to " +
                    std::to_string(mostLevels(info->width, info->height)) + " levels");
    }
    // OpenGL's multisample storage has no mip levels, and targetOf looks at the sample count for
    // plain 2-D textures only. Letting another type through here would silently lose its samples.
    if (info->sample_count != SDL_GPU_SAMPLECOUNT_1) {
        if (info->type != SDL_GPU_TEXTURETYPE_2D || info->num_levels != 1) {
            return fail("A multisample texture is 2-D and has one level");
        }
        // Usage is a set of flags, so one that combines sampling with rendering is refused too.
        if (info->usage & SDL_GPU_TEXTUREUSAGE_SAMPLER) {
            return fail("A multisample texture can't be sampled");
        }
        if (!SDL_GPUTextureSupportsSampleCount(device, info->format, info->sample_count)) {
            return fail("The OpenGL driver offers no " + std::to_string(samplesOf(info->sample_count)) +
                        "-sample textures of this format");
        }
    }
    return true;
}

GLenum targetOf(const SDL_GPUTextureCreateInfo& info) {
    switch (info.type) {
    case SDL_GPU_TEXTURETYPE_2D_ARRAY:
        return GL_TEXTURE_2D_ARRAY;
    case SDL_GPU_TEXTURETYPE_CUBE:
        return GL_TEXTURE_CUBE_MAP;
    default:
        return info.sample_count == SDL_GPU_SAMPLECOUNT_1 ? GL_TEXTURE_2D : GL_TEXTURE_2D_MULTISAMPLE;
    }
}

// Runs on the GL thread: the texture's storage, or the GL error that refused it.
GLenum makeTextureStorage(const gl::Functions& gl, const SDL_GPUTextureCreateInfo& info, const Format& format,
                          GLenum target, GLuint& name, int& samples) {
    // GetError hands back one recorded error and clears it. Draining them all first keeps an older
    // command's error from being blamed on this texture.
    while (gl.GetError() != GL_NO_ERROR) {
    }
    // CreateTextures fixes the target at once, and the calls below take the name directly, so no
    // texture binding of the context is disturbed.
    gl.CreateTextures(target, 1, &name);
    const auto levels = static_cast<GLsizei>(info.num_levels);
    const auto width = static_cast<GLsizei>(info.width);
    const auto height = static_cast<GLsizei>(info.height);
    switch (target) {
    case GL_TEXTURE_2D_ARRAY:
        gl.TextureStorage3D(name, levels, format.internal, width, height,
                            static_cast<GLsizei>(info.layer_count_or_depth));
        break;
    case GL_TEXTURE_2D_MULTISAMPLE:
        gl.TextureStorage2DMultisample(name, samplesOf(info.sample_count), format.internal, width, height, GL_TRUE);
        // The driver may allocate more samples than were asked for, so the real number is read
        // back. For the other targets samples keeps the caller's value.
        gl.GetTextureLevelParameteriv(name, 0, GL_TEXTURE_SAMPLES, &samples);
        break;
    default:
        // For a cube map this one call allocates all six faces at each level, so the layer count
        // isn't passed.
        gl.TextureStorage2D(name, levels, format.internal, width, height);
        break;
    }
    // One query covers creation and storage alike. On an error the name is deleted and zeroed, so
    // the caller has nothing to clean up.
    const GLenum error = gl.GetError();
    if (error != GL_NO_ERROR) {
        gl.DeleteTextures(1, &name);
        name = 0;
    }
    return error;
}

} // namespace

SDL_GPUTexture* SDL_CreateGPUTexture(SDL_GPUDevice* device, const SDL_GPUTextureCreateInfo* createinfo) {
    const Format* format = nullptr;
    // The injected failure is asked for only once the request has passed its checks, so an invalid
    // request never gets that far.
    if (!checkTexture(device, createinfo, format) || gpu::failureInjected(Call::Texture)) {
        return nullptr;
    }
    const GLenum target = targetOf(*createinfo);
    GLuint name = 0;
    int samples = 0;
    GLenum error = GL_NO_ERROR;
    // The lambda works on this function's locals by reference and they are read right after the
    // call, so runNow must have finished the work when it returns.
    device->core->runNow([&](const gl::Functions& gl) {
        error = makeTextureStorage(gl, *createinfo, *format, target, name, samples);
        if (error == GL_NO_ERROR) {
            gpu::countGlObject(GlObject::Texture, 1);
        }
    });
    if (error != GL_NO_ERROR) {
        fail(glErrorText("texture", error));
        return nullptr;
    }
    // The GL name is held through a shared_ptr. Releasing the handle drops one reference, and the
    // GlName lives on while anything else holds another.
    auto object = std::make_shared<gpu::GlName>(device->core.get(), name, GlObject::Texture);
    gpu::countHandle(Handle::Texture, 1);
    return new SDL_GPUTexture{device, std::move(object), *createinfo, format, target, samples};
}

void SDL_ReleaseGPUTexture(SDL_GPUDevice* /*device*/, SDL_GPUTexture* texture) {
    // Null is a no-op and must not lower the count, which creation raises only for a handle it
    // really returns.
    if (texture != nullptr) {
        delete texture;
        gpu::countHandle(Handle::Texture, -1);
    }
}

SDL_GPUBuffer* SDL_CreateGPUBuffer(SDL_GPUDevice* device, const SDL_GPUBufferCreateInfo* createinfo) {
    if (device == nullptr || createinfo == nullptr) {
        SDL_SetError("Invalid GPU device or buffer description");
        return nullptr;
    }
    if (createinfo->size == 0) {
        SDL_SetError("A GPU buffer's size must be at least 1 byte");
        return nullptr;
    }
    if (gpu::failureInjected(Call::Buffer)) {
        return nullptr;
    }
    GLuint name = 0;
    GLenum error = GL_NO_ERROR;
    device->core->runNow([&](const gl::Functions& gl) {
        while (gl.GetError() != GL_NO_ERROR) {
        }
        gl.CreateBuffers(1, &name);
        // Null data leaves the contents undefined. The size is fixed from here on;
        // GL_DYNAMIC_STORAGE_BIT allows later writes through BufferSubData calls, and without map
        // flags the buffer can't be mapped.
        gl.NamedBufferStorage(name, createinfo->size, nullptr, GL_DYNAMIC_STORAGE_BIT);
        error = gl.GetError();
        if (error != GL_NO_ERROR) {
            // The name isn't zeroed here because the error path below returns before using it.
            gl.DeleteBuffers(1, &name);
        } else {
            gpu::countGlObject(GlObject::Buffer, 1);
        }
    });
    if (error != GL_NO_ERROR) {
        fail(glErrorText("buffer", error));
        return nullptr;
    }
    auto object = std::make_shared<gpu::GlName>(device->core.get(), name, GlObject::Buffer);
    gpu::countHandle(Handle::Buffer, 1);
    return new SDL_GPUBuffer{device, std::move(object), *createinfo};
}

void SDL_ReleaseGPUBuffer(SDL_GPUDevice* /*device*/, SDL_GPUBuffer* buffer) {
    if (buffer != nullptr) {
        delete buffer;
        gpu::countHandle(Handle::Buffer, -1);
    }
}

SDL_GPUTransferBuffer* SDL_CreateGPUTransferBuffer(SDL_GPUDevice* device,
                                                   const SDL_GPUTransferBufferCreateInfo* createinfo) {
    if (device == nullptr || createinfo == nullptr) {
        SDL_SetError("Invalid GPU device or transfer buffer description");
        return nullptr;
    }
    if (createinfo->size == 0) {
        SDL_SetError("A transfer buffer's size must be at least 1 byte");
        return nullptr;
    }
    if (gpu::failureInjected(Call::TransferBuffer)) {
        return nullptr;
    }
    auto backing = std::make_shared<gpu::Backing>(createinfo->size);
    // A failed allocation shows as empty bytes in the backing. Testing it here means no handle has
    // been made or counted yet.
    if (!backing->bytes) {
        SDL_SetError("Out of memory for a transfer buffer");
        return nullptr;
    }
    gpu::countHandle(Handle::TransferBuffer, 1);
    return new SDL_GPUTransferBuffer{device, *createinfo, std::move(backing)};
}

void SDL_ReleaseGPUTransferBuffer(SDL_GPUDevice* /*device*/, SDL_GPUTransferBuffer* transfer_buffer) {
    if (transfer_buffer != nullptr) {
        delete transfer_buffer;
        gpu::countHandle(Handle::TransferBuffer, -1);
    }
}

// Transfer buffers are the layer's own memory, so mapping never waits. With cycle, memory that a recorded command
// still reads is left to it and the buffer gets fresh memory.
void* SDL_MapGPUTransferBuffer(SDL_GPUDevice* /*device*/, SDL_GPUTransferBuffer* transfer_buffer, bool cycle) {
    if (transfer_buffer == nullptr) {
        SDL_SetError("Invalid transfer buffer");
        return nullptr;
    }
    if (gpu::failureInjected(Call::Map)) {
        return nullptr;
    }
    // The handle itself holds one reference, so a count above 1 means something else still has
    // this memory. The old bytes aren't copied over: after cycling, the caller must write
    // everything it needs. Without cycle, or with a count of 1, the same memory comes back with
    // its contents.
    if (cycle && transfer_buffer->backing.use_count() > 1) {
        auto fresh = std::make_shared<gpu::Backing>(transfer_buffer->info.size);
        // The old backing is replaced only after this test, so a failed map leaves the buffer as
        // it was.
        if (!fresh->bytes) {
            SDL_SetError("Out of memory for a transfer buffer");
            return nullptr;
        }
        transfer_buffer->backing = std::move(fresh);
    }
    // The pointer is good only while this backing lives. A later map with cycle may swap it, so
    // callers should use the newest pointer.
    return transfer_buffer->backing->bytes.get();
}

// Recorded commands read the memory when they run, so there is nothing to hand over at unmapping.
void SDL_UnmapGPUTransferBuffer(SDL_GPUDevice* /*device*/, SDL_GPUTransferBuffer* /*transfer_buffer*/) {}

} // namespace wrn::sdl3
