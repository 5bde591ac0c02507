#pragma once

// SDL3's GPU interface, the part the program uses, over OpenGL 4.5 core.

#include "SDL3/SDL_properties.h"
#include "SDL3/SDL_stdinc.h"

// Opaque handles, defined inside the layer.
struct SDL_GPUDevice;
struct SDL_GPUTexture;
struct SDL_GPUBuffer;
struct SDL_GPUTransferBuffer;
struct SDL_GPUCommandBuffer;
struct SDL_GPUCopyPass;
struct SDL_GPUFence;

using SDL_GPUShaderFormat = Uint32;
#define SDL_GPU_SHADERFORMAT_INVALID 0u
#define SDL_GPU_SHADERFORMAT_PRIVATE (1u << 0)
#define SDL_GPU_SHADERFORMAT_SPIRV (1u << 1)
#define SDL_GPU_SHADERFORMAT_DXBC (1u << 2)
#define SDL_GPU_SHADERFORMAT_DXIL (1u << 3)
#define SDL_GPU_SHADERFORMAT_MSL (1u << 4)
#define SDL_GPU_SHADERFORMAT_METALLIB (1u << 5)

using SDL_GPUTextureUsageFlags = Uint32;
#define SDL_GPU_TEXTUREUSAGE_SAMPLER (1u << 0)
#define SDL_GPU_TEXTUREUSAGE_COLOR_TARGET (1u << 1)
#define SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET (1u << 2)
#define SDL_GPU_TEXTUREUSAGE_GRAPHICS_STORAGE_READ (1u << 3)
#define SDL_GPU_TEXTUREUSAGE_COMPUTE_STORAGE_READ (1u << 4)
#define SDL_GPU_TEXTUREUSAGE_COMPUTE_STORAGE_WRITE (1u << 5)

using SDL_GPUBufferUsageFlags = Uint32;
#define SDL_GPU_BUFFERUSAGE_VERTEX (1u << 0)
#define SDL_GPU_BUFFERUSAGE_INDEX (1u << 1)
#define SDL_GPU_BUFFERUSAGE_INDIRECT (1u << 2)
#define SDL_GPU_BUFFERUSAGE_GRAPHICS_STORAGE_READ (1u << 3)
#define SDL_GPU_BUFFERUSAGE_COMPUTE_STORAGE_READ (1u << 4)
#define SDL_GPU_BUFFERUSAGE_COMPUTE_STORAGE_WRITE (1u << 5)

#define SDL_PROP_GPU_DEVICE_NAME_STRING "SDL.gpu.device.name"
#define SDL_PROP_GPU_DEVICE_DRIVER_NAME_STRING "SDL.gpu.device.driver_name"
#define SDL_PROP_GPU_DEVICE_DRIVER_VERSION_STRING "SDL.gpu.device.driver_version"

namespace wrn::sdl3 {

enum SDL_GPUTextureType {
    SDL_GPU_TEXTURETYPE_2D,
    SDL_GPU_TEXTURETYPE_2D_ARRAY,
    SDL_GPU_TEXTURETYPE_3D,
    SDL_GPU_TEXTURETYPE_CUBE,
    SDL_GPU_TEXTURETYPE_CUBE_ARRAY,
};

enum SDL_GPUSampleCount {
    SDL_GPU_SAMPLECOUNT_1,
    SDL_GPU_SAMPLECOUNT_2,
    SDL_GPU_SAMPLECOUNT_4,
    SDL_GPU_SAMPLECOUNT_8,
};

// SDL3's numbering; the layer offers the formats the renderer uses.
enum SDL_GPUTextureFormat {
    SDL_GPU_TEXTUREFORMAT_INVALID = 0,
    SDL_GPU_TEXTUREFORMAT_R8_UNORM = 2,
    SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM = 4,
    SDL_GPU_TEXTUREFORMAT_R10G10B10A2_UNORM = 8,
    SDL_GPU_TEXTUREFORMAT_B8G8R8A8_UNORM = 12,
    SDL_GPU_TEXTUREFORMAT_BC1_RGBA_UNORM = 13,
    SDL_GPU_TEXTUREFORMAT_BC2_RGBA_UNORM = 14,
    SDL_GPU_TEXTUREFORMAT_BC3_RGBA_UNORM = 15,
    SDL_GPU_TEXTUREFORMAT_R16G16B16A16_FLOAT = 29,
    SDL_GPU_TEXTUREFORMAT_R32_FLOAT = 30,
    SDL_GPU_TEXTUREFORMAT_R32G32B32A32_FLOAT = 32,
    SDL_GPU_TEXTUREFORMAT_D32_FLOAT = 60,
};

enum SDL_GPUTransferBufferUsage {
    SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD,
    SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD,
};

struct SDL_GPUTextureCreateInfo {
    SDL_GPUTextureType type;
    SDL_GPUTextureFormat format;
    SDL_GPUTextureUsageFlags usage;
    Uint32 width;
    Uint32 height;
    Uint32 layer_count_or_depth;
    Uint32 num_levels;
    SDL_GPUSampleCount sample_count;
    SDL_PropertiesID props;
};

struct SDL_GPUBufferCreateInfo {
    SDL_GPUBufferUsageFlags usage;
    Uint32 size;
    SDL_PropertiesID props;
};

struct SDL_GPUTransferBufferCreateInfo {
    SDL_GPUTransferBufferUsage usage;
    Uint32 size;
    SDL_PropertiesID props;
};

struct SDL_GPUTextureTransferInfo {
    SDL_GPUTransferBuffer* transfer_buffer;
    Uint32 offset;
    Uint32 pixels_per_row; // 0: rows packed at the region's width
    Uint32 rows_per_layer; // 0: layers packed at the region's height
};

struct SDL_GPUTransferBufferLocation {
    SDL_GPUTransferBuffer* transfer_buffer;
    Uint32 offset;
};

struct SDL_GPUTextureRegion {
    SDL_GPUTexture* texture;
    Uint32 mip_level;
    Uint32 layer;
    Uint32 x;
    Uint32 y;
    Uint32 z;
    Uint32 w;
    Uint32 h;
    Uint32 d;
};

struct SDL_GPUBufferRegion {
    SDL_GPUBuffer* buffer;
    Uint32 offset;
    Uint32 size;
};

SDL_GPUDevice* SDL_CreateGPUDevice(SDL_GPUShaderFormat format_flags, bool debug_mode, const char* name);
void SDL_DestroyGPUDevice(SDL_GPUDevice* device);
const char* SDL_GetGPUDeviceDriver(SDL_GPUDevice* device);
SDL_GPUShaderFormat SDL_GetGPUShaderFormats(SDL_GPUDevice* device);
SDL_PropertiesID SDL_GetGPUDeviceProperties(SDL_GPUDevice* device);

bool SDL_GPUTextureSupportsFormat(SDL_GPUDevice* device, SDL_GPUTextureFormat format, SDL_GPUTextureType type,
                                  SDL_GPUTextureUsageFlags usage);
bool SDL_GPUTextureSupportsSampleCount(SDL_GPUDevice* device, SDL_GPUTextureFormat format,
                                       SDL_GPUSampleCount sample_count);
Uint32 SDL_GPUTextureFormatTexelBlockSize(SDL_GPUTextureFormat format);
Uint32 SDL_CalculateGPUTextureFormatSize(SDL_GPUTextureFormat format, Uint32 width, Uint32 height,
                                         Uint32 depth_or_layer_count);

SDL_GPUTexture* SDL_CreateGPUTexture(SDL_GPUDevice* device, const SDL_GPUTextureCreateInfo* createinfo);
void SDL_ReleaseGPUTexture(SDL_GPUDevice* device, SDL_GPUTexture* texture);
SDL_GPUBuffer* SDL_CreateGPUBuffer(SDL_GPUDevice* device, const SDL_GPUBufferCreateInfo* createinfo);
void SDL_ReleaseGPUBuffer(SDL_GPUDevice* device, SDL_GPUBuffer* buffer);
SDL_GPUTransferBuffer* SDL_CreateGPUTransferBuffer(SDL_GPUDevice* device,
                                                   const SDL_GPUTransferBufferCreateInfo* createinfo);
void SDL_ReleaseGPUTransferBuffer(SDL_GPUDevice* device, SDL_GPUTransferBuffer* transfer_buffer);
void* SDL_MapGPUTransferBuffer(SDL_GPUDevice* device, SDL_GPUTransferBuffer* transfer_buffer, bool cycle);
void SDL_UnmapGPUTransferBuffer(SDL_GPUDevice* device, SDL_GPUTransferBuffer* transfer_buffer);

SDL_GPUCommandBuffer* SDL_AcquireGPUCommandBuffer(SDL_GPUDevice* device);
SDL_GPUCopyPass* SDL_BeginGPUCopyPass(SDL_GPUCommandBuffer* command_buffer);
void SDL_UploadToGPUTexture(SDL_GPUCopyPass* copy_pass, const SDL_GPUTextureTransferInfo* source,
                            const SDL_GPUTextureRegion* destination, bool cycle);
void SDL_UploadToGPUBuffer(SDL_GPUCopyPass* copy_pass, const SDL_GPUTransferBufferLocation* source,
                           const SDL_GPUBufferRegion* destination, bool cycle);
void SDL_DownloadFromGPUTexture(SDL_GPUCopyPass* copy_pass, const SDL_GPUTextureRegion* source,
                                const SDL_GPUTextureTransferInfo* destination);
void SDL_DownloadFromGPUBuffer(SDL_GPUCopyPass* copy_pass, const SDL_GPUBufferRegion* source,
                               const SDL_GPUTransferBufferLocation* destination);
void SDL_EndGPUCopyPass(SDL_GPUCopyPass* copy_pass);
void SDL_GenerateMipmapsForGPUTexture(SDL_GPUCommandBuffer* command_buffer, SDL_GPUTexture* texture);

bool SDL_SubmitGPUCommandBuffer(SDL_GPUCommandBuffer* command_buffer);
SDL_GPUFence* SDL_SubmitGPUCommandBufferAndAcquireFence(SDL_GPUCommandBuffer* command_buffer);
bool SDL_CancelGPUCommandBuffer(SDL_GPUCommandBuffer* command_buffer);
bool SDL_QueryGPUFence(SDL_GPUDevice* device, SDL_GPUFence* fence);
bool SDL_WaitForGPUFences(SDL_GPUDevice* device, bool wait_all, SDL_GPUFence* const* fences, Uint32 num_fences);
void SDL_ReleaseGPUFence(SDL_GPUDevice* device, SDL_GPUFence* fence);
bool SDL_WaitForGPUIdle(SDL_GPUDevice* device);

} // namespace wrn::sdl3

using wrn::sdl3::SDL_GPUTextureType;
using enum wrn::sdl3::SDL_GPUTextureType;
using wrn::sdl3::SDL_GPUSampleCount;
using enum wrn::sdl3::SDL_GPUSampleCount;
using wrn::sdl3::SDL_GPUTextureFormat;
using enum wrn::sdl3::SDL_GPUTextureFormat;
using wrn::sdl3::SDL_GPUTransferBufferUsage;
using enum wrn::sdl3::SDL_GPUTransferBufferUsage;
using wrn::sdl3::SDL_GPUBufferCreateInfo;
using wrn::sdl3::SDL_GPUBufferRegion;
using wrn::sdl3::SDL_GPUTextureCreateInfo;
using wrn::sdl3::SDL_GPUTextureRegion;
using wrn::sdl3::SDL_GPUTextureTransferInfo;
using wrn::sdl3::SDL_GPUTransferBufferCreateInfo;
using wrn::sdl3::SDL_GPUTransferBufferLocation;

using wrn::sdl3::SDL_AcquireGPUCommandBuffer;
using wrn::sdl3::SDL_BeginGPUCopyPass;
using wrn::sdl3::SDL_CalculateGPUTextureFormatSize;
using wrn::sdl3::SDL_CancelGPUCommandBuffer;
using wrn::sdl3::SDL_CreateGPUBuffer;
using wrn::sdl3::SDL_CreateGPUDevice;
using wrn::sdl3::SDL_CreateGPUTexture;
using wrn::sdl3::SDL_CreateGPUTransferBuffer;
using wrn::sdl3::SDL_DestroyGPUDevice;
using wrn::sdl3::SDL_DownloadFromGPUBuffer;
using wrn::sdl3::SDL_DownloadFromGPUTexture;
using wrn::sdl3::SDL_EndGPUCopyPass;
using wrn::sdl3::SDL_GenerateMipmapsForGPUTexture;
using wrn::sdl3::SDL_GetGPUDeviceDriver;
using wrn::sdl3::SDL_GetGPUDeviceProperties;
using wrn::sdl3::SDL_GetGPUShaderFormats;
using wrn::sdl3::SDL_GPUTextureFormatTexelBlockSize;
using wrn::sdl3::SDL_GPUTextureSupportsFormat;
using wrn::sdl3::SDL_GPUTextureSupportsSampleCount;
using wrn::sdl3::SDL_MapGPUTransferBuffer;
using wrn::sdl3::SDL_QueryGPUFence;
using wrn::sdl3::SDL_ReleaseGPUBuffer;
using wrn::sdl3::SDL_ReleaseGPUFence;
using wrn::sdl3::SDL_ReleaseGPUTexture;
using wrn::sdl3::SDL_ReleaseGPUTransferBuffer;
using wrn::sdl3::SDL_SubmitGPUCommandBuffer;
using wrn::sdl3::SDL_SubmitGPUCommandBufferAndAcquireFence;
using wrn::sdl3::SDL_UnmapGPUTransferBuffer;
using wrn::sdl3::SDL_UploadToGPUBuffer;
using wrn::sdl3::SDL_UploadToGPUTexture;
using wrn::sdl3::SDL_WaitForGPUFences;
using wrn::sdl3::SDL_WaitForGPUIdle;
