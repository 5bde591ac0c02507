// Render passes: targets with their load and store operations, bindings, pushed uniforms and draws. Each bind and
// draw is checked against what it reads when it is recorded.

#include "gpu_internal.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace wrn::sdl3 {

namespace {

using gpu::Replay;
using gpu_test::GlObject;
using gpu_test::TraceEntry;

// Returns SDL_SetError's false, so a check can report and fail in one expression, as in "condition
// || fail(text)".
bool fail(const std::string& text) { return SDL_SetError(text.c_str()); }

// Guards the calls that take a render pass. A command buffer has a single pass object that it
// reuses, so an ended pass is recognised by the owner's flag and not by its pointer.
bool openPass(const SDL_GPURenderPass* pass) {
    if (pass == nullptr) {
        return fail("Invalid render pass");
    }
    return pass->owner->inRenderPass || fail("The render pass has ended");
}

// Commands run later on the GL thread in the order they were added. Whatever a command needs must
// be captured by value or shared reference, because the caller's arguments may be gone by then.
void record(SDL_GPUCommandBuffer* commands, gpu::Command command) { commands->commands.push_back(std::move(command)); }

// One attachment of a pass, with what to do to it at the start and end. It shares ownership of the
// GL textures, so releasing a texture handle between recording and replay does not pull the
// texture from under the pass.
struct Target {
    std::shared_ptr<gpu::GlName> texture;
    GLenum textureTarget;
    GLint level;
    GLint layer;
    bool clear;
    // Set when the contents need not survive the pass. That includes a plain RESOLVE, where only
    // the resolved copy is kept.
    bool discard;
    SDL_FColor colour;
    // Null when the target is not resolved, and endPass skips it then; the three fields after it
    // have meaning only when this is set.
    std::shared_ptr<gpu::GlName> resolve;
    GLenum resolveTarget;
    GLint resolveLevel;
    GLint resolveLayer;
};

// Built and checked while recording, then shared by the begin and end commands of the same pass.
struct PassTargets {
    std::vector<Target> colours;
    std::optional<Target> depth;
    float clearDepth = 0.0f;
    // Zero until the first target is added, which is how sizeMatches knows that it sets the size
    // and does not have to compare it.
    GLsizei width = 0;
    GLsizei height = 0;
    SDL_GPUSampleCount samples = SDL_GPU_SAMPLECOUNT_1;
};

using gpu::attach;
using gpu::deleteFramebuffer;
using gpu::makeFramebuffer;

// Builds a framebuffer for this one pass, binds it and performs the clears. A target that is not
// cleared is left alone, which keeps its contents for a load.
void beginPass(Replay& replay, const PassTargets& targets) {
    const gl::Functions& gl = replay.gl;
    const GLuint framebuffer = makeFramebuffer(gl);
    GLenum buffers[gpu::kColourTargets] = {};
    for (std::size_t i = 0; i < targets.colours.size(); ++i) {
        const Target& target = targets.colours[i];
        attach(gl, framebuffer, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i), *target.texture, target.textureTarget,
               target.level, target.layer);
        // Fragment output i goes to attachment i. A pass without colour targets passes a count of
        // 0, which leaves no colour output.
        buffers[i] = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
    }
    gl.NamedFramebufferDrawBuffers(framebuffer, static_cast<GLsizei>(targets.colours.size()), buffers);
    if (targets.depth) {
        attach(gl, framebuffer, GL_DEPTH_ATTACHMENT, *targets.depth->texture, targets.depth->textureTarget,
               targets.depth->level, targets.depth->layer);
    }
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // Kept for endPass, which invalidates and deletes it.
    replay.framebuffer = framebuffer;
    // A pass starts with the whole target as viewport and nothing scissored, as in SDL3.
    gl.Viewport(0, 0, targets.width, targets.height);
    gl.DepthRangef(0.0f, 1.0f);
    // Needed for the clears as well as the draws: OpenGL limits clears to the scissor rectangle,
    // so one left from an earlier pass would clear only part of a target.
    gl.Disable(GL_SCISSOR_TEST);
    for (std::size_t i = 0; i < targets.colours.size(); ++i) {
        if (targets.colours[i].clear) {
            const SDL_FColor& c = targets.colours[i].colour;
            const GLfloat colour[4] = {c.r, c.g, c.b, c.a};
            // Clears obey the colour mask. If an earlier pipeline had masked out alpha, for
            // instance, the old alpha would survive the clear without this.
            gl.ColorMaski(static_cast<GLuint>(i), GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            gl.ClearNamedFramebufferfv(framebuffer, GL_COLOR, static_cast<GLint>(i), colour);
        }
    }
    if (targets.depth && targets.depth->clear) {
        // A depth clear does nothing while depth writes are off, and an earlier pipeline may have
        // left them off.
        gl.DepthMask(GL_TRUE);
        gl.ClearNamedFramebufferfv(framebuffer, GL_DEPTH, 0, &targets.clearDepth);
    }
}

// Closes the pass in a fixed order: resolve, then discard, then delete the framebuffer. Discarding
// first would lose the multisample contents before they were copied.
void endPass(Replay& replay, const PassTargets& targets) {
    const gl::Functions& gl = replay.gl;
    for (std::size_t i = 0; i < targets.colours.size(); ++i) {
        const Target& target = targets.colours[i];
        if (!target.resolve) {
            continue;
        }
        // Each resolve gets its own pair of framebuffers with the texture at attachment 0, which
        // new framebuffers read from and draw to by default. A target at index 2 therefore needs
        // no read or draw buffer selection.
        const GLuint source = makeFramebuffer(gl);
        const GLuint destination = makeFramebuffer(gl);
        attach(gl, source, GL_COLOR_ATTACHMENT0, *target.texture, target.textureTarget, target.level, target.layer);
        attach(gl, destination, GL_COLOR_ATTACHMENT0, *target.resolve, target.resolveTarget, target.resolveLevel,
               target.resolveLayer);
        // A blit is cut to the scissor rectangle, so one set during the pass would leave part of
        // the resolve target unwritten.
        gl.Disable(GL_SCISSOR_TEST);
        gl.ColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        {
            const gl::DriverAllocations driver;
            // Both rectangles are the same size, as OpenGL requires when resolving samples;
            // colourTarget has checked that the resolve level matches the pass.
            gl.BlitNamedFramebuffer(source, destination, 0, 0, targets.width, targets.height, 0, 0, targets.width,
                                    targets.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        deleteFramebuffer(gl, source);
        deleteFramebuffer(gl, destination);
    }
    std::vector<GLenum> discarded;
    for (std::size_t i = 0; i < targets.colours.size(); ++i) {
        if (targets.colours[i].discard) {
            discarded.push_back(GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i));
        }
    }
    if (targets.depth && targets.depth->discard) {
        discarded.push_back(GL_DEPTH_ATTACHMENT);
    }
    if (!discarded.empty()) {
        // Tells the driver that these contents may be dropped, which can spare it writing them
        // back to memory. Their values are undefined afterwards.
        gl.InvalidateNamedFramebufferData(replay.framebuffer, static_cast<GLsizei>(discarded.size()), discarded.data());
    }
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    deleteFramebuffer(gl, replay.framebuffer);
    // Leaves no trace of this pass in the replay state. With no pipeline set, prepareVertexBuffers
    // returns early until the next bind.
    replay.framebuffer = 0;
    replay.pipeline = nullptr;
}

// Halves the side once per level and stops at 1: 300 at level 2 is 75, 5 at level 1 is 2, and 1 at
// level 3 is 1 rather than 0.
Uint32 levelSide(Uint32 side, Uint32 level) { return std::max<Uint32>(side >> level, 1); }

// Checks a level and layer, both counted from 0, before they reach OpenGL. The text in what begins
// the error message, so colour and resolve targets share the check.
bool targetFits(const SDL_GPUTexture* texture, Uint32 level, Uint32 layer, const char* what) {
    if (level >= texture->info.num_levels) {
        return fail(std::string(what) + " level is past the texture's levels");
    }
    // A plain 2D texture has one layer whatever its layer count says, so only layer 0 is accepted
    // for it.
    const Uint32 layers = texture->info.type == SDL_GPU_TEXTURETYPE_2D ? 1 : texture->info.layer_count_or_depth;
    return layer < layers || fail(std::string(what) + " layer is past the texture's layers");
}

// The first target sets the pass's size and sample count, and later ones must agree with it. Sizes
// are those of the chosen level: level 1 of a 512x512 texture fits beside level 0 of a 256x256
// one.
bool sizeMatches(PassTargets& targets, const SDL_GPUTexture* texture, Uint32 level) {
    const auto width = static_cast<GLsizei>(levelSide(texture->info.width, level));
    const auto height = static_cast<GLsizei>(levelSide(texture->info.height, level));
    // No real target can have width 0 here, since levelSide gives at least 1.
    if (targets.width == 0) {
        targets.width = width;
        targets.height = height;
        targets.samples = texture->info.sample_count;
        return true;
    }
    if (targets.samples != texture->info.sample_count) {
        return fail("A pass's targets have one sample count");
    }
    return (targets.width == width && targets.height == height) || fail("A pass's targets have one size");
}

// Checks one colour target with its optional resolve, then appends it. Targets are added in call
// order, so the position in colours is also the attachment index. On failure the error is set and
// nothing is appended.
bool colourTarget(const SDL_GPUColorTargetInfo& info, PassTargets& targets) {
    const SDL_GPUTexture* texture = info.texture;
    if (texture == nullptr || (texture->info.usage & SDL_GPU_TEXTUREUSAGE_COLOR_TARGET) == 0) {
        return fail("A colour target is a texture made with colour-target usage");
    }
    if (!targetFits(texture, info.mip_level, info.layer_or_depth_plane, "A colour target's") ||
        !sizeMatches(targets, texture, info.mip_level)) {
        return false;
    }
    const bool resolves =
        info.store_op == SDL_GPU_STOREOP_RESOLVE || info.store_op == SDL_GPU_STOREOP_RESOLVE_AND_STORE;
    Target target{texture->object,
                  texture->target,
                  static_cast<GLint>(info.mip_level),
                  static_cast<GLint>(info.layer_or_depth_plane),
                  info.load_op == SDL_GPU_LOADOP_CLEAR,
                  info.store_op == SDL_GPU_STOREOP_DONT_CARE || info.store_op == SDL_GPU_STOREOP_RESOLVE,
                  info.clear_color,
                  nullptr,
                  0,
                  0,
                  0};
    if (resolves) {
        const SDL_GPUTexture* resolve = info.resolve_texture;
        // Resolving turns several samples into one, so the source must have more than one and the
        // destination exactly one. The colour-target usage is needed because endPass attaches the
        // destination to a framebuffer.
        if (texture->info.sample_count == SDL_GPU_SAMPLECOUNT_1 || resolve == nullptr ||
            resolve->info.sample_count != SDL_GPU_SAMPLECOUNT_1 || resolve->info.format != texture->info.format ||
            (resolve->info.usage & SDL_GPU_TEXTUREUSAGE_COLOR_TARGET) == 0) {
            return fail("A resolve goes from a multisample target into a one-sample colour target of its format");
        }
        // The comparison uses the size of the chosen resolve level: for a 256x256 pass, level 1 of
        // a 512x512 texture fits.
        if (!targetFits(resolve, info.resolve_mip_level, info.resolve_layer, "A resolve target's") ||
            levelSide(resolve->info.width, info.resolve_mip_level) != static_cast<Uint32>(targets.width) ||
            levelSide(resolve->info.height, info.resolve_mip_level) != static_cast<Uint32>(targets.height)) {
            return fail("A resolve target has the size of its multisample target");
        }
        target.resolve = resolve->object;
        target.resolveTarget = resolve->target;
        target.resolveLevel = static_cast<GLint>(info.resolve_mip_level);
        target.resolveLayer = static_cast<GLint>(info.resolve_layer);
    }
    targets.colours.push_back(std::move(target));
    return true;
}

// Runs after the colour targets, so the depth texture is held to their size and sample count. In a
// depth-only pass it is the first target and sets them itself.
bool depthTarget(const SDL_GPUDepthStencilTargetInfo& info, PassTargets& targets) {
    const SDL_GPUTexture* texture = info.texture;
    if (texture == nullptr || (texture->info.usage & SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET) == 0) {
        return fail("A depth target is a texture made with depth-target usage");
    }
    // Depth is attached at level 0 and layer 0, so the full size of the texture has to match.
    if (!sizeMatches(targets, texture, 0)) {
        return false;
    }
    targets.depth = Target{texture->object,
                           texture->target,
                           0,
                           0,
                           info.load_op == SDL_GPU_LOADOP_CLEAR,
                           info.store_op == SDL_GPU_STOREOP_DONT_CARE,
                           {},
                           nullptr,
                           0,
                           0,
                           0};
    targets.clearDepth = info.clear_depth;
    return true;
}

// Entries are noted while recording, not at replay, and only when tracing is on. The callers place
// this after their checks, so refused calls leave no entry.
void trace(const TraceEntry& entry) {
    if (gpu::tracing()) {
        gpu::recordTrace(entry);
    }
}

// Checks all the bindings first and records in a second loop, so a bad binding leaves the command
// buffer unchanged instead of half bound.
void bindSamplers(SDL_GPURenderPass* pass, SDL_GPUShaderStage stage, Uint32 first,
                  const SDL_GPUTextureSamplerBinding* bindings, Uint32 count) {
    if (!openPass(pass)) {
        return;
    }
    // Added in 64 bits: a first slot of 4294967295 with a count of 1 would wrap to 0 in 32 bits
    // and pass the test.
    if (bindings == nullptr || Uint64{first} + count > gpu::kSamplerSlots) {
        fail("Sampler slots run from 0 to 15");
        return;
    }
    for (Uint32 i = 0; i < count; ++i) {
        const SDL_GPUTexture* texture = bindings[i].texture;
        if (texture == nullptr || bindings[i].sampler == nullptr ||
            (texture->info.usage & SDL_GPU_TEXTUREUSAGE_SAMPLER) == 0) {
            fail("Sampler slot " + std::to_string(first + i) + " needs a texture with sampler usage and a sampler");
            return;
        }
    }
    for (Uint32 i = 0; i < count; ++i) {
        // Both stages share OpenGL's texture units, so each stage's slots start at its own base.
        const GLuint unit = gpu::samplerBase(stage) + first + i;
        record(pass->owner,
               [unit, texture = bindings[i].texture->object, sampler = bindings[i].sampler->sampler](Replay& replay) {
                   // The lambda shares ownership of the texture and sampler, so both still exist
                   // at replay even if their handles were released after this call.
                   replay.gl.BindTextureUnit(unit, texture->name);
                   replay.gl.BindSampler(unit, sampler->name);
               });
        trace({TraceEntry::Kind::Sampler, stage, first + i, bindings[i].texture, 0, 0, 0, 0, 0, false});
    }
}

// Works like bindSamplers: the whole range is checked before anything is recorded, and the stage's
// base keeps vertex and fragment slots apart.
void bindStorage(SDL_GPURenderPass* pass, SDL_GPUShaderStage stage, Uint32 first, SDL_GPUBuffer* const* buffers,
                 Uint32 count) {
    if (!openPass(pass)) {
        return;
    }
    if (buffers == nullptr || Uint64{first} + count > gpu::kStorageSlots) {
        fail("Storage buffer slots run from 0 to 7");
        return;
    }
    for (Uint32 i = 0; i < count; ++i) {
        if (buffers[i] == nullptr || (buffers[i]->info.usage & SDL_GPU_BUFFERUSAGE_GRAPHICS_STORAGE_READ) == 0) {
            fail("Storage slot " + std::to_string(first + i) + " needs a buffer with graphics storage usage");
            return;
        }
    }
    for (Uint32 i = 0; i < count; ++i) {
        const GLuint binding = gpu::storageBase(stage) + first + i;
        // The whole buffer is bound, with no offset or range.
        record(pass->owner, [binding, buffer = buffers[i]->object](Replay& replay) {
            replay.gl.BindBufferBase(GL_SHADER_STORAGE_BUFFER, binding, buffer->name);
        });
        trace({TraceEntry::Kind::Storage, stage, first + i, buffers[i], 0, count, 0, first, 0, false});
    }
}

// Appends the bytes to the command buffer's uniform block and records a bind of just that range.
// It takes the command buffer and not a pass, so it works outside a pass too. The caller's data is
// copied and may be reused at once.
void pushUniforms(SDL_GPUCommandBuffer* commands, SDL_GPUShaderStage stage, Uint32 slot, const void* data,
                  Uint32 length) {
    if (commands == nullptr || (data == nullptr && length > 0)) {
        fail("Invalid command buffer or uniform data");
        return;
    }
    if (slot >= gpu::kUniformSlots || length == 0) {
        fail("Uniform slots run from 0 to 3 and take at least one byte");
        return;
    }
    // Every push of a command buffer lands in one block that the GL thread uploads once.
    const auto alignment = static_cast<std::size_t>(commands->device->core->capabilities().uniformAlignment);
    // Rounds the end of the block up to the alignment OpenGL demands of uniform buffer offsets.
    // With 70 bytes used and an alignment of 256, (70 + 255) / 256 * 256 is 256; an empty block
    // gives 0.
    const std::size_t offset = (commands->uniforms.size() + alignment - 1) / alignment * alignment;
    // May move the block in memory, so commands keep offsets into it and not pointers.
    commands->uniforms.resize(offset + length);
    std::memcpy(commands->uniforms.data() + offset, data, length);
    // Sixteen bytes, so that the command keeps them inside itself instead of allocating: a frame pushes per draw.
    struct Range {
        Uint32 binding;
        Uint32 length;
        Uint64 offset;
    };
    static_assert(sizeof(Range) == 16);
    const Range range{gpu::uniformBase(stage) + slot, length, offset};
    record(commands, [range](Replay& replay) {
        replay.gl.BindBufferRange(GL_UNIFORM_BUFFER, range.binding, replay.uniformBuffer,
                                  static_cast<GLintptr>(range.offset), static_cast<GLsizeiptr>(range.length));
    });
    // Tested before the entry is built, because the entry copies the pushed bytes.
    if (gpu::tracing()) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        gpu::recordTrace(
            {TraceEntry::Kind::Push, stage, slot, nullptr, length, 0, 0, 0, 0, false, {bytes, bytes + length}});
    }
}

// Vertex buffers are bound to the pipeline's vertex array with its strides just before a draw.
void prepareVertexBuffers(Replay& replay) {
    // Consecutive draws with unchanged bindings skip the work. Binding a pipeline, a vertex buffer
    // or an index buffer sets the flag again.
    if (!replay.vertexBuffersChanged || replay.pipeline == nullptr) {
        return;
    }
    const GLuint array = replay.pipeline->vertexArray->name;
    for (GLuint slot = 0; slot < gpu::kVertexBufferSlots; ++slot) {
        const Replay::VertexBinding& binding = replay.vertexBuffers[slot];
        // A slot is attached only if it has a buffer and the pipeline gave it a stride. Buffers
        // bound for another pipeline's slots are passed over and stay available for it.
        if (binding.buffer != 0 && replay.pipeline->strides[slot] != 0) {
            replay.gl.VertexArrayVertexBuffer(array, slot, binding.buffer, binding.offset,
                                              static_cast<GLsizei>(replay.pipeline->strides[slot]));
        }
    }
    // The index buffer binding is part of the vertex array too, so it has to follow each pipeline
    // change; this is why SDL_BindGPUIndexBuffer also sets the flag.
    replay.gl.VertexArrayElementBuffer(array, replay.indexBuffer);
    replay.vertexBuffersChanged = false;
}

} // namespace

namespace gpu {

// Plain 2D textures are attached by level alone. Others need the layer call, as attaching them
// without a layer would attach all layers at once.
void attach(const gl::Functions& gl, GLuint framebuffer, GLenum attachment, const GlName& texture, GLenum textureTarget,
            GLint level, GLint layer) {
    if (textureTarget == GL_TEXTURE_2D || textureTarget == GL_TEXTURE_2D_MULTISAMPLE) {
        gl.NamedFramebufferTexture(framebuffer, attachment, texture.name, level);
    } else {
        gl.NamedFramebufferTextureLayer(framebuffer, attachment, texture.name, level, layer);
    }
}

// CreateFramebuffers makes a complete object without binding it, so the named calls can use it at
// once and the current binding is left alone. Pair it with deleteFramebuffer to keep the object
// count balanced.
GLuint makeFramebuffer(const gl::Functions& gl) {
    GLuint framebuffer = 0;
    gl.CreateFramebuffers(1, &framebuffer);
    countGlObject(GlObject::Framebuffer, 1);
    return framebuffer;
}

void deleteFramebuffer(const gl::Functions& gl, GLuint framebuffer) {
    gl.DeleteFramebuffers(1, &framebuffer);
    countGlObject(GlObject::Framebuffer, -1);
}

} // namespace gpu

// Checks the targets while recording and queues beginPass. The returned pass lives inside the
// command buffer, so the caller does not free it. On failure it returns null and no pass is
// opened.
SDL_GPURenderPass* SDL_BeginGPURenderPass(SDL_GPUCommandBuffer* command_buffer,
                                          const SDL_GPUColorTargetInfo* color_target_infos, Uint32 num_color_targets,
                                          const SDL_GPUDepthStencilTargetInfo* depth_stencil_target_info) {
    if (command_buffer == nullptr) {
        SDL_SetError("Invalid command buffer");
        return nullptr;
    }
    // Render and copy passes exclude each other, and neither nests.
    if (command_buffer->inCopyPass || command_buffer->inRenderPass) {
        SDL_SetError("A pass is already open on this command buffer");
        return nullptr;
    }
    if (gpu::failureInjected(gpu_test::Call::RenderPass)) {
        return nullptr;
    }
    if (num_color_targets > gpu::kColourTargets || (num_color_targets > 0 && color_target_infos == nullptr) ||
        (num_color_targets == 0 && depth_stencil_target_info == nullptr)) {
        SDL_SetError("A render pass has 1 to 4 colour targets, or a depth target");
        return nullptr;
    }
    // On the heap and shared, because the begin and end commands both read it long after this
    // function has returned.
    auto targets = std::make_shared<PassTargets>();
    for (Uint32 i = 0; i < num_color_targets; ++i) {
        if (!colourTarget(color_target_infos[i], *targets)) {
            return nullptr;
        }
    }
    if (depth_stencil_target_info != nullptr && !depthTarget(*depth_stencil_target_info, *targets)) {
        return nullptr;
    }
    record(command_buffer, [targets](Replay& replay) { beginPass(replay, *targets); });
    // Lets SDL_BindGPUGraphicsPipeline refuse a pipeline with another sample count without looking
    // at the targets.
    command_buffer->passSamples = targets->samples;
    command_buffer->inRenderPass = true;
    // Pipeline and index buffer do not carry over from an earlier pass: draws fail until a
    // pipeline is bound, and an indexBytes of 0 marks a missing index buffer.
    command_buffer->pipeline = nullptr;
    command_buffer->indexBytes = 0;
    command_buffer->renderPass.targets = targets;
    return &command_buffer->renderPass;
}

void SDL_EndGPURenderPass(SDL_GPURenderPass* render_pass) {
    if (!openPass(render_pass)) {
        return;
    }
    SDL_GPUCommandBuffer* commands = render_pass->owner;
    // The end command takes its own reference to the targets, so dropping the pass's reference
    // just below does not free them.
    record(commands, [targets = std::static_pointer_cast<PassTargets>(render_pass->targets)](Replay& replay) {
        endPass(replay, *targets);
    });
    render_pass->targets.reset();
    // From here openPass refuses the pass pointer, and the command buffer can open another pass.
    commands->inRenderPass = false;
    commands->pipeline = nullptr;
}

// The sample count is compared here, while recording, so a mismatch is reported to the caller
// instead of surfacing at a draw on the GL thread.
void SDL_BindGPUGraphicsPipeline(SDL_GPURenderPass* render_pass, SDL_GPUGraphicsPipeline* graphics_pipeline) {
    if (!openPass(render_pass)) {
        return;
    }
    if (graphics_pipeline == nullptr) {
        fail("Invalid pipeline");
        return;
    }
    const SDL_GPUSampleCount samples = graphics_pipeline->state->samples;
    if (samples != render_pass->owner->passSamples) {
        // SDL's enumerators are powers of two, so a shift turns them into counts:
        // SDL_GPU_SAMPLECOUNT_4 has the value 2, and 1 << 2 is 4.
        fail("The pipeline draws with " + std::to_string(1 << samples) + " samples and the pass's targets have " +
             std::to_string(1 << render_pass->owner->passSamples));
        return;
    }
    // The draw functions only test this for null. Replay uses the shared state captured below, so
    // the handle may be released before the commands run.
    render_pass->owner->pipeline = graphics_pipeline;
    record(render_pass->owner,
           [state = graphics_pipeline->state](Replay& replay) { gpu::applyPipeline(replay, *state); });
    trace({TraceEntry::Kind::Pipeline, SDL_GPU_SHADERSTAGE_VERTEX, 0, graphics_pipeline, 0, 0, 0, 0, 0, false});
}

void SDL_SetGPUViewport(SDL_GPURenderPass* render_pass, const SDL_GPUViewport* viewport) {
    if (!openPass(render_pass) || viewport == nullptr) {
        return;
    }
    // The viewport is copied into the command. Position and size lose their fractions in the cast,
    // so 10.75 becomes 10, while the depth range stays in floats.
    record(render_pass->owner, [v = *viewport](Replay& replay) {
        replay.gl.Viewport(static_cast<GLint>(v.x), static_cast<GLint>(v.y), static_cast<GLsizei>(v.w),
                           static_cast<GLsizei>(v.h));
        replay.gl.DepthRangef(v.min_depth, v.max_depth);
    });
}

void SDL_SetGPUScissor(SDL_GPURenderPass* render_pass, const SDL_Rect* scissor) {
    if (!openPass(render_pass) || scissor == nullptr) {
        return;
    }
    record(render_pass->owner, [r = *scissor](Replay& replay) {
        // The test stays on for the rest of the pass; the next beginPass turns it off.
        replay.gl.Enable(GL_SCISSOR_TEST);
        replay.gl.Scissor(r.x, r.y, r.w, r.h);
    });
}

// Replay only notes the buffer and offset per slot; prepareVertexBuffers attaches them at the next
// draw. The stride comes from the pipeline, so buffers may be bound before or after it.
void SDL_BindGPUVertexBuffers(SDL_GPURenderPass* render_pass, Uint32 first_slot, const SDL_GPUBufferBinding* bindings,
                              Uint32 num_bindings) {
    if (!openPass(render_pass)) {
        return;
    }
    if (bindings == nullptr || Uint64{first_slot} + num_bindings > gpu::kVertexBufferSlots) {
        fail("Vertex buffer slots run from 0 to 15");
        return;
    }
    for (Uint32 i = 0; i < num_bindings; ++i) {
        const SDL_GPUBuffer* buffer = bindings[i].buffer;
        // An offset equal to the size is refused as well, since nothing would be left to read.
        if (buffer == nullptr || bindings[i].offset >= buffer->info.size) {
            fail("Vertex buffer slot " + std::to_string(first_slot + i) + " is bound past its buffer's end");
            return;
        }
    }
    for (Uint32 i = 0; i < num_bindings; ++i) {
        record(render_pass->owner, [slot = first_slot + i, buffer = bindings[i].buffer->object,
                                    offset = bindings[i].offset](Replay& replay) {
            replay.vertexBuffers[slot] = {buffer->name, static_cast<GLintptr>(offset)};
            replay.vertexBuffersChanged = true;
        });
    }
}

void SDL_BindGPUIndexBuffer(SDL_GPURenderPass* render_pass, const SDL_GPUBufferBinding* binding,
                            SDL_GPUIndexElementSize index_element_size) {
    if (!openPass(render_pass)) {
        return;
    }
    if (binding == nullptr || binding->buffer == nullptr || binding->offset >= binding->buffer->info.size) {
        fail("The index buffer is bound past its end");
        return;
    }
    const bool wide = index_element_size == SDL_GPU_INDEXELEMENTSIZE_32BIT;
    SDL_GPUCommandBuffer* commands = render_pass->owner;
    // Kept on the recording side for the range check in SDL_DrawGPUIndexedPrimitives, while the
    // command below sets the matching replay state.
    commands->indexBufferSize = binding->buffer->info.size;
    commands->indexOffset = binding->offset;
    commands->indexBytes = wide ? 4 : 2;
    record(commands, [buffer = binding->buffer->object, offset = binding->offset, wide](Replay& replay) {
        replay.indexBuffer = buffer->name;
        replay.indexOffset = static_cast<GLintptr>(offset);
        replay.indexType = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        replay.vertexBuffersChanged = true;
    });
}

void SDL_BindGPUVertexSamplers(SDL_GPURenderPass* render_pass, Uint32 first_slot,
                               const SDL_GPUTextureSamplerBinding* texture_sampler_bindings, Uint32 num_bindings) {
    bindSamplers(render_pass, SDL_GPU_SHADERSTAGE_VERTEX, first_slot, texture_sampler_bindings, num_bindings);
}

void SDL_BindGPUFragmentSamplers(SDL_GPURenderPass* render_pass, Uint32 first_slot,
                                 const SDL_GPUTextureSamplerBinding* texture_sampler_bindings, Uint32 num_bindings) {
    bindSamplers(render_pass, SDL_GPU_SHADERSTAGE_FRAGMENT, first_slot, texture_sampler_bindings, num_bindings);
}

void SDL_BindGPUVertexStorageBuffers(SDL_GPURenderPass* render_pass, Uint32 first_slot,
                                     SDL_GPUBuffer* const* storage_buffers, Uint32 num_bindings) {
    bindStorage(render_pass, SDL_GPU_SHADERSTAGE_VERTEX, first_slot, storage_buffers, num_bindings);
}

void SDL_BindGPUFragmentStorageBuffers(SDL_GPURenderPass* render_pass, Uint32 first_slot,
                                       SDL_GPUBuffer* const* storage_buffers, Uint32 num_bindings) {
    bindStorage(render_pass, SDL_GPU_SHADERSTAGE_FRAGMENT, first_slot, storage_buffers, num_bindings);
}

void SDL_PushGPUVertexUniformData(SDL_GPUCommandBuffer* command_buffer, Uint32 slot_index, const void* data,
                                  Uint32 length) {
    pushUniforms(command_buffer, SDL_GPU_SHADERSTAGE_VERTEX, slot_index, data, length);
}

void SDL_PushGPUFragmentUniformData(SDL_GPUCommandBuffer* command_buffer, Uint32 slot_index, const void* data,
                                    Uint32 length) {
    pushUniforms(command_buffer, SDL_GPU_SHADERSTAGE_FRAGMENT, slot_index, data, length);
}

// Vertex ranges are not compared with the buffers here; the checks are for an open pass and a
// bound pipeline. The arguments are captured by value and used at replay.
void SDL_DrawGPUPrimitives(SDL_GPURenderPass* render_pass, Uint32 num_vertices, Uint32 num_instances,
                           Uint32 first_vertex, Uint32 first_instance) {
    if (!openPass(render_pass)) {
        return;
    }
    if (render_pass->owner->pipeline == nullptr) {
        fail("A draw needs a bound pipeline");
        return;
    }
    record(render_pass->owner, [=](Replay& replay) {
        // Must come before the draw call, since bindings made since the last draw are only noted
        // until now.
        prepareVertexBuffers(replay);
        const gl::DriverAllocations driver;
        // The plain call where it says the same: GL checks it on a shorter path.
        if (num_instances == 1 && first_instance == 0) {
            replay.gl.DrawArrays(replay.pipeline->primitive, static_cast<GLint>(first_vertex),
                                 static_cast<GLsizei>(num_vertices));
        } else {
            replay.gl.DrawArraysInstancedBaseInstance(replay.pipeline->primitive, static_cast<GLint>(first_vertex),
                                                      static_cast<GLsizei>(num_vertices),
                                                      static_cast<GLsizei>(num_instances), first_instance);
        }
    });
    trace({TraceEntry::Kind::Draw, SDL_GPU_SHADERSTAGE_VERTEX, 0, nullptr, 0, num_vertices, num_instances, first_vertex,
           0, false});
}

void SDL_DrawGPUIndexedPrimitives(SDL_GPURenderPass* render_pass, Uint32 num_indices, Uint32 num_instances,
                                  Uint32 first_index, Sint32 vertex_offset, Uint32 first_instance) {
    if (!openPass(render_pass)) {
        return;
    }
    const SDL_GPUCommandBuffer* commands = render_pass->owner;
    if (commands->pipeline == nullptr || commands->indexBytes == 0) {
        fail("An indexed draw needs a bound pipeline and index buffer");
        return;
    }
    // First byte after the last index read, in 64 bits so that large counts cannot wrap. With
    // offset 64, first index 6, 12 indices and 2-byte indices it is 64 + 18 * 2 = 100, which a
    // 100-byte buffer still satisfies.
    const Uint64 end = Uint64{commands->indexOffset} + (Uint64{first_index} + num_indices) * commands->indexBytes;
    if (end > commands->indexBufferSize) {
        fail("The draw reads indices up to byte " + std::to_string(end) + " of a " +
             std::to_string(commands->indexBufferSize) + "-byte index buffer");
        return;
    }
    // Copied into a local so that the lambda captures the value. Reading it through commands would
    // capture the pointer and see whatever index size a later bind had set by replay time.
    const Uint32 indexBytes = commands->indexBytes;
    record(render_pass->owner, [=](Replay& replay) {
        prepareVertexBuffers(replay);
        // With an index buffer bound, OpenGL takes the pointer argument as a byte offset into it.
        // Offset 64 and first index 6 with 2-byte indices give 64 + 6 * 2 = 76.
        const auto start = static_cast<std::uintptr_t>(replay.indexOffset) + std::uintptr_t{first_index} * indexBytes;
        const gl::DriverAllocations driver;
        if (num_instances == 1 && first_instance == 0) {
            replay.gl.DrawElementsBaseVertex(replay.pipeline->primitive, static_cast<GLsizei>(num_indices),
                                             replay.indexType, reinterpret_cast<const void*>(start), vertex_offset);
        } else {
            replay.gl.DrawElementsInstancedBaseVertexBaseInstance(
                replay.pipeline->primitive, static_cast<GLsizei>(num_indices), replay.indexType,
                reinterpret_cast<const void*>(start), static_cast<GLsizei>(num_instances), vertex_offset,
                first_instance);
        }
    });
    trace({TraceEntry::Kind::Draw, SDL_GPU_SHADERSTAGE_VERTEX, 0, nullptr, 0, num_indices, num_instances, first_index,
           vertex_offset, true});
}

} // namespace wrn::sdl3
