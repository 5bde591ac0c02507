/*
 * Declares the types and calls that drive the GPU. A device creates the resources, shaders and
 * pipelines; work on them is recorded into a command buffer and takes effect once that is
 * submitted. Copies are recorded inside a copy pass and draws inside a render pass, while mipmap
 * generation, blits and uniform pushes take the command buffer itself. CPU data goes through
 * transfer buffers: map, write, unmap, then upload in a copy pass; a download is mapped only after
 * its fence has signalled. The info structs have no default member values, so callers zero them
 * first and then set what they need.
 */
#pragma once

// SDL3's GPU interface, the part the program uses, over OpenGL 4.5 core.

#include "SDL3/SDL_properties.h"
#include "SDL3/SDL_stdinc.h"
#include "SDL3/SDL_surface.h"
#include "SDL3/SDL_video.h"

// Opaque handles, defined inside the layer.
struct SDL_GPUDevice;
struct SDL_GPUTexture;
struct SDL_GPUBuffer;
struct SDL_GPUTransferBuffer;
// Ends with one submit or one cancel; the pointer must not be used after either.
struct SDL_GPUCommandBuffer;
// Lives from SDL_BeginGPUCopyPass to SDL_EndGPUCopyPass, within one command buffer.
struct SDL_GPUCopyPass;
// Stands for one submission; whoever acquired it must release it.
struct SDL_GPUFence;
struct SDL_GPUShader;
struct SDL_GPUGraphicsPipeline;
struct SDL_GPUSampler;
struct SDL_GPURenderPass;

using SDL_GPUShaderFormat = Uint32;
#define SDL_GPU_SHADERFORMAT_INVALID 0u
// The format under which this layer takes the GLSL source described at SDL_GPUShaderCreateInfo.
#define SDL_GPU_SHADERFORMAT_PRIVATE (1u << 0)
#define SDL_GPU_SHADERFORMAT_SPIRV (1u << 1)
#define SDL_GPU_SHADERFORMAT_DXBC (1u << 2)
#define SDL_GPU_SHADERFORMAT_DXIL (1u << 3)
#define SDL_GPU_SHADERFORMAT_MSL (1u << 4)
#define SDL_GPU_SHADERFORMAT_METALLIB (1u << 5)

using SDL_GPUTextureUsageFlags = Uint32;
// Usage bits are joined with |, and a texture needs one for each way it will be used: one that is
// drawn into and then sampled takes SAMPLER | COLOR_TARGET, which is 1 | 2 = 3.
#define SDL_GPU_TEXTUREUSAGE_SAMPLER (1u << 0)
#define SDL_GPU_TEXTUREUSAGE_COLOR_TARGET (1u << 1)
#define SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET (1u << 2)
#define SDL_GPU_TEXTUREUSAGE_GRAPHICS_STORAGE_READ (1u << 3)
#define SDL_GPU_TEXTUREUSAGE_COMPUTE_STORAGE_READ (1u << 4)
#define SDL_GPU_TEXTUREUSAGE_COMPUTE_STORAGE_WRITE (1u << 5)

using SDL_GPUBufferUsageFlags = Uint32;
// These bits join in the same way; a buffer holding both vertices and indices takes 1 | 2 = 3.
#define SDL_GPU_BUFFERUSAGE_VERTEX (1u << 0)
#define SDL_GPU_BUFFERUSAGE_INDEX (1u << 1)
#define SDL_GPU_BUFFERUSAGE_INDIRECT (1u << 2)
// Needed by buffers handed to SDL_BindGPUVertexStorageBuffers or
// SDL_BindGPUFragmentStorageBuffers.
#define SDL_GPU_BUFFERUSAGE_GRAPHICS_STORAGE_READ (1u << 3)
#define SDL_GPU_BUFFERUSAGE_COMPUTE_STORAGE_READ (1u << 4)
#define SDL_GPU_BUFFERUSAGE_COMPUTE_STORAGE_WRITE (1u << 5)

using SDL_GPUColorComponentFlags = Uint8;
// All four channels together give 1 | 2 | 4 | 8 = 15, which fits the 8-bit mask type.
#define SDL_GPU_COLORCOMPONENT_R (1u << 0)
#define SDL_GPU_COLORCOMPONENT_G (1u << 1)
#define SDL_GPU_COLORCOMPONENT_B (1u << 2)
#define SDL_GPU_COLORCOMPONENT_A (1u << 3)

// Keys to look up in the property set that SDL_GetGPUDeviceProperties returns.
#define SDL_PROP_GPU_DEVICE_NAME_STRING "SDL.gpu.device.name"
#define SDL_PROP_GPU_DEVICE_DRIVER_NAME_STRING "SDL.gpu.device.driver_name"
#define SDL_PROP_GPU_DEVICE_DRIVER_VERSION_STRING "SDL.gpu.device.driver_version"

namespace wrn::sdl3 {

// The type decides how layer_count_or_depth is read: as depth for 3D, as a number of layers
// otherwise, with six layers to a cube.
enum SDL_GPUTextureType {
    SDL_GPU_TEXTURETYPE_2D,
    SDL_GPU_TEXTURETYPE_2D_ARRAY,
    SDL_GPU_TEXTURETYPE_3D,
    SDL_GPU_TEXTURETYPE_CUBE,
    SDL_GPU_TEXTURETYPE_CUBE_ARRAY,
};

// The values are exponents, not counts: SAMPLECOUNT_4 has the value 2, and 1 << 2 = 4 samples.
// Passing a plain 4 would name no enumerator.
enum SDL_GPUSampleCount {
    SDL_GPU_SAMPLECOUNT_1,
    SDL_GPU_SAMPLECOUNT_2,
    SDL_GPU_SAMPLECOUNT_4,
    SDL_GPU_SAMPLECOUNT_8,
};

// SDL3's numbering; the layer offers the formats the renderer uses.
enum SDL_GPUTextureFormat {
    // Zero is no format, so a zeroed create info must have its format set.
    SDL_GPU_TEXTUREFORMAT_INVALID = 0,
    SDL_GPU_TEXTUREFORMAT_R8_UNORM = 2,
    SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM = 4,
    SDL_GPU_TEXTUREFORMAT_R10G10B10A2_UNORM = 8,
    SDL_GPU_TEXTUREFORMAT_B8G8R8A8_UNORM = 12,
    // The BC formats store blocks of 4 x 4 pixels, 8 bytes a block for BC1 and 16 for BC2 and BC3,
    // so sizes are worked out in blocks and not in pixels.
    SDL_GPU_TEXTUREFORMAT_BC1_RGBA_UNORM = 13,
    SDL_GPU_TEXTUREFORMAT_BC2_RGBA_UNORM = 14,
    SDL_GPU_TEXTUREFORMAT_BC3_RGBA_UNORM = 15,
    SDL_GPU_TEXTUREFORMAT_R16G16B16A16_FLOAT = 29,
    SDL_GPU_TEXTUREFORMAT_R32_FLOAT = 30,
    SDL_GPU_TEXTUREFORMAT_R32G32B32A32_FLOAT = 32,
    // The one depth format listed here; it has no stencil bits.
    SDL_GPU_TEXTUREFORMAT_D32_FLOAT = 60,
};

// The direction is fixed when the buffer is created. UPLOAD is 0, so a zeroed create info means
// upload.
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
    // Depth for a 3D texture, otherwise layers; a plain 2D texture needs 1, not 0.
    Uint32 layer_count_or_depth;
    // Counts the base level too: a full chain for 256 x 256 runs 256, 128, ... 1, which is 9
    // levels.
    Uint32 num_levels;
    // Zero stands for one sample, so a zeroed struct gives an ordinary texture.
    SDL_GPUSampleCount sample_count;
    SDL_PropertiesID props;
};

struct SDL_GPUBufferCreateInfo {
    SDL_GPUBufferUsageFlags usage;
    // In bytes, as are the offsets into the buffer.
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
    // Counted in pixels, not bytes: RGBA8 rows padded to 512 bytes have 512 / 4 = 128 pixels per
    // row, even if the region is only 100 wide.
    Uint32 pixels_per_row; // 0: rows packed at the region's width
    Uint32 rows_per_layer; // 0: layers packed at the region's height
};

struct SDL_GPUTransferBufferLocation {
    SDL_GPUTransferBuffer* transfer_buffer;
    Uint32 offset;
};

// A box within one mip level, with its position and size in the pixels of that level and not of
// the base level.
struct SDL_GPUTextureRegion {
    SDL_GPUTexture* texture;
    Uint32 mip_level;
    // Picks the array layer or cube face; slices of a 3D texture are picked with z and d instead.
    Uint32 layer;
    Uint32 x;
    Uint32 y;
    Uint32 z;
    Uint32 w;
    Uint32 h;
    // Must be 1 for a 2D region; a zeroed struct leaves it 0, which describes an empty box.
    Uint32 d;
};

struct SDL_GPUBufferRegion {
    SDL_GPUBuffer* buffer;
    Uint32 offset;
    Uint32 size;
};

// format_flags lists the shader formats the program can supply, joined with |. In SDL3 a null name
// leaves the choice of driver to the library, and a null result means failure.
SDL_GPUDevice* SDL_CreateGPUDevice(SDL_GPUShaderFormat format_flags, bool debug_mode, const char* name);
// Comes last: release the resources and the claimed windows first, since their release calls need
// the device.
void SDL_DestroyGPUDevice(SDL_GPUDevice* device);
const char* SDL_GetGPUDeviceDriver(SDL_GPUDevice* device);
// Returns a bit set, so test it with & and not with ==.
SDL_GPUShaderFormat SDL_GetGPUShaderFormats(SDL_GPUDevice* device);
SDL_PropertiesID SDL_GetGPUDeviceProperties(SDL_GPUDevice* device);

// Ask with the full set of usage bits the texture will have; support for each bit alone does not
// show support for the combination.
bool SDL_GPUTextureSupportsFormat(SDL_GPUDevice* device, SDL_GPUTextureFormat format, SDL_GPUTextureType type,
                                  SDL_GPUTextureUsageFlags usage);
// Check before creating a multisampled target and fall back to a lower count when it says no.
bool SDL_GPUTextureSupportsSampleCount(SDL_GPUDevice* device, SDL_GPUTextureFormat format,
                                       SDL_GPUSampleCount sample_count);
// Bytes per pixel for plain formats and per 4 x 4 block for the BC ones: 4 for R8G8B8A8, 8 for
// BC1.
Uint32 SDL_GPUTextureFormatTexelBlockSize(SDL_GPUTextureFormat format);
// Gives the bytes of one mip level, with partial blocks rounded up: BC1 at 10 x 10 takes 3 x 3
// blocks of 8 bytes, 72 in all, while R8G8B8A8 takes 10 x 10 x 4 = 400. Use it to size transfer
// buffers.
Uint32 SDL_CalculateGPUTextureFormatSize(SDL_GPUTextureFormat format, Uint32 width, Uint32 height,
                                         Uint32 depth_or_layer_count);

// Null means failure, as with the other create calls; check before use.
SDL_GPUTexture* SDL_CreateGPUTexture(SDL_GPUDevice* device, const SDL_GPUTextureCreateInfo* createinfo);
// The caller must drop the handle at once, even if submitted work still uses the texture.
void SDL_ReleaseGPUTexture(SDL_GPUDevice* device, SDL_GPUTexture* texture);
SDL_GPUBuffer* SDL_CreateGPUBuffer(SDL_GPUDevice* device, const SDL_GPUBufferCreateInfo* createinfo);
void SDL_ReleaseGPUBuffer(SDL_GPUDevice* device, SDL_GPUBuffer* buffer);
SDL_GPUTransferBuffer* SDL_CreateGPUTransferBuffer(SDL_GPUDevice* device,
                                                   const SDL_GPUTransferBufferCreateInfo* createinfo);
void SDL_ReleaseGPUTransferBuffer(SDL_GPUDevice* device, SDL_GPUTransferBuffer* transfer_buffer);
// With cycle true, a buffer still in use by submitted work is given fresh storage, so the caller
// need not wait, but the old contents can't be relied on. With false the same storage is mapped,
// which is what reading a download needs.
void* SDL_MapGPUTransferBuffer(SDL_GPUDevice* device, SDL_GPUTransferBuffer* transfer_buffer, bool cycle);
// Must come before the submission whose copies use the data; the mapped pointer is dead
// afterwards.
void SDL_UnmapGPUTransferBuffer(SDL_GPUDevice* device, SDL_GPUTransferBuffer* transfer_buffer);

// SDL3 ties a command buffer to the thread that acquired it, so record and submit it there.
SDL_GPUCommandBuffer* SDL_AcquireGPUCommandBuffer(SDL_GPUDevice* device);
// Passes don't nest: end an open copy or render pass before beginning another.
SDL_GPUCopyPass* SDL_BeginGPUCopyPass(SDL_GPUCommandBuffer* command_buffer);
// Records a copy that belongs to the submission, so the source bytes must stay unchanged until
// that work is done, unless the next map cycles the buffer. Here cycle concerns the destination
// texture: true gives up its whole old contents, so keep it false when updating only part of it.
void SDL_UploadToGPUTexture(SDL_GPUCopyPass* copy_pass, const SDL_GPUTextureTransferInfo* source,
                            const SDL_GPUTextureRegion* destination, bool cycle);
// Cycling follows the texture rule above: pass false when bytes outside the region must survive.
void SDL_UploadToGPUBuffer(SDL_GPUCopyPass* copy_pass, const SDL_GPUTransferBufferLocation* source,
                           const SDL_GPUBufferRegion* destination, bool cycle);
// The bytes are not in the transfer buffer when this returns. Submit with a fence, wait for it,
// and only then map and read.
void SDL_DownloadFromGPUTexture(SDL_GPUCopyPass* copy_pass, const SDL_GPUTextureRegion* source,
                                const SDL_GPUTextureTransferInfo* destination);
void SDL_DownloadFromGPUBuffer(SDL_GPUCopyPass* copy_pass, const SDL_GPUBufferRegion* source,
                               const SDL_GPUTransferBufferLocation* destination);
void SDL_EndGPUCopyPass(SDL_GPUCopyPass* copy_pass);
// Fills the smaller levels from level 0, so level 0 must be written first. It takes the command
// buffer, not a pass, and must be called with no pass open.
void SDL_GenerateMipmapsForGPUTexture(SDL_GPUCommandBuffer* command_buffer, SDL_GPUTexture* texture);

// Ends the command buffer whether or not it is followed by a wait; use the fence variant when the
// CPU must know when the work is done.
bool SDL_SubmitGPUCommandBuffer(SDL_GPUCommandBuffer* command_buffer);
// A null fence means the submission failed; any other must go to SDL_ReleaseGPUFence.
SDL_GPUFence* SDL_SubmitGPUCommandBufferAndAcquireFence(SDL_GPUCommandBuffer* command_buffer);
// Drops the recorded work instead of running it. SDL3 forbids this once a swapchain texture has
// been acquired on the command buffer; submit it then.
bool SDL_CancelGPUCommandBuffer(SDL_GPUCommandBuffer* command_buffer);
// Answers at once without blocking, which suits polling once a frame.
bool SDL_QueryGPUFence(SDL_GPUDevice* device, SDL_GPUFence* fence);
// With wait_all false, one signalled fence is enough to return, so the others may still be
// pending.
bool SDL_WaitForGPUFences(SDL_GPUDevice* device, bool wait_all, SDL_GPUFence* const* fences, Uint32 num_fences);
void SDL_ReleaseGPUFence(SDL_GPUDevice* device, SDL_GPUFence* fence);
// Waits for all submitted work, so it stalls the CPU; it suits shutdown better than every frame.
bool SDL_WaitForGPUIdle(SDL_GPUDevice* device);

enum SDL_GPUShaderStage {
    SDL_GPU_SHADERSTAGE_VERTEX,
    SDL_GPU_SHADERSTAGE_FRAGMENT,
};

// Lists use separate vertices and strips share them: 10 triangles take 30 vertices as a list but
// 10 + 2 = 12 as a strip.
enum SDL_GPUPrimitiveType {
    SDL_GPU_PRIMITIVETYPE_TRIANGLELIST,
    SDL_GPU_PRIMITIVETYPE_TRIANGLESTRIP,
    SDL_GPU_PRIMITIVETYPE_LINELIST,
    SDL_GPU_PRIMITIVETYPE_LINESTRIP,
    SDL_GPU_PRIMITIVETYPE_POINTLIST,
};

// Says what becomes of the old contents when a pass begins. LOAD is 0, so a zeroed target info
// keeps them; after DONT_CARE they are undefined, and the pass must cover every pixel it needs.
enum SDL_GPULoadOp {
    SDL_GPU_LOADOP_LOAD,
    SDL_GPU_LOADOP_CLEAR,
    SDL_GPU_LOADOP_DONT_CARE,
};

// RESOLVE averages the samples into the resolve texture without keeping the multisampled contents;
// RESOLVE_AND_STORE keeps both.
enum SDL_GPUStoreOp {
    SDL_GPU_STOREOP_STORE,
    SDL_GPU_STOREOP_DONT_CARE,
    SDL_GPU_STOREOP_RESOLVE,
    SDL_GPU_STOREOP_RESOLVE_AND_STORE,
};

// A 16-bit index reaches vertex 65535 at most, before the draw's vertex_offset is added. It must
// match how the index buffer was written, or the indices are misread.
enum SDL_GPUIndexElementSize {
    SDL_GPU_INDEXELEMENTSIZE_16BIT,
    SDL_GPU_INDEXELEMENTSIZE_32BIT,
};

// The _NORM formats reach the shader as floats, with a UBYTE value of 255 read as 1.0; the plain
// byte formats arrive as integers. The shader's input type has to agree.
enum SDL_GPUVertexElementFormat {
    SDL_GPU_VERTEXELEMENTFORMAT_INVALID,
    SDL_GPU_VERTEXELEMENTFORMAT_INT,
    SDL_GPU_VERTEXELEMENTFORMAT_INT2,
    SDL_GPU_VERTEXELEMENTFORMAT_INT3,
    SDL_GPU_VERTEXELEMENTFORMAT_INT4,
    SDL_GPU_VERTEXELEMENTFORMAT_UINT,
    SDL_GPU_VERTEXELEMENTFORMAT_UINT2,
    SDL_GPU_VERTEXELEMENTFORMAT_UINT3,
    SDL_GPU_VERTEXELEMENTFORMAT_UINT4,
    SDL_GPU_VERTEXELEMENTFORMAT_FLOAT,
    SDL_GPU_VERTEXELEMENTFORMAT_FLOAT2,
    SDL_GPU_VERTEXELEMENTFORMAT_FLOAT3,
    SDL_GPU_VERTEXELEMENTFORMAT_FLOAT4,
    SDL_GPU_VERTEXELEMENTFORMAT_BYTE2,
    SDL_GPU_VERTEXELEMENTFORMAT_BYTE4,
    SDL_GPU_VERTEXELEMENTFORMAT_UBYTE2,
    SDL_GPU_VERTEXELEMENTFORMAT_UBYTE4,
    SDL_GPU_VERTEXELEMENTFORMAT_BYTE2_NORM,
    SDL_GPU_VERTEXELEMENTFORMAT_BYTE4_NORM,
    SDL_GPU_VERTEXELEMENTFORMAT_UBYTE2_NORM,
    SDL_GPU_VERTEXELEMENTFORMAT_UBYTE4_NORM,
};

// VERTEX steps the buffer once per vertex, INSTANCE once per instance.
enum SDL_GPUVertexInputRate {
    SDL_GPU_VERTEXINPUTRATE_VERTEX,
    SDL_GPU_VERTEXINPUTRATE_INSTANCE,
};

enum SDL_GPUFillMode {
    SDL_GPU_FILLMODE_FILL,
    SDL_GPU_FILLMODE_LINE,
};

// Which side counts as front is set by SDL_GPUFrontFace, so changing one without the other can
// hide the wrong faces.
enum SDL_GPUCullMode {
    SDL_GPU_CULLMODE_NONE,
    SDL_GPU_CULLMODE_FRONT,
    SDL_GPU_CULLMODE_BACK,
};

enum SDL_GPUFrontFace {
    SDL_GPU_FRONTFACE_COUNTER_CLOCKWISE,
    SDL_GPU_FRONTFACE_CLOCKWISE,
};

// Compares the new value with the stored one: LESS passes when the new one is smaller. Zero is
// INVALID, so a comparison that is enabled needs its operator set.
enum SDL_GPUCompareOp {
    SDL_GPU_COMPAREOP_INVALID,
    SDL_GPU_COMPAREOP_NEVER,
    SDL_GPU_COMPAREOP_LESS,
    SDL_GPU_COMPAREOP_EQUAL,
    SDL_GPU_COMPAREOP_LESS_OR_EQUAL,
    SDL_GPU_COMPAREOP_GREATER,
    SDL_GPU_COMPAREOP_NOT_EQUAL,
    SDL_GPU_COMPAREOP_GREATER_OR_EQUAL,
    SDL_GPU_COMPAREOP_ALWAYS,
};

// The clamp and wrap forms differ at the ends of the 8-bit range: incrementing 255 stays at 255
// with CLAMP and becomes 0 with WRAP.
enum SDL_GPUStencilOp {
    SDL_GPU_STENCILOP_INVALID,
    SDL_GPU_STENCILOP_KEEP,
    SDL_GPU_STENCILOP_ZERO,
    SDL_GPU_STENCILOP_REPLACE,
    SDL_GPU_STENCILOP_INCREMENT_AND_CLAMP,
    SDL_GPU_STENCILOP_DECREMENT_AND_CLAMP,
    SDL_GPU_STENCILOP_INVERT,
    SDL_GPU_STENCILOP_INCREMENT_AND_WRAP,
    SDL_GPU_STENCILOP_DECREMENT_AND_WRAP,
};

// SUBTRACT is source minus destination and REVERSE_SUBTRACT the opposite; MIN and MAX ignore the
// blend factors.
enum SDL_GPUBlendOp {
    SDL_GPU_BLENDOP_INVALID,
    SDL_GPU_BLENDOP_ADD,
    SDL_GPU_BLENDOP_SUBTRACT,
    SDL_GPU_BLENDOP_REVERSE_SUBTRACT,
    SDL_GPU_BLENDOP_MIN,
    SDL_GPU_BLENDOP_MAX,
};

// Each side is multiplied by its factor before the operator joins them. Ordinary transparency uses
// SRC_ALPHA and ONE_MINUS_SRC_ALPHA with ADD: source 0.8 at alpha 0.25 over 0.4 gives 0.2 + 0.3 =
// 0.5.
enum SDL_GPUBlendFactor {
    SDL_GPU_BLENDFACTOR_INVALID,
    SDL_GPU_BLENDFACTOR_ZERO,
    SDL_GPU_BLENDFACTOR_ONE,
    SDL_GPU_BLENDFACTOR_SRC_COLOR,
    SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_COLOR,
    SDL_GPU_BLENDFACTOR_DST_COLOR,
    SDL_GPU_BLENDFACTOR_ONE_MINUS_DST_COLOR,
    SDL_GPU_BLENDFACTOR_SRC_ALPHA,
    SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
    SDL_GPU_BLENDFACTOR_DST_ALPHA,
    SDL_GPU_BLENDFACTOR_ONE_MINUS_DST_ALPHA,
    SDL_GPU_BLENDFACTOR_CONSTANT_COLOR,
    SDL_GPU_BLENDFACTOR_ONE_MINUS_CONSTANT_COLOR,
    // For colour the factor is the smaller of source alpha and one minus destination alpha; for
    // alpha it is 1.
    SDL_GPU_BLENDFACTOR_SRC_ALPHA_SATURATE,
};

enum SDL_GPUFilter {
    SDL_GPU_FILTER_NEAREST,
    SDL_GPU_FILTER_LINEAR,
};

// Chooses between taking the nearest mip level and mixing two; with LINEAR min and mag filters,
// LINEAR here gives trilinear filtering.
enum SDL_GPUSamplerMipmapMode {
    SDL_GPU_SAMPLERMIPMAPMODE_NEAREST,
    SDL_GPU_SAMPLERMIPMAPMODE_LINEAR,
};

// For a coordinate of 1.25, REPEAT reads at 0.25, MIRRORED_REPEAT at 0.75 and CLAMP_TO_EDGE at the
// last texel.
enum SDL_GPUSamplerAddressMode {
    SDL_GPU_SAMPLERADDRESSMODE_REPEAT,
    SDL_GPU_SAMPLERADDRESSMODE_MIRRORED_REPEAT,
    SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE,
};

struct SDL_FColor {
    float r;
    float g;
    float b;
    float a;
};

struct SDL_GPUViewport {
    float x;
    float y;
    float w;
    float h;
    // The depth range normally runs from 0 to 1. Leaving both ends zero squeezes all depths to 0,
    // and depth testing can no longer order anything.
    float min_depth;
    float max_depth;
};

// GLSL 4.50 core source without a #version line; see the layer's notes on the PRIVATE format.
struct SDL_GPUShaderCreateInfo {
    // Length of the code in bytes; the code is passed as bytes with a length, not as a C string.
    std::size_t code_size;
    const Uint8* code;
    const char* entrypoint;
    SDL_GPUShaderFormat format;
    SDL_GPUShaderStage stage;
    // The four counts describe what the shader source declares and must be kept in step with it.
    Uint32 num_samplers;
    Uint32 num_storage_textures;
    Uint32 num_storage_buffers;
    Uint32 num_uniform_buffers;
    SDL_PropertiesID props;
};

struct SDL_GPUSamplerCreateInfo {
    SDL_GPUFilter min_filter;
    SDL_GPUFilter mag_filter;
    SDL_GPUSamplerMipmapMode mipmap_mode;
    SDL_GPUSamplerAddressMode address_mode_u;
    SDL_GPUSamplerAddressMode address_mode_v;
    SDL_GPUSamplerAddressMode address_mode_w;
    float mip_lod_bias;
    // Takes effect only with enable_anisotropy set, just as compare_op does only with
    // enable_compare.
    float max_anisotropy;
    SDL_GPUCompareOp compare_op;
    float min_lod;
    // Zero pins sampling to the base level, so a zeroed struct hides the smaller mips; set it to
    // at least the last level's number to use them all.
    float max_lod;
    bool enable_anisotropy;
    bool enable_compare;
    Uint8 padding1;
    Uint8 padding2;
    SDL_PropertiesID props;
};

struct SDL_GPUVertexBufferDescription {
    // Ties three places together: the attributes' buffer_slot and the slot used in
    // SDL_BindGPUVertexBuffers must name the same number.
    Uint32 slot;
    // Bytes from one element to the next: a FLOAT3 position and a FLOAT2 coordinate make 12 + 8 =
    // 20.
    Uint32 pitch;
    SDL_GPUVertexInputRate input_rate;
    Uint32 instance_step_rate;
};

struct SDL_GPUVertexAttribute {
    // Must equal the input location declared in the vertex shader.
    Uint32 location;
    Uint32 buffer_slot;
    SDL_GPUVertexElementFormat format;
    // Byte offset within one element; after a FLOAT3 position the next attribute starts at 12.
    Uint32 offset;
};

// Both counts may be zero, for a shader that makes its vertices from the vertex index or reads
// them from storage buffers.
struct SDL_GPUVertexInputState {
    const SDL_GPUVertexBufferDescription* vertex_buffer_descriptions;
    Uint32 num_vertex_buffers;
    const SDL_GPUVertexAttribute* vertex_attributes;
    Uint32 num_vertex_attributes;
};

struct SDL_GPUStencilOpState {
    // Used when the stencil test fails; depth_fail_op when stencil passes but depth fails, and
    // pass_op when both pass.
    SDL_GPUStencilOp fail_op;
    SDL_GPUStencilOp pass_op;
    SDL_GPUStencilOp depth_fail_op;
    SDL_GPUCompareOp compare_op;
};

struct SDL_GPUColorTargetBlendState {
    SDL_GPUBlendFactor src_color_blendfactor;
    SDL_GPUBlendFactor dst_color_blendfactor;
    SDL_GPUBlendOp color_blend_op;
    SDL_GPUBlendFactor src_alpha_blendfactor;
    SDL_GPUBlendFactor dst_alpha_blendfactor;
    SDL_GPUBlendOp alpha_blend_op;
    // Consulted only while enable_color_write_mask is true, so a zeroed struct writes all
    // channels; turning the flag on with the mask left at 0 writes none.
    SDL_GPUColorComponentFlags color_write_mask;
    bool enable_blend;
    bool enable_color_write_mask;
    Uint8 padding1;
    Uint8 padding2;
};

struct SDL_GPURasterizerState {
    SDL_GPUFillMode fill_mode;
    SDL_GPUCullMode cull_mode;
    SDL_GPUFrontFace front_face;
    // The constant part shifts all depths alike and the slope part grows with the surface's tilt;
    // both need enable_depth_bias.
    float depth_bias_constant_factor;
    float depth_bias_clamp;
    float depth_bias_slope_factor;
    bool enable_depth_bias;
    // False clamps depths outside the range instead of clipping the geometry, so a zeroed struct
    // turns clipping off.
    bool enable_depth_clip;
    Uint8 padding1;
    Uint8 padding2;
};

struct SDL_GPUMultisampleState {
    // Must match the sample count of the textures the pipeline draws into.
    SDL_GPUSampleCount sample_count;
    Uint32 sample_mask;
    bool enable_mask;
    Uint8 padding1;
    Uint8 padding2;
    Uint8 padding3;
};

struct SDL_GPUDepthStencilState {
    SDL_GPUCompareOp compare_op;
    SDL_GPUStencilOpState back_stencil_state;
    SDL_GPUStencilOpState front_stencil_state;
    Uint8 compare_mask;
    Uint8 write_mask;
    bool enable_depth_test;
    // Has no effect while the depth test is off; to write depth unconditionally, enable the test
    // with COMPAREOP_ALWAYS.
    bool enable_depth_write;
    bool enable_stencil_test;
    Uint8 padding1;
    Uint8 padding2;
    Uint8 padding3;
};

struct SDL_GPUColorTargetDescription {
    SDL_GPUTextureFormat format;
    SDL_GPUColorTargetBlendState blend_state;
};

// The formats and number of targets must match those of each render pass the pipeline is bound in.
struct SDL_GPUGraphicsPipelineTargetInfo {
    const SDL_GPUColorTargetDescription* color_target_descriptions;
    Uint32 num_color_targets;
    SDL_GPUTextureFormat depth_stencil_format;
    // While false, depth_stencil_format is not used.
    bool has_depth_stencil_target;
    Uint8 padding1;
    Uint8 padding2;
    Uint8 padding3;
};

// Gathers the state that is fixed at creation. Another blend mode, cull mode or target format
// needs another pipeline, whereas viewport, scissor and bindings are set in the pass.
struct SDL_GPUGraphicsPipelineCreateInfo {
    SDL_GPUShader* vertex_shader;
    SDL_GPUShader* fragment_shader;
    SDL_GPUVertexInputState vertex_input_state;
    SDL_GPUPrimitiveType primitive_type;
    SDL_GPURasterizerState rasterizer_state;
    SDL_GPUMultisampleState multisample_state;
    SDL_GPUDepthStencilState depth_stencil_state;
    SDL_GPUGraphicsPipelineTargetInfo target_info;
    SDL_PropertiesID props;
};

struct SDL_GPUColorTargetInfo {
    SDL_GPUTexture* texture;
    Uint32 mip_level;
    Uint32 layer_or_depth_plane;
    // Used only when load_op is CLEAR.
    SDL_FColor clear_color;
    SDL_GPULoadOp load_op;
    SDL_GPUStoreOp store_op;
    // Receives the averaged samples, and is needed only for the two RESOLVE store operations.
    SDL_GPUTexture* resolve_texture;
    Uint32 resolve_mip_level;
    Uint32 resolve_layer;
    // Gives up the old contents, so it can't be combined with LOADOP_LOAD.
    bool cycle;
    bool cycle_resolve_texture;
    Uint8 padding1;
    Uint8 padding2;
};

struct SDL_GPUDepthStencilTargetInfo {
    SDL_GPUTexture* texture;
    // Used only with LOADOP_CLEAR; with a LESS comparison 1.0 is the usual value, since a zeroed 0
    // would let nothing pass.
    float clear_depth;
    SDL_GPULoadOp load_op;
    SDL_GPUStoreOp store_op;
    SDL_GPULoadOp stencil_load_op;
    SDL_GPUStoreOp stencil_store_op;
    bool cycle;
    Uint8 clear_stencil;
    Uint8 padding1;
    Uint8 padding2;
};

struct SDL_GPUBufferBinding {
    SDL_GPUBuffer* buffer;
    Uint32 offset;
};

struct SDL_GPUTextureSamplerBinding {
    SDL_GPUTexture* texture;
    SDL_GPUSampler* sampler;
};

// VSYNC waits for the display, IMMEDIATE can tear, and MAILBOX replaces a waiting frame with a
// newer one. Query support before choosing either of the last two.
enum SDL_GPUPresentMode {
    SDL_GPU_PRESENTMODE_VSYNC,
    SDL_GPU_PRESENTMODE_IMMEDIATE,
    SDL_GPU_PRESENTMODE_MAILBOX,
};

enum SDL_GPUSwapchainComposition {
    SDL_GPU_SWAPCHAINCOMPOSITION_SDR,
    SDL_GPU_SWAPCHAINCOMPOSITION_SDR_LINEAR,
    SDL_GPU_SWAPCHAINCOMPOSITION_HDR_EXTENDED_LINEAR,
    SDL_GPU_SWAPCHAINCOMPOSITION_HDR10_ST2084,
};

struct SDL_GPUBlitRegion {
    SDL_GPUTexture* texture;
    Uint32 mip_level;
    Uint32 layer_or_depth_plane;
    Uint32 x;
    Uint32 y;
    Uint32 w;
    Uint32 h;
};

// Describes a copy that may scale, flip and convert between formats, as the two regions can differ
// in size.
struct SDL_GPUBlitInfo {
    SDL_GPUBlitRegion source;
    SDL_GPUBlitRegion destination;
    // Governs the destination outside the written region: LOAD keeps it, so a letterboxed blit
    // wants CLEAR for its borders.
    SDL_GPULoadOp load_op;
    SDL_FColor clear_color;
    SDL_FlipMode flip_mode;
    SDL_GPUFilter filter;
    bool cycle;
    Uint8 padding1;
    Uint8 padding2;
    Uint8 padding3;
};

// Must succeed before the window's swapchain calls are used; release the window before destroying
// it.
bool SDL_ClaimWindowForGPUDevice(SDL_GPUDevice* device, SDL_Window* window);
void SDL_ReleaseWindowFromGPUDevice(SDL_GPUDevice* device, SDL_Window* window);
bool SDL_WindowSupportsGPUSwapchainComposition(SDL_GPUDevice* device, SDL_Window* window,
                                               SDL_GPUSwapchainComposition swapchain_composition);
bool SDL_WindowSupportsGPUPresentMode(SDL_GPUDevice* device, SDL_Window* window, SDL_GPUPresentMode present_mode);
// Sets both values together, so pass the current one again for whichever should stay; check both
// with the two queries above.
bool SDL_SetGPUSwapchainParameters(SDL_GPUDevice* device, SDL_Window* window,
                                   SDL_GPUSwapchainComposition swapchain_composition, SDL_GPUPresentMode present_mode);
// Fewer frames lower the delay from input to screen; more let the CPU run further ahead.
bool SDL_SetGPUAllowedFramesInFlight(SDL_GPUDevice* device, Uint32 allowed_frames_in_flight);
// Pipelines that draw straight to the window need this as their colour target format.
SDL_GPUTextureFormat SDL_GetGPUSwapchainTextureFormat(SDL_GPUDevice* device, SDL_Window* window);
// Gives no texture, and true, while the window has as many frames in flight as allowed.
bool SDL_AcquireGPUSwapchainTexture(SDL_GPUCommandBuffer* command_buffer, SDL_Window* window,
                                    SDL_GPUTexture** swapchain_texture, Uint32* swapchain_texture_width,
                                    Uint32* swapchain_texture_height);
bool SDL_WaitForGPUSwapchain(SDL_GPUDevice* device, SDL_Window* window);
// Blocks until a frame slot is free instead of giving no texture for that reason. The texture can
// still be null, as for a minimised window, so check it as well as the result. It belongs to the
// swapchain and must not be released.
bool SDL_WaitAndAcquireGPUSwapchainTexture(SDL_GPUCommandBuffer* command_buffer, SDL_Window* window,
                                           SDL_GPUTexture** swapchain_texture, Uint32* swapchain_texture_width,
                                           Uint32* swapchain_texture_height);
// Call it between passes, not inside one.
void SDL_BlitGPUTexture(SDL_GPUCommandBuffer* command_buffer, const SDL_GPUBlitInfo* info);

SDL_GPUShader* SDL_CreateGPUShader(SDL_GPUDevice* device, const SDL_GPUShaderCreateInfo* createinfo);
void SDL_ReleaseGPUShader(SDL_GPUDevice* device, SDL_GPUShader* shader);
// Costly next to binding, so create pipelines ahead of drawing and reuse them.
SDL_GPUGraphicsPipeline* SDL_CreateGPUGraphicsPipeline(SDL_GPUDevice* device,
                                                       const SDL_GPUGraphicsPipelineCreateInfo* createinfo);
void SDL_ReleaseGPUGraphicsPipeline(SDL_GPUDevice* device, SDL_GPUGraphicsPipeline* graphics_pipeline);
SDL_GPUSampler* SDL_CreateGPUSampler(SDL_GPUDevice* device, const SDL_GPUSamplerCreateInfo* createinfo);
void SDL_ReleaseGPUSampler(SDL_GPUDevice* device, SDL_GPUSampler* sampler);

// The load operations take effect here, even if nothing is drawn. Pass null for the last argument
// when there is no depth target.
SDL_GPURenderPass* SDL_BeginGPURenderPass(SDL_GPUCommandBuffer* command_buffer,
                                          const SDL_GPUColorTargetInfo* color_target_infos, Uint32 num_color_targets,
                                          const SDL_GPUDepthStencilTargetInfo* depth_stencil_target_info);
// Must precede the draws; it stays bound until another is bound or the pass ends.
void SDL_BindGPUGraphicsPipeline(SDL_GPURenderPass* render_pass, SDL_GPUGraphicsPipeline* graphics_pipeline);
void SDL_SetGPUViewport(SDL_GPURenderPass* render_pass, const SDL_GPUViewport* viewport);
void SDL_SetGPUScissor(SDL_GPURenderPass* render_pass, const SDL_Rect* scissor);
// Entry i of the array goes to slot first_slot + i: three bindings from slot 2 fill slots 2, 3 and
// 4. The other array-binding calls count in the same way.
void SDL_BindGPUVertexBuffers(SDL_GPURenderPass* render_pass, Uint32 first_slot, const SDL_GPUBufferBinding* bindings,
                              Uint32 num_bindings);
// The binding's offset is in bytes, while first_index in the draw call counts indices.
void SDL_BindGPUIndexBuffer(SDL_GPURenderPass* render_pass, const SDL_GPUBufferBinding* binding,
                            SDL_GPUIndexElementSize index_element_size);
void SDL_BindGPUVertexSamplers(SDL_GPURenderPass* render_pass, Uint32 first_slot,
                               const SDL_GPUTextureSamplerBinding* texture_sampler_bindings, Uint32 num_bindings);
void SDL_BindGPUFragmentSamplers(SDL_GPURenderPass* render_pass, Uint32 first_slot,
                                 const SDL_GPUTextureSamplerBinding* texture_sampler_bindings, Uint32 num_bindings);
void SDL_BindGPUVertexStorageBuffers(SDL_GPURenderPass* render_pass, Uint32 first_slot,
                                     SDL_GPUBuffer* const* storage_buffers, Uint32 num_bindings);
void SDL_BindGPUFragmentStorageBuffers(SDL_GPURenderPass* render_pass, Uint32 first_slot,
                                       SDL_GPUBuffer* const* storage_buffers, Uint32 num_bindings);
// Takes the command buffer, so the values carry on to later draws until pushed again. The bytes
// must follow the shader block's std140 layout, where a vec3 is aligned to 16 bytes.
void SDL_PushGPUVertexUniformData(SDL_GPUCommandBuffer* command_buffer, Uint32 slot_index, const void* data,
                                  Uint32 length);
void SDL_PushGPUFragmentUniformData(SDL_GPUCommandBuffer* command_buffer, Uint32 slot_index, const void* data,
                                    Uint32 length);
void SDL_DrawGPUPrimitives(SDL_GPURenderPass* render_pass, Uint32 num_vertices, Uint32 num_instances,
                           Uint32 first_vertex, Uint32 first_instance);
// vertex_offset is added to each index after it is read, so meshes can share one vertex buffer:
// index 5 with offset 100 fetches vertex 105.
void SDL_DrawGPUIndexedPrimitives(SDL_GPURenderPass* render_pass, Uint32 num_indices, Uint32 num_instances,
                                  Uint32 first_index, Sint32 vertex_offset, Uint32 first_instance);
// The store operations take effect here, and the pass pointer is dead afterwards; copy passes,
// blits and submission have to wait for this call.
void SDL_EndGPURenderPass(SDL_GPURenderPass* render_pass);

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
using wrn::sdl3::SDL_GPUShaderStage;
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
using enum wrn::sdl3::SDL_GPUShaderStage;
using wrn::sdl3::SDL_GPUPrimitiveType;
using enum wrn::sdl3::SDL_GPUPrimitiveType;
using wrn::sdl3::SDL_GPULoadOp;
using enum wrn::sdl3::SDL_GPULoadOp;
using wrn::sdl3::SDL_GPUStoreOp;
using enum wrn::sdl3::SDL_GPUStoreOp;
using wrn::sdl3::SDL_GPUIndexElementSize;
using enum wrn::sdl3::SDL_GPUIndexElementSize;
using wrn::sdl3::SDL_GPUVertexElementFormat;
using enum wrn::sdl3::SDL_GPUVertexElementFormat;
using wrn::sdl3::SDL_GPUVertexInputRate;
using enum wrn::sdl3::SDL_GPUVertexInputRate;
using wrn::sdl3::SDL_GPUFillMode;
using enum wrn::sdl3::SDL_GPUFillMode;
using wrn::sdl3::SDL_GPUCullMode;
using enum wrn::sdl3::SDL_GPUCullMode;
using wrn::sdl3::SDL_GPUFrontFace;
using enum wrn::sdl3::SDL_GPUFrontFace;
using wrn::sdl3::SDL_GPUCompareOp;
using enum wrn::sdl3::SDL_GPUCompareOp;
using wrn::sdl3::SDL_GPUStencilOp;
using enum wrn::sdl3::SDL_GPUStencilOp;
using wrn::sdl3::SDL_GPUBlendOp;
using enum wrn::sdl3::SDL_GPUBlendOp;
using wrn::sdl3::SDL_GPUBlendFactor;
using enum wrn::sdl3::SDL_GPUBlendFactor;
using wrn::sdl3::SDL_GPUFilter;
using enum wrn::sdl3::SDL_GPUFilter;
using wrn::sdl3::SDL_GPUSamplerMipmapMode;
using enum wrn::sdl3::SDL_GPUSamplerMipmapMode;
using wrn::sdl3::SDL_GPUSamplerAddressMode;
using enum wrn::sdl3::SDL_GPUSamplerAddressMode;
using wrn::sdl3::SDL_BeginGPURenderPass;
using wrn::sdl3::SDL_BindGPUFragmentSamplers;
using wrn::sdl3::SDL_BindGPUFragmentStorageBuffers;
using wrn::sdl3::SDL_BindGPUGraphicsPipeline;
using wrn::sdl3::SDL_BindGPUIndexBuffer;
using wrn::sdl3::SDL_BindGPUVertexBuffers;
using wrn::sdl3::SDL_BindGPUVertexSamplers;
using wrn::sdl3::SDL_BindGPUVertexStorageBuffers;
using wrn::sdl3::SDL_CreateGPUGraphicsPipeline;
using wrn::sdl3::SDL_CreateGPUSampler;
using wrn::sdl3::SDL_CreateGPUShader;
using wrn::sdl3::SDL_DrawGPUIndexedPrimitives;
using wrn::sdl3::SDL_DrawGPUPrimitives;
using wrn::sdl3::SDL_EndGPURenderPass;
using wrn::sdl3::SDL_FColor;
using wrn::sdl3::SDL_GPUBufferBinding;
using wrn::sdl3::SDL_GPUColorTargetBlendState;
using wrn::sdl3::SDL_GPUColorTargetDescription;
using wrn::sdl3::SDL_GPUColorTargetInfo;
using wrn::sdl3::SDL_GPUDepthStencilState;
using wrn::sdl3::SDL_GPUDepthStencilTargetInfo;
using wrn::sdl3::SDL_GPUGraphicsPipelineCreateInfo;
using wrn::sdl3::SDL_GPUGraphicsPipelineTargetInfo;
using wrn::sdl3::SDL_GPUMultisampleState;
using wrn::sdl3::SDL_GPUPresentMode;
using wrn::sdl3::SDL_GPURasterizerState;
using wrn::sdl3::SDL_GPUSamplerCreateInfo;
using wrn::sdl3::SDL_GPUShaderCreateInfo;
using wrn::sdl3::SDL_GPUStencilOpState;
using wrn::sdl3::SDL_GPUTextureSamplerBinding;
using wrn::sdl3::SDL_GPUVertexAttribute;
using wrn::sdl3::SDL_GPUVertexBufferDescription;
using wrn::sdl3::SDL_GPUVertexInputState;
using wrn::sdl3::SDL_GPUViewport;
using wrn::sdl3::SDL_PushGPUFragmentUniformData;
using wrn::sdl3::SDL_PushGPUVertexUniformData;
using wrn::sdl3::SDL_ReleaseGPUGraphicsPipeline;
using wrn::sdl3::SDL_ReleaseGPUSampler;
using wrn::sdl3::SDL_ReleaseGPUShader;
using wrn::sdl3::SDL_SetGPUScissor;
using wrn::sdl3::SDL_SetGPUViewport;
using enum wrn::sdl3::SDL_GPUPresentMode;
using wrn::sdl3::SDL_GPUSwapchainComposition;
using enum wrn::sdl3::SDL_GPUSwapchainComposition;
using wrn::sdl3::SDL_AcquireGPUSwapchainTexture;
using wrn::sdl3::SDL_BlitGPUTexture;
using wrn::sdl3::SDL_ClaimWindowForGPUDevice;
using wrn::sdl3::SDL_GetGPUSwapchainTextureFormat;
using wrn::sdl3::SDL_GPUBlitInfo;
using wrn::sdl3::SDL_GPUBlitRegion;
using wrn::sdl3::SDL_ReleaseWindowFromGPUDevice;
using wrn::sdl3::SDL_SetGPUAllowedFramesInFlight;
using wrn::sdl3::SDL_SetGPUSwapchainParameters;
using wrn::sdl3::SDL_WaitAndAcquireGPUSwapchainTexture;
using wrn::sdl3::SDL_WaitForGPUSwapchain;
using wrn::sdl3::SDL_WindowSupportsGPUPresentMode;
using wrn::sdl3::SDL_WindowSupportsGPUSwapchainComposition;
