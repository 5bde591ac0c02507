// Graphics pipelines (a linked program, a vertex array of the pipeline's layout and its fixed state) and samplers.

#include "gpu_internal.h"

#include <string>

namespace wrn::sdl3 {

namespace {

using gpu_test::Call;
using gpu_test::GlObject;
using gpu_test::Handle;

// How one SDL vertex element format is described to OpenGL. checkPipeline fills one only to learn
// whether the format is supported; makeVertexArray passes the values on to the vertex array.
// UBYTE4_NORM, for example, becomes size 4, GL_UNSIGNED_BYTE, integer false and normalised true.
struct AttributeFormat {
    GLint size;
    GLenum type;
    // True sends the attribute through VertexArrayAttribIFormat, so the shader must declare an int
    // or uint input. False sends it through VertexArrayAttribFormat, which delivers floats.
    bool integer;
    // Read only when integer is false. It scales the type's range to 0..1 or -1..1, so an unsigned
    // byte of 255 arrives as 1.0 instead of 255.0.
    bool normalised;
};

// Fills out and returns true for a listed format. Any other value leaves out as it was and returns
// false, which checkPipeline turns into an error. Both callers share this table, so a format added
// here is accepted and laid out alike.
bool attributeFormat(SDL_GPUVertexElementFormat format, AttributeFormat& out) {
    switch (format) {
    case SDL_GPU_VERTEXELEMENTFORMAT_INT:
        out = {1, GL_INT, true, false};
        return true;
    case SDL_GPU_VERTEXELEMENTFORMAT_INT2:
        out = {2, GL_INT, true, false};
        return true;
    case SDL_GPU_VERTEXELEMENTFORMAT_INT3:
        out = {3, GL_INT, true, false};
        return true;
    case SDL_GPU_VERTEXELEMENTFORMAT_INT4:
        out = {4, GL_INT, true, false};
        return true;
    case SDL_GPU_VERTEXELEMENTFORMAT_UINT:
        out = {1, GL_UNSIGNED_INT, true, false};
        return true;
    case SDL_GPU_VERTEXELEMENTFORMAT_UINT2:
        out = {2, GL_UNSIGNED_INT, true, false};
        return true;
    case SDL_GPU_VERTEXELEMENTFORMAT_UINT3:
        out = {3, GL_UNSIGNED_INT, true, false};
        return true;
    case SDL_GPU_VERTEXELEMENTFORMAT_UINT4:
        out = {4, GL_UNSIGNED_INT, true, false};
        return true;
    case SDL_GPU_VERTEXELEMENTFORMAT_FLOAT:
        out = {1, GL_FLOAT, false, false};
        return true;
    case SDL_GPU_VERTEXELEMENTFORMAT_FLOAT2:
        out = {2, GL_FLOAT, false, false};
        return true;
    case SDL_GPU_VERTEXELEMENTFORMAT_FLOAT3:
        out = {3, GL_FLOAT, false, false};
        return true;
    case SDL_GPU_VERTEXELEMENTFORMAT_FLOAT4:
        out = {4, GL_FLOAT, false, false};
        return true;
    // Byte formats without the _NORM suffix stay integers: a 255 in a UBYTE4 reaches the shader as
    // 255, through a uvec4 input.
    case SDL_GPU_VERTEXELEMENTFORMAT_BYTE2:
        out = {2, GL_BYTE, true, false};
        return true;
    case SDL_GPU_VERTEXELEMENTFORMAT_BYTE4:
        out = {4, GL_BYTE, true, false};
        return true;
    case SDL_GPU_VERTEXELEMENTFORMAT_UBYTE2:
        out = {2, GL_UNSIGNED_BYTE, true, false};
        return true;
    case SDL_GPU_VERTEXELEMENTFORMAT_UBYTE4:
        out = {4, GL_UNSIGNED_BYTE, true, false};
        return true;
    case SDL_GPU_VERTEXELEMENTFORMAT_BYTE2_NORM:
        out = {2, GL_BYTE, false, true};
        return true;
    case SDL_GPU_VERTEXELEMENTFORMAT_BYTE4_NORM:
        out = {4, GL_BYTE, false, true};
        return true;
    case SDL_GPU_VERTEXELEMENTFORMAT_UBYTE2_NORM:
        out = {2, GL_UNSIGNED_BYTE, false, true};
        return true;
    case SDL_GPU_VERTEXELEMENTFORMAT_UBYTE4_NORM:
        out = {4, GL_UNSIGNED_BYTE, false, true};
        return true;
    default:
        return false;
    }
}

// Serves the depth test of pipelines and the compare mode of samplers. ALWAYS has no case of its
// own: it and unlisted values fall to GL_ALWAYS, which rejects nothing.
GLenum compareFunction(SDL_GPUCompareOp op) {
    switch (op) {
    case SDL_GPU_COMPAREOP_NEVER:
        return GL_NEVER;
    case SDL_GPU_COMPAREOP_LESS:
        return GL_LESS;
    case SDL_GPU_COMPAREOP_EQUAL:
        return GL_EQUAL;
    case SDL_GPU_COMPAREOP_LESS_OR_EQUAL:
        return GL_LEQUAL;
    case SDL_GPU_COMPAREOP_GREATER:
        return GL_GREATER;
    case SDL_GPU_COMPAREOP_NOT_EQUAL:
        return GL_NOTEQUAL;
    case SDL_GPU_COMPAREOP_GREATER_OR_EQUAL:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

// TRIANGLELIST comes out of the default, together with unlisted values. The result is stored in
// the pipeline when it is created, and the draw commands read it from there at replay.
GLenum primitiveMode(SDL_GPUPrimitiveType type) {
    switch (type) {
    case SDL_GPU_PRIMITIVETYPE_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    case SDL_GPU_PRIMITIVETYPE_LINELIST:
        return GL_LINES;
    case SDL_GPU_PRIMITIVETYPE_LINESTRIP:
        return GL_LINE_STRIP;
    case SDL_GPU_PRIMITIVETYPE_POINTLIST:
        return GL_POINTS;
    default:
        return GL_TRIANGLES;
    }
}

// The pipeline keeps its blend state in SDL's terms, so applyPipeline calls this at replay, for
// targets that have blending on. ONE and unlisted values give GL_ONE.
GLenum blendFactor(SDL_GPUBlendFactor factor) {
    switch (factor) {
    case SDL_GPU_BLENDFACTOR_ZERO:
        return GL_ZERO;
    case SDL_GPU_BLENDFACTOR_SRC_COLOR:
        return GL_SRC_COLOR;
    case SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_COLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case SDL_GPU_BLENDFACTOR_DST_COLOR:
        return GL_DST_COLOR;
    case SDL_GPU_BLENDFACTOR_ONE_MINUS_DST_COLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case SDL_GPU_BLENDFACTOR_SRC_ALPHA:
        return GL_SRC_ALPHA;
    case SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case SDL_GPU_BLENDFACTOR_DST_ALPHA:
        return GL_DST_ALPHA;
    case SDL_GPU_BLENDFACTOR_ONE_MINUS_DST_ALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case SDL_GPU_BLENDFACTOR_CONSTANT_COLOR:
        return GL_CONSTANT_COLOR;
    case SDL_GPU_BLENDFACTOR_ONE_MINUS_CONSTANT_COLOR:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    case SDL_GPU_BLENDFACTOR_SRC_ALPHA_SATURATE:
        return GL_SRC_ALPHA_SATURATE;
    default:
        return GL_ONE;
    }
}

// ADD and unlisted values give GL_FUNC_ADD. Under GL_MIN and GL_MAX OpenGL ignores the blend
// factors, so the ones applyPipeline sets beside them have no effect.
GLenum blendEquation(SDL_GPUBlendOp op) {
    switch (op) {
    case SDL_GPU_BLENDOP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case SDL_GPU_BLENDOP_REVERSE_SUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case SDL_GPU_BLENDOP_MIN:
        return GL_MIN;
    case SDL_GPU_BLENDOP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

// Must run on the GL thread and before the program is deleted, as the log goes with the program.
std::string programLog(const gl::Functions& gl, GLuint program) {
    GLint length = 0;
    gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing null, and is 0 when there is no log. At least one
    // byte is kept so that the buffer is a valid empty string even then.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    gl.GetProgramInfoLog(program, length, nullptr, log.data());
    // Cuts the string at the first null: a 12-character log reports length 13, fills 13 bytes and
    // is trimmed back to 12. An empty log ends as an empty string.
    log.resize(std::char_traits<char>::length(log.c_str()));
    return log;
}

// Checks the description before any GL work and sets the SDL error on the first problem.
// fixedState and makeVertexArray rely on it: they index arrays by target and slot and use
// attribute formats without checking again.
bool checkPipeline(const SDL_GPUGraphicsPipelineCreateInfo& info) {
    if (info.vertex_shader == nullptr || info.fragment_shader == nullptr ||
        info.vertex_shader->stage != SDL_GPU_SHADERSTAGE_VERTEX ||
        info.fragment_shader->stage != SDL_GPU_SHADERSTAGE_FRAGMENT) {
        return SDL_SetError("A pipeline takes a vertex shader and a fragment shader");
    }
    // fixedState copies one blend state per colour target into an array, so the count has to fit.
    // Zero targets are allowed, with no descriptions, for a depth-only pipeline.
    if (info.target_info.num_color_targets > gpu::kColourTargets ||
        (info.target_info.num_color_targets > 0 && info.target_info.color_target_descriptions == nullptr)) {
        return SDL_SetError("A pipeline has at most 4 colour targets");
    }
    const SDL_GPUVertexInputState& input = info.vertex_input_state;
    for (Uint32 i = 0; i < input.num_vertex_buffers; ++i) {
        // The slot is later used as an index into the pipeline's strides, so a value past the end
        // must stop here.
        if (input.vertex_buffer_descriptions[i].slot >= gpu::kVertexBufferSlots) {
            return SDL_SetError("A vertex buffer slot is past slot 15");
        }
    }
    for (Uint32 i = 0; i < input.num_vertex_attributes; ++i) {
        AttributeFormat format{};
        // The format is looked up only for the yes or no; makeVertexArray looks it up again for
        // its values. Locations stop at 15 because OpenGL guarantees 16 vertex attributes and no
        // more.
        if (!attributeFormat(input.vertex_attributes[i].format, format) ||
            input.vertex_attributes[i].buffer_slot >= gpu::kVertexBufferSlots ||
            input.vertex_attributes[i].location >= 16) {
            return SDL_SetError(("Vertex attribute " + std::to_string(i) +
                                 " has no format, slot or location the "
                                 "OpenGL driver offers")
                                    .c_str());
        }
    }
    return true;
}

// Copies what replay needs out of the caller's description, so that createinfo need not outlive
// the create call. The program and vertex array are not set here; the create function adds them
// once the GL thread has made them. Expects a description that passed checkPipeline.
gpu::Pipeline fixedState(const SDL_GPUGraphicsPipelineCreateInfo& info) {
    gpu::Pipeline state{};
    const SDL_GPURasterizerState& raster = info.rasterizer_state;
    state.primitive = primitiveMode(info.primitive_type);
    state.polygonMode = raster.fill_mode == SDL_GPU_FILLMODE_LINE ? GL_LINE : GL_FILL;
    // With culling off, cullFace still gets GL_BACK, but applyPipeline does not read it then.
    state.cull = raster.cull_mode != SDL_GPU_CULLMODE_NONE;
    state.cullFace = raster.cull_mode == SDL_GPU_CULLMODE_FRONT ? GL_FRONT : GL_BACK;
    state.frontFace = raster.front_face == SDL_GPU_FRONTFACE_CLOCKWISE ? GL_CW : GL_CCW;
    state.depthBias = raster.enable_depth_bias;
    state.biasConstant = raster.depth_bias_constant_factor;
    state.biasSlope = raster.depth_bias_slope_factor;
    // The sense is reversed: SDL says whether to clip at the near and far planes, while OpenGL's
    // depth clamp turns that clipping off.
    state.depthClamp = !raster.enable_depth_clip;
    const SDL_GPUDepthStencilState& depth = info.depth_stencil_state;
    // Without a depth target both test and write are forced off, whatever the depth state asks
    // for.
    state.depthTest = info.target_info.has_depth_stencil_target && depth.enable_depth_test;
    state.depthWrite = info.target_info.has_depth_stencil_target && depth.enable_depth_write;
    state.depthFunc = compareFunction(depth.compare_op);
    state.colourTargets = info.target_info.num_color_targets;
    // Kept as SDL's enumerator, not as a number of samples. SDL_BindGPUGraphicsPipeline compares
    // it with the sample count of the open pass.
    state.samples = info.multisample_state.sample_count;
    for (Uint32 i = 0; i < state.colourTargets; ++i) {
        state.blend[i] = info.target_info.color_target_descriptions[i].blend_state;
    }
    for (Uint32 i = 0; i < info.vertex_input_state.num_vertex_buffers; ++i) {
        const SDL_GPUVertexBufferDescription& buffer = info.vertex_input_state.vertex_buffer_descriptions[i];
        // Indexed by slot, not by position in the description: a lone buffer at slot 3 with pitch
        // 20 sets strides[3] to 20. Slots not described stay 0, which prepareVertexBuffers takes
        // as unused.
        state.strides[buffer.slot] = buffer.pitch;
    }
    // Index 0 is the vertex stage and index 1 the fragment stage in the three per-stage arrays
    // below.
    const SDL_GPUShader* shaders[2] = {info.vertex_shader, info.fragment_shader};
    for (int stage = 0; stage < 2; ++stage) {
        state.samplers[stage] = shaders[stage]->samplers;
        state.uniformBuffers[stage] = shaders[stage]->uniformBuffers;
        state.storageBuffers[stage] = shaders[stage]->storageBuffers;
    }
    return state;
}

// Records only the layout: attribute formats, their slots and the stepping of each slot. Buffers
// and strides are attached later by prepareVertexBuffers, so one vertex array serves whatever
// buffers are bound at a draw.
void makeVertexArray(const gl::Functions& gl, GLuint array, const SDL_GPUVertexInputState& input) {
    for (Uint32 i = 0; i < input.num_vertex_attributes; ++i) {
        const SDL_GPUVertexAttribute& attribute = input.vertex_attributes[i];
        AttributeFormat format{};
        // The result can be ignored because checkPipeline has already refused formats that are not
        // in the table.
        attributeFormat(attribute.format, format);
        gl.EnableVertexArrayAttrib(array, attribute.location);
        if (format.integer) {
            // The integer call takes no normalise flag, and its offset, like that of the float
            // call, is relative to the start of the element in the buffer.
            gl.VertexArrayAttribIFormat(array, attribute.location, format.size, format.type, attribute.offset);
        } else {
            gl.VertexArrayAttribFormat(array, attribute.location, format.size, format.type,
                                       format.normalised ? GL_TRUE : GL_FALSE, attribute.offset);
        }
        gl.VertexArrayAttribBinding(array, attribute.location, attribute.buffer_slot);
    }
    for (Uint32 i = 0; i < input.num_vertex_buffers; ++i) {
        const SDL_GPUVertexBufferDescription& buffer = input.vertex_buffer_descriptions[i];
        const bool perInstance = buffer.input_rate == SDL_GPU_VERTEXINPUTRATE_INSTANCE;
        // A divisor of 0 means per-vertex stepping in OpenGL, so a per-instance buffer with a step
        // rate of 0 is raised to 1; otherwise it would advance with each vertex. A rate of 2 stays
        // 2.
        gl.VertexArrayBindingDivisor(array, buffer.slot, perInstance ? std::max(buffer.instance_step_rate, 1u) : 0);
    }
}

} // namespace

namespace gpu {

// Runs on replay and sets the pipeline's whole fixed state, including the parts that are off,
// since OpenGL keeps whatever the previous pipeline left behind. The draws that follow read the
// primitive, vertex array and strides through replay.pipeline.
void applyPipeline(Replay& replay, const Pipeline& pipeline) {
    const gl::Functions& gl = replay.gl;
    gl.UseProgram(pipeline.program->name);
    gl.BindVertexArray(pipeline.vertexArray->name);
    gl.PolygonMode(GL_FRONT_AND_BACK, pipeline.polygonMode);
    if (pipeline.cull) {
        gl.Enable(GL_CULL_FACE);
        gl.CullFace(pipeline.cullFace);
    } else {
        gl.Disable(GL_CULL_FACE);
    }
    gl.FrontFace(pipeline.frontFace);
    // OpenGL has a separate offset switch per polygon mode, so the one matching the fill mode must
    // be used. Both are turned off first, or a line pipeline's switch would remain on under a
    // later fill pipeline.
    const GLenum offsetMode = pipeline.polygonMode == GL_LINE ? GL_POLYGON_OFFSET_LINE : GL_POLYGON_OFFSET_FILL;
    gl.Disable(GL_POLYGON_OFFSET_LINE);
    gl.Disable(GL_POLYGON_OFFSET_FILL);
    if (pipeline.depthBias) {
        gl.Enable(offsetMode);
        // OpenGL takes the slope factor first and the constant second.
        gl.PolygonOffset(pipeline.biasSlope, pipeline.biasConstant);
    }
    (pipeline.depthClamp ? gl.Enable : gl.Disable)(GL_DEPTH_CLAMP);
    (pipeline.depthTest || pipeline.depthWrite ? gl.Enable : gl.Disable)(GL_DEPTH_TEST);
    // OpenGL writes depth only while the depth test is enabled. A pipeline that writes without
    // testing therefore has the test on with GL_ALWAYS, so that each fragment passes and its depth
    // is stored.
    gl.DepthFunc(pipeline.depthTest ? pipeline.depthFunc : GL_ALWAYS);
    gl.DepthMask(pipeline.depthWrite ? GL_TRUE : GL_FALSE);
    for (Uint32 i = 0; i < pipeline.colourTargets; ++i) {
        const SDL_GPUColorTargetBlendState& blend = pipeline.blend[i];
        if (blend.enable_blend) {
            gl.Enablei(GL_BLEND, i);
            gl.BlendFuncSeparatei(i, blendFactor(blend.src_color_blendfactor), blendFactor(blend.dst_color_blendfactor),
                                  blendFactor(blend.src_alpha_blendfactor), blendFactor(blend.dst_alpha_blendfactor));
            gl.BlendEquationSeparatei(i, blendEquation(blend.color_blend_op), blendEquation(blend.alpha_blend_op));
        } else {
            gl.Disablei(GL_BLEND, i);
        }
        // Without the enable flag all four channels are written, whatever the mask holds. With it,
        // a mask of R and B writes these two and leaves green and alpha alone.
        const SDL_GPUColorComponentFlags mask = blend.enable_color_write_mask ? blend.color_write_mask : 0xF;
        gl.ColorMaski(i, mask & SDL_GPU_COLORCOMPONENT_R, mask & SDL_GPU_COLORCOMPONENT_G,
                      mask & SDL_GPU_COLORCOMPONENT_B, mask & SDL_GPU_COLORCOMPONENT_A);
    }
    // A plain pointer, so the pipeline state must outlive the draws that use it. The bind command
    // holds a shared reference to it, and endPass clears the pointer.
    replay.pipeline = &pipeline;
    // Buffer bindings belong to the vertex array, and a different one may just have been bound, so
    // the next draw has to attach the buffers again.
    replay.vertexBuffersChanged = true;
}

} // namespace gpu

// Validates, copies the fixed state, then links and lays out on the GL thread before wrapping the
// results in a handle. Returns null with the error set when the description is refused or the
// shaders do not link.
SDL_GPUGraphicsPipeline* SDL_CreateGPUGraphicsPipeline(SDL_GPUDevice* device,
                                                       const SDL_GPUGraphicsPipelineCreateInfo* createinfo) {
    if (device == nullptr || createinfo == nullptr) {
        SDL_SetError("Invalid GPU device or pipeline description");
        return nullptr;
    }
    if (!checkPipeline(*createinfo) || gpu::failureInjected(Call::Pipeline)) {
        return nullptr;
    }
    auto state = std::make_shared<gpu::Pipeline>(fixedState(*createinfo));
    GLuint program = 0;
    GLuint array = 0;
    std::string problem;
    // The lambda works on this function's locals by reference and the code below reads them at
    // once, so runNow has to finish the work before it returns.
    device->core->runNow([&](const gl::Functions& gl) {
        program = gl.CreateProgram();
        gl.AttachShader(program, createinfo->vertex_shader->shader->name);
        gl.AttachShader(program, createinfo->fragment_shader->shader->name);
        gl.LinkProgram(program);
        // A linked program keeps its own code, so the shaders can be detached and released
        // independently. Detaching before the link check covers the failure path as well.
        gl.DetachShader(program, createinfo->vertex_shader->shader->name);
        gl.DetachShader(program, createinfo->fragment_shader->shader->name);
        GLint linked = 0;
        gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            // The fixed prefix keeps problem non-empty even when the driver gives no log, and the
            // test after runNow depends on that.
            problem = "The pipeline's shaders do not link: " + programLog(gl, program);
            gl.DeleteProgram(program);
            return;
        }
        gl.CreateVertexArrays(1, &array);
        makeVertexArray(gl, array, createinfo->vertex_input_state);
        // Counted only once both objects exist; the failed-link path deletes its program and
        // returns before this point, leaving the counts as they were.
        gpu::countGlObject(GlObject::Program, 1);
        gpu::countGlObject(GlObject::VertexArray, 1);
    });
    if (!problem.empty()) {
        SDL_SetError(problem.c_str());
        return nullptr;
    }
    state->program = std::make_shared<gpu::GlName>(device->core.get(), program, GlObject::Program);
    state->vertexArray = std::make_shared<gpu::GlName>(device->core.get(), array, GlObject::VertexArray);
    gpu::countHandle(Handle::Pipeline, 1);
    return new SDL_GPUGraphicsPipeline{device, std::move(state)};
}

// Deletes the handle only. Bind commands already recorded share the state, so they can still be
// replayed after the release. A null pipeline is ignored and not counted.
void SDL_ReleaseGPUGraphicsPipeline(SDL_GPUDevice* /*device*/, SDL_GPUGraphicsPipeline* graphics_pipeline) {
    if (graphics_pipeline != nullptr) {
        delete graphics_pipeline;
        gpu::countHandle(Handle::Pipeline, -1);
    }
}

namespace {

// REPEAT and unlisted values give GL_REPEAT.
GLint wrapMode(SDL_GPUSamplerAddressMode mode) {
    switch (mode) {
    case SDL_GPU_SAMPLERADDRESSMODE_MIRRORED_REPEAT:
        return GL_MIRRORED_REPEAT;
    case SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE:
        return GL_CLAMP_TO_EDGE;
    default:
        return GL_REPEAT;
    }
}

// OpenGL folds two SDL settings into one value: the first word filters within a mip level, the
// last one between levels. A linear min filter with nearest mipmaps gives
// GL_LINEAR_MIPMAP_NEAREST.
GLint minifyingFilter(const SDL_GPUSamplerCreateInfo& info) {
    const bool linear = info.min_filter == SDL_GPU_FILTER_LINEAR;
    if (info.mipmap_mode == SDL_GPU_SAMPLERMIPMAPMODE_LINEAR) {
        return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
    return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
}

} // namespace

SDL_GPUSampler* SDL_CreateGPUSampler(SDL_GPUDevice* device, const SDL_GPUSamplerCreateInfo* createinfo) {
    if (device == nullptr || createinfo == nullptr) {
        SDL_SetError("Invalid GPU device or sampler description");
        return nullptr;
    }
    // OpenGL rejects an anisotropy below 1. The value is checked only when the feature is enabled,
    // because otherwise it is not used.
    if (createinfo->enable_anisotropy && createinfo->max_anisotropy < 1.0f) {
        SDL_SetError("A sampler's anisotropy is at least 1");
        return nullptr;
    }
    if (gpu::failureInjected(Call::Sampler)) {
        return nullptr;
    }
    GLuint name = 0;
    device->core->runNow([&](const gl::Functions& gl) {
        gl.CreateSamplers(1, &name);
        gl.SamplerParameteri(name, GL_TEXTURE_MIN_FILTER, minifyingFilter(*createinfo));
        gl.SamplerParameteri(name, GL_TEXTURE_MAG_FILTER,
                             createinfo->mag_filter == SDL_GPU_FILTER_LINEAR ? GL_LINEAR : GL_NEAREST);
        gl.SamplerParameteri(name, GL_TEXTURE_WRAP_S, wrapMode(createinfo->address_mode_u));
        gl.SamplerParameteri(name, GL_TEXTURE_WRAP_T, wrapMode(createinfo->address_mode_v));
        gl.SamplerParameteri(name, GL_TEXTURE_WRAP_R, wrapMode(createinfo->address_mode_w));
        gl.SamplerParameterf(name, GL_TEXTURE_LOD_BIAS, createinfo->mip_lod_bias);
        gl.SamplerParameterf(name, GL_TEXTURE_MIN_LOD, createinfo->min_lod);
        gl.SamplerParameterf(name, GL_TEXTURE_MAX_LOD, createinfo->max_lod);
        // An anisotropy of 1 means ordinary filtering, which is how the feature is switched off.
        gl.SamplerParameterf(name, gl::kMaxAnisotropy,
                             createinfo->enable_anisotropy ? createinfo->max_anisotropy : 1.0f);
        // A new sampler object starts with comparison off, so nothing needs to be set in the other
        // case.
        if (createinfo->enable_compare) {
            gl.SamplerParameteri(name, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            gl.SamplerParameteri(name, GL_TEXTURE_COMPARE_FUNC,
                                 static_cast<GLint>(compareFunction(createinfo->compare_op)));
        }
        gpu::countGlObject(GlObject::Sampler, 1);
    });
    gpu::countHandle(Handle::Sampler, 1);
    return new SDL_GPUSampler{device, std::make_shared<gpu::GlName>(device->core.get(), name, GlObject::Sampler)};
}

// Recorded bind commands hold their own shared reference to the GL sampler, so the handle may go
// while they wait for replay.
void SDL_ReleaseGPUSampler(SDL_GPUDevice* /*device*/, SDL_GPUSampler* sampler) {
    if (sampler != nullptr) {
        delete sampler;
        gpu::countHandle(Handle::Sampler, -1);
    }
}

} // namespace wrn::sdl3
