// Copy passes: uploads and downloads between transfer buffers and textures or buffers, and mip generation. Each
// copy is checked when it is recorded, so that the GL thread never reads or writes outside the layer's memory.

#include "gpu_internal.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace wrn::sdl3 {

namespace {

using gpu::Backing;
using gpu::Format;

// One checked texture copy, holding what the GL thread needs to run it later. The texture name and
// the backing bytes are held by shared pointers, so both outlive the caller's handles for as long
// as the recorded command exists. The plain numbers are copies, so the caller's region and
// transfer structs are not needed after recording.
struct TextureCopy {
    std::shared_ptr<gpu::GlName> texture;
    const Format* format;
    GLenum target;
    GLint level;
    GLint layer;
    GLint x;
    GLint y;
    GLsizei w;
    GLsizei h;
    std::uint32_t rowTexels; // texels from one row's start to the next in the transfer buffer
    std::shared_ptr<Backing> backing;
    std::uint32_t offset;
};

// SDL_SetError returns false, so a check can set its message and refuse in one expression.
bool fail(const std::string& text) { return SDL_SetError(text.c_str()); }

// Rounds up, since a partly covered block still takes its full bytes: 10 texels with a block side
// of 4 give (10 + 3) / 4 = 3 blocks. A block side of 1 leaves the count unchanged.
std::uint64_t blocks(std::uint64_t texels, const Format& format) {
    return (texels + format.blockSide - 1) / format.blockSide;
}

// A level's side halves with each step and stops at 1: a side of 5 is 2 at level 1, and a side of
// 1 at level 3 shifts to 0 and becomes 1. The level must be below the texture's level count, which
// checkRegion() tests first.
Uint32 levelSide(Uint32 side, Uint32 level) { return std::max<Uint32>(side >> level, 1); }

// A plain 2D texture counts as one layer whatever its create info says in that field; other types
// use the field as it is.
Uint32 layersOf(const SDL_GPUTextureCreateInfo& info) {
    return info.type == SDL_GPU_TEXTURETYPE_2D ? 1 : info.layer_count_or_depth;
}

// The pass object stays part of its command buffer after it ends, so the owner's flag decides
// whether recording is still allowed.
bool openPass(const SDL_GPUCopyPass* pass) {
    if (pass == nullptr) {
        return fail("Invalid copy pass");
    }
    return pass->owner->inCopyPass || fail("The copy pass has ended");
}

// Tests one region against its texture, cheapest facts first. The order matters: the level is
// known to exist before levelSide() shifts by it, and the sizes are known to fit before the block
// test adds x and w in 32 bits.
bool checkRegion(const SDL_GPUTextureRegion& region) {
    const SDL_GPUTexture* texture = region.texture;
    if (texture == nullptr) {
        return fail("A texture copy names no texture");
    }
    const SDL_GPUTextureCreateInfo& info = texture->info;
    if (info.sample_count != SDL_GPU_SAMPLECOUNT_1) {
        return fail("A multisample texture can't be copied");
    }
    if (region.mip_level >= info.num_levels) {
        return fail("Level " + std::to_string(region.mip_level) + " is past the texture's " +
                    std::to_string(info.num_levels) + " levels");
    }
    if (region.layer >= layersOf(info)) {
        return fail("Layer " + std::to_string(region.layer) + " is past the texture's " +
                    std::to_string(layersOf(info)) + " layers");
    }
    // The copy calls take exactly one slice, chosen by the layer field, so z must stay 0 and the
    // depth 1.
    if (region.z != 0 || region.d != 1 || region.w == 0 || region.h == 0) {
        return fail("A texture copy covers one layer and at least one texel");
    }
    const Uint64 width = levelSide(info.width, region.mip_level);
    const Uint64 height = levelSide(info.height, region.mip_level);
    // The sums are made in 64 bits because 32 bits could wrap: x = 4294967295 with w = 2 would
    // come out as 1 and pass.
    if (Uint64{region.x} + region.w > width || Uint64{region.y} + region.h > height) {
        return fail("The region is outside the texture's " + std::to_string(width) + " x " + std::to_string(height) +
                    " level");
    }
    // A region must start on a block corner, and may end inside a block only at the level's edge.
    // With a side of 4 and a width of 10, x = 8 and w = 2 passes because it reaches 10, while x =
    // 4 and w = 2 is refused. With a side of 1 this test passes for every region.
    const Uint32 side = texture->format->blockSide;
    const bool blockAligned = region.x % side == 0 && region.y % side == 0 &&
                              (region.w % side == 0 || region.x + region.w == width) &&
                              (region.h % side == 0 || region.y + region.h == height);
    return blockAligned || fail("A block-compressed region starts and ends on whole blocks");
}

// Checks a texture region and its transfer buffer side; fills `copy` when both are sound.
bool checkTextureCopy(const SDL_GPUTextureRegion* region, const SDL_GPUTextureTransferInfo* transfer,
                      SDL_GPUTransferBufferUsage usage, TextureCopy& copy) {
    if (region == nullptr || transfer == nullptr || transfer->transfer_buffer == nullptr) {
        return fail("A texture copy names no transfer buffer");
    }
    if (!checkRegion(*region)) {
        return false;
    }
    const SDL_GPUTransferBuffer& buffer = *transfer->transfer_buffer;
    // The usage is compared exactly, so one transfer buffer serves one direction only.
    if (buffer.info.usage != usage) {
        return fail(usage == SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD ? "An upload reads from an upload transfer buffer"
                                                                : "A download writes to a download transfer buffer");
    }
    // Zero in either field means the rows are packed to the region's own size. The row count is
    // only checked for being large enough: a copy covers one layer, so it never affects where
    // bytes lie.
    const Uint32 rowTexels = transfer->pixels_per_row == 0 ? region->w : transfer->pixels_per_row;
    const Uint32 layerRows = transfer->rows_per_layer == 0 ? region->h : transfer->rows_per_layer;
    if (rowTexels < region->w || layerRows < region->h) {
        return fail("A transfer's rows are shorter than the region");
    }
    const Format& format = *region->texture->format;
    // The last row needs only the region's bytes, not the full stride. With 4-byte texels, a 2 x 3
    // region and 4 texels per row, the stride is 16 bytes and the extent is 16 * 2 + 8 = 40, not
    // 48. Subtracting 1 can't underflow, as checkRegion() has refused a height of 0.
    const std::uint64_t rowBytes = blocks(rowTexels, format) * format.blockBytes;
    const std::uint64_t extent =
        rowBytes * (blocks(region->h, format) - 1) + blocks(region->w, format) * format.blockBytes;
    if (std::uint64_t{transfer->offset} + extent > buffer.info.size) {
        return fail("The copy needs " + std::to_string(extent) + " bytes from offset " +
                    std::to_string(transfer->offset) + " of a " + std::to_string(buffer.info.size) +
                    "-byte transfer buffer");
    }
    // Filled only after the checks have passed, so a refused copy leaves the output as it was. The
    // initialiser is positional: its order must follow the fields of TextureCopy.
    const SDL_GPUTexture& texture = *region->texture;
    copy = {texture.object,
            texture.format,
            texture.target,
            static_cast<GLint>(region->mip_level),
            static_cast<GLint>(region->layer),
            static_cast<GLint>(region->x),
            static_cast<GLint>(region->y),
            static_cast<GLsizei>(region->w),
            static_cast<GLsizei>(region->h),
            rowTexels,
            buffer.backing,
            transfer->offset};
    return true;
}

// Size of the region with no gaps between its block rows. A 10 x 6 region with a block side of 4
// and 16-byte blocks takes 3 * 2 * 16 = 96 bytes.
std::size_t packedBlockBytes(const TextureCopy& copy) {
    return static_cast<std::size_t>(blocks(static_cast<std::uint64_t>(copy.w), *copy.format) *
                                    blocks(static_cast<std::uint64_t>(copy.h), *copy.format) * copy.format->blockBytes);
}

// Copies block rows between a packed region and the transfer buffer's rows.
void moveBlockRows(const TextureCopy& copy, std::uint8_t* packed, bool toPacked) {
    const Format& format = *copy.format;
    // The buffer's rows may be longer than the region's. At 16 texels per row, a block side of 4
    // and 16-byte blocks, rows start 64 bytes apart, while a region 10 texels wide moves 48 bytes
    // of each. The other 16 bytes are neither read nor written, so a download leaves the caller's
    // gaps untouched.
    const std::size_t rowBytes = blocks(copy.rowTexels, format) * format.blockBytes;
    const std::size_t regionRowBytes = blocks(static_cast<std::uint64_t>(copy.w), format) * format.blockBytes;
    std::uint8_t* rows = copy.backing->bytes.get() + copy.offset;
    for (std::uint64_t row = 0; row < blocks(static_cast<std::uint64_t>(copy.h), format); ++row) {
        std::uint8_t* packedRow = packed + row * regionRowBytes;
        std::uint8_t* bufferRow = rows + row * rowBytes;
        if (toPacked) {
            std::memcpy(packedRow, bufferRow, regionRowBytes);
        } else {
            std::memcpy(bufferRow, packedRow, regionRowBytes);
        }
    }
}

// The widest alignment that leaves the rows where they are: GL takes its fast copies only at 4 bytes or more.
GLint rowAlignment(const TextureCopy& copy) {
    // GL rounds each row's start up to the alignment, so only a divisor of the row size is usable.
    // Three 4-byte texels make 12 bytes: 8 would push the second row to byte 16, so 4 is chosen.
    // Five 1-byte texels fall through to 1. Block size stands for texel size here because only
    // formats that aren't block-compressed come this way.
    const std::uint64_t rowBytes = std::uint64_t{copy.rowTexels} * copy.format->blockBytes;
    for (GLint alignment : {8, 4, 2}) {
        if (rowBytes % static_cast<std::uint64_t>(alignment) == 0) {
            return alignment;
        }
    }
    return 1;
}

// 0 for packed rows, which GL copies on its fastest path.
GLint rowLength(const TextureCopy& copy) {
    return copy.rowTexels == static_cast<std::uint32_t>(copy.w) ? 0 : static_cast<GLint>(copy.rowTexels);
}

// Runs on the GL thread at replay, and reads the transfer bytes then, not when the copy was
// recorded.
void uploadTexels(const gl::Functions& gl, const TextureCopy& copy) {
    const GLuint name = copy.texture->name;
    const Format& format = *copy.format;
    // Every target but GL_TEXTURE_2D goes through the 3D calls, where the layer is passed as the z
    // offset with a depth of 1.
    const bool layered = copy.target != GL_TEXTURE_2D;
    if (!gpu::isBlockFormat(format)) {
        const std::uint8_t* source = copy.backing->bytes.get() + copy.offset;
        // Pixel store settings belong to the context and last beyond this copy, so both are set
        // each time; otherwise an earlier copy's row length would skew this one.
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, rowAlignment(copy));
        gl.PixelStorei(GL_UNPACK_ROW_LENGTH, rowLength(copy));
        if (layered) {
            gl.TextureSubImage3D(name, copy.level, copy.x, copy.y, copy.layer, copy.w, copy.h, 1, format.format,
                                 format.type, source);
        } else {
            gl.TextureSubImage2D(name, copy.level, copy.x, copy.y, copy.w, copy.h, format.format, format.type, source);
        }
        return;
    }
    // The compressed calls are given blocks without gaps, so the rows are gathered into a
    // temporary first. It can go when the function returns, since GL has taken client memory by
    // the time the call ends.
    std::vector<std::uint8_t> packed(packedBlockBytes(copy));
    moveBlockRows(copy, packed.data(), true);
    const auto size = static_cast<GLsizei>(packed.size());
    if (layered) {
        gl.CompressedTextureSubImage3D(name, copy.level, copy.x, copy.y, copy.layer, copy.w, copy.h, 1, format.internal,
                                       size, packed.data());
    } else {
        gl.CompressedTextureSubImage2D(name, copy.level, copy.x, copy.y, copy.w, copy.h, format.internal, size,
                                       packed.data());
    }
}

// The reverse of uploadTexels(), also run at replay. The transfer buffer holds the texels only
// once this command has run, so a reader has to wait for the submission.
void downloadTexels(const gl::Functions& gl, const TextureCopy& copy) {
    const GLuint name = copy.texture->name;
    const Format& format = *copy.format;
    // The read calls take a z offset for every target, so no separate 2D and layered branches are
    // needed; a 2D texture passes 0.
    const GLint layer = copy.target == GL_TEXTURE_2D ? 0 : copy.layer;
    if (!gpu::isBlockFormat(format)) {
        gl.PixelStorei(GL_PACK_ALIGNMENT, rowAlignment(copy));
        gl.PixelStorei(GL_PACK_ROW_LENGTH, rowLength(copy));
        // The size passed is what remains of the backing after the offset, and GL refuses the read
        // if it would need more than that.
        gl.GetTextureSubImage(name, copy.level, copy.x, copy.y, layer, copy.w, copy.h, 1, format.format, format.type,
                              static_cast<GLsizei>(copy.backing->size - copy.offset),
                              copy.backing->bytes.get() + copy.offset);
        return;
    }
    // GL fills a packed temporary, and the blocks are then spread out to the caller's row spacing.
    std::vector<std::uint8_t> packed(packedBlockBytes(copy));
    gl.GetCompressedTextureSubImage(name, copy.level, copy.x, copy.y, layer, copy.w, copy.h, 1,
                                    static_cast<GLsizei>(packed.size()), packed.data());
    moveBlockRows(copy, packed.data(), false);
}

// The buffer counterpart of TextureCopy, with the same shared ownership of the GL name and the
// bytes. One size serves both sides, as a buffer copy is a single unbroken run.
struct BufferCopy {
    std::shared_ptr<gpu::GlName> buffer;
    GLintptr bufferOffset;
    GLsizeiptr size;
    std::shared_ptr<Backing> backing;
    std::uint32_t offset;
};

bool checkBufferCopy(const SDL_GPUTransferBufferLocation* location, const SDL_GPUBufferRegion* region,
                     SDL_GPUTransferBufferUsage usage, BufferCopy& copy) {
    if (location == nullptr || region == nullptr || location->transfer_buffer == nullptr || region->buffer == nullptr) {
        return fail("A buffer copy names no buffer or transfer buffer");
    }
    const SDL_GPUTransferBuffer& transfer = *location->transfer_buffer;
    if (transfer.info.usage != usage) {
        return fail(usage == SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD ? "An upload reads from an upload transfer buffer"
                                                                : "A download writes to a download transfer buffer");
    }
    // Refused here, so no recorded buffer copy is empty.
    if (region->size == 0) {
        return fail("A buffer copy moves at least one byte");
    }
    // Both range tests add in 64 bits so that a large offset can't wrap. A range may end exactly
    // at the buffer's end: offset 12 with size 4 fits 16 bytes, offset 13 doesn't.
    if (Uint64{region->offset} + region->size > region->buffer->info.size) {
        return fail("The range is outside the " + std::to_string(region->buffer->info.size) + "-byte buffer");
    }
    if (Uint64{location->offset} + region->size > transfer.info.size) {
        return fail("The range is outside the " + std::to_string(transfer.info.size) + "-byte transfer buffer");
    }
    copy = {region->buffer->object, static_cast<GLintptr>(region->offset), static_cast<GLsizeiptr>(region->size),
            transfer.backing, location->offset};
    return true;
}

// Commands are appended in call order, and replay runs them in that order, so a copy sees the
// results of those recorded before it. The caller must have passed openPass() first, as the pass
// is dereferenced.
void record(SDL_GPUCopyPass* pass, gpu::Command command) { pass->owner->commands.push_back(std::move(command)); }

} // namespace

SDL_GPUCopyPass* SDL_BeginGPUCopyPass(SDL_GPUCommandBuffer* command_buffer) {
    if (command_buffer == nullptr) {
        SDL_SetError("Invalid command buffer");
        return nullptr;
    }
    // Copy and render passes exclude each other, and neither nests.
    if (command_buffer->inCopyPass || command_buffer->inRenderPass) {
        SDL_SetError("A pass is already open on this command buffer");
        return nullptr;
    }
    command_buffer->inCopyPass = true;
    // The pass is a member of the command buffer: nothing is allocated, the caller frees nothing,
    // and the pointer is good only as long as the command buffer is.
    return &command_buffer->copyPass;
}

// Only clears the flag. The copies are already in the command buffer's list, so ending a pass
// neither runs nor submits them.
void SDL_EndGPUCopyPass(SDL_GPUCopyPass* copy_pass) {
    if (copy_pass != nullptr) {
        copy_pass->owner->inCopyPass = false;
    }
}

// Replay runs submissions in order on one context, so a later upload can never change what an earlier submitted
// command reads: the destination needs no cycling.
void SDL_UploadToGPUTexture(SDL_GPUCopyPass* copy_pass, const SDL_GPUTextureTransferInfo* source,
                            const SDL_GPUTextureRegion* destination, bool /*cycle*/) {
    TextureCopy copy;
    // The checks run left to right and stop at the first failure, which leaves its message in the
    // SDL error; nothing is recorded then, and the void return means the error is the caller's
    // only sign.
    if (openPass(copy_pass) && checkTextureCopy(destination, source, SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD, copy)) {
        record(copy_pass, [copy = std::move(copy)](gpu::Replay& replay) { uploadTexels(replay.gl, copy); });
    }
}

void SDL_DownloadFromGPUTexture(SDL_GPUCopyPass* copy_pass, const SDL_GPUTextureRegion* source,
                                const SDL_GPUTextureTransferInfo* destination) {
    TextureCopy copy;
    // The region comes first and the transfer side second, the reverse of this function's
    // destination and source order for uploads.
    if (openPass(copy_pass) && checkTextureCopy(source, destination, SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD, copy)) {
        record(copy_pass, [copy = std::move(copy)](gpu::Replay& replay) { downloadTexels(replay.gl, copy); });
    }
}

void SDL_UploadToGPUBuffer(SDL_GPUCopyPass* copy_pass, const SDL_GPUTransferBufferLocation* source,
                           const SDL_GPUBufferRegion* destination, bool /*cycle*/) {
    BufferCopy copy;
    if (openPass(copy_pass) && checkBufferCopy(source, destination, SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD, copy)) {
        // The lambda owns the copy, so the name and the bytes stay valid until the command is
        // dropped after replay.
        record(copy_pass, [copy = std::move(copy)](gpu::Replay& replay) {
            replay.gl.NamedBufferSubData(copy.buffer->name, copy.bufferOffset, copy.size,
                                         copy.backing->bytes.get() + copy.offset);
        });
    }
}

void SDL_DownloadFromGPUBuffer(SDL_GPUCopyPass* copy_pass, const SDL_GPUBufferRegion* source,
                               const SDL_GPUTransferBufferLocation* destination) {
    BufferCopy copy;
    if (openPass(copy_pass) && checkBufferCopy(destination, source, SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD, copy)) {
        record(copy_pass, [copy = std::move(copy)](gpu::Replay& replay) {
            replay.gl.GetNamedBufferSubData(copy.buffer->name, copy.bufferOffset, copy.size,
                                            copy.backing->bytes.get() + copy.offset);
        });
    }
}

// Recorded straight on the command buffer, not through a pass, and refused while either kind of
// pass is open.
void SDL_GenerateMipmapsForGPUTexture(SDL_GPUCommandBuffer* command_buffer, SDL_GPUTexture* texture) {
    if (command_buffer == nullptr || texture == nullptr) {
        SDL_SetError("Invalid command buffer or texture");
        return;
    }
    if (command_buffer->inCopyPass || command_buffer->inRenderPass) {
        SDL_SetError("Mip levels are generated outside passes");
        return;
    }
    const SDL_GPUTextureCreateInfo& info = texture->info;
    // A texture with one level has nothing to fill. Depth formats are refused as well as
    // block-compressed ones, even with the colour-target usage set.
    if (info.num_levels < 2 || (info.usage & SDL_GPU_TEXTUREUSAGE_COLOR_TARGET) == 0 ||
        gpu::isBlockFormat(*texture->format) || texture->format->depth) {
        SDL_SetError("Mip levels are generated for colour-target textures of several levels, not block-compressed");
        return;
    }
    // Captures the shared GL name and not the texture handle, so the handle may be released before
    // replay.
    command_buffer->commands.push_back([object = texture->object](gpu::Replay& replay) {
        const gl::DriverAllocations driver;
        replay.gl.GenerateTextureMipmap(object->name);
    });
}

} // namespace wrn::sdl3
