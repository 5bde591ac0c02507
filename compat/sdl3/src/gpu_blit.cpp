// Blits between textures outside passes: a region scaled into another, nearest or linear, flipped as asked.

#include "gpu_internal.h"

#include <algorithm>
#include <string>
#include <utility>

namespace wrn::sdl3 {

namespace {

// Checks a blit on the calling thread, then records a lambda in the command buffer that does the
// GL work at replay. checkBlit tests the pass state, the textures and, through regionFits, both
// regions; blitEnd then copies each region into GL's terms, so that the lambda needs nothing from
// the caller's structures. A refused blit records nothing, and as SDL_BlitGPUTexture returns no
// value, the SDL error text is the only sign of it.
bool fail(const std::string& text) { return SDL_SetError(text.c_str()); }

// Each level halves the side, rounding down, but never below 1: a side of 100 is 12 at level 3 and
// 1 at level 7. The level must be below 32 for the shift to be defined, so regionFits compares it
// with the texture's level count first.
Uint32 levelSide(Uint32 side, Uint32 level) { return std::max<Uint32>(side >> level, 1); }

Uint32 layersOf(const SDL_GPUTextureCreateInfo& info) {
    return info.type == SDL_GPU_TEXTURETYPE_2D ? 1 : info.layer_count_or_depth;
}

// Reads the region's texture without a null check; checkBlit has tested both textures before it
// calls this.
bool regionFits(const SDL_GPUBlitRegion& region, const char* what) {
    const SDL_GPUTextureCreateInfo& info = region.texture->info;
    if (region.mip_level >= info.num_levels || region.layer_or_depth_plane >= layersOf(info)) {
        return fail(std::string(what) + " level or layer is past the texture's");
    }
    const Uint64 width = levelSide(info.width, region.mip_level);
    const Uint64 height = levelSide(info.height, region.mip_level);
    // The sums are made in 64 bits because they could wrap in 32: x = 4294967295 with w = 2 would
    // come to 1 and seem to fit.
    if (region.w == 0 || region.h == 0 || Uint64{region.x} + region.w > width || Uint64{region.y} + region.h > height) {
        return fail(std::string(what) + " region is empty or outside its " + std::to_string(width) + " x " +
                    std::to_string(height) + " level");
    }
    return true;
}

bool checkBlit(const SDL_GPUCommandBuffer* commands, const SDL_GPUBlitInfo* info) {
    if (commands == nullptr || info == nullptr) {
        return fail("Invalid command buffer or blit");
    }
    if (commands->inCopyPass || commands->inRenderPass) {
        return fail("A blit is recorded outside passes");
    }
    const SDL_GPUTexture* source = info->source.texture;
    const SDL_GPUTexture* destination = info->destination.texture;
    if (source == nullptr || (source->info.usage & SDL_GPU_TEXTUREUSAGE_SAMPLER) == 0) {
        return fail("A blit's source is a texture made with sampler usage");
    }
    if (destination == nullptr || (destination->info.usage & SDL_GPU_TEXTUREUSAGE_COLOR_TARGET) == 0) {
        return fail("A blit's destination is a texture made with colour-target usage");
    }
    if (source->format->depth || gpu::isBlockFormat(*source->format)) {
        return fail("A blit copies colour textures that are not block-compressed");
    }
    if (destination->info.sample_count != SDL_GPU_SAMPLECOUNT_1) {
        return fail("A blit's destination has one sample");
    }
    return regionFits(info->source, "A blit's source") && regionFits(info->destination, "A blit's destination");
}

// One side of the blit as the replay needs it. The shared pointer keeps the GL texture's name
// object alive until the recorded command is gone, even if the program lets go of its handle
// earlier. The corners are the region's start and the position just past its end: x = 16 with w =
// 32 gives 16 and 48.
struct BlitEnd {
    std::shared_ptr<gpu::GlName> texture;
    GLenum target;
    GLint level;
    GLint layer;
    GLint x0;
    GLint y0;
    GLint x1;
    GLint y1;
};

BlitEnd blitEnd(const SDL_GPUBlitRegion& region) {
    const auto x = static_cast<GLint>(region.x);
    const auto y = static_cast<GLint>(region.y);
    return {region.texture->object,
            region.texture->target,
            static_cast<GLint>(region.mip_level),
            static_cast<GLint>(region.layer_or_depth_plane),
            x,
            y,
            x + static_cast<GLint>(region.w),
            y + static_cast<GLint>(region.h)};
}

} // namespace

void SDL_BlitGPUTexture(SDL_GPUCommandBuffer* command_buffer, const SDL_GPUBlitInfo* info) {
    if (!checkBlit(command_buffer, info)) {
        return;
    }
    const BlitEnd source = blitEnd(info->source);
    BlitEnd destination = blitEnd(info->destination);
    // GL mirrors the picture when the corners of one rectangle run backwards, so a flip swaps only
    // the destination's: 0 to 64 becomes 64 to 0 while the source stays as it is.
    if (info->flip_mode == SDL_FLIP_HORIZONTAL) {
        std::swap(destination.x0, destination.x1);
    } else if (info->flip_mode == SDL_FLIP_VERTICAL) {
        std::swap(destination.y0, destination.y1);
    }
    const bool clear = info->load_op == SDL_GPU_LOADOP_CLEAR;
    const SDL_FColor colour = info->clear_color;
    const GLenum filter = info->filter == SDL_GPU_FILTER_LINEAR ? GL_LINEAR : GL_NEAREST;
    // Captured by value, since the replay can come after the caller's blit description is gone.
    command_buffer->commands.push_back([source, destination, clear, colour, filter](gpu::Replay& replay) {
        const gl::Functions& gl = replay.gl;
        const GLuint from = gpu::makeFramebuffer(gl);
        const GLuint to = gpu::makeFramebuffer(gl);
        gpu::attach(gl, from, GL_COLOR_ATTACHMENT0, *source.texture, source.target, source.level, source.layer);
        gpu::attach(gl, to, GL_COLOR_ATTACHMENT0, *destination.texture, destination.target, destination.level,
                    destination.layer);
        // Earlier commands may have left either state set. The scissor would crop both the clear
        // and the blit, and a colour mask would keep channels from being cleared.
        gl.Disable(GL_SCISSOR_TEST);
        gl.ColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // A cleared blit clears the whole destination level first, as a render pass on it would.
        if (clear) {
            const GLfloat value[4] = {colour.r, colour.g, colour.b, colour.a};
            gl.ClearNamedFramebufferfv(to, GL_COLOR, 0, value);
        }
        {
            const gl::DriverAllocations driver;
            gl.BlitNamedFramebuffer(from, to, source.x0, source.y0, source.x1, source.y1, destination.x0,
                                    destination.y0, destination.x1, destination.y1, GL_COLOR_BUFFER_BIT, filter);
        }
        // The framebuffers serve this one blit; deleting them leaves the attached textures and
        // their contents in place.
        gpu::deleteFramebuffer(gl, from);
        gpu::deleteFramebuffer(gl, to);
    });
}

} // namespace wrn::sdl3
