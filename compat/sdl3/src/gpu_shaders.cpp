// Shaders in the PRIVATE format: GLSL 4.50 core source. A prelude maps the entry point to main and each stage's
// SDL3 slots to GL bindings of their own; a shader whose slots pass the counts it was made with is refused.

#include "gpu_internal.h"

#include <string>

namespace wrn::sdl3 {

namespace {

using gpu_test::Call;
using gpu_test::GlObject;
using gpu_test::Handle;

std::string prelude(const SDL_GPUShaderCreateInfo& info) {
    const SDL_GPUShaderStage stage = info.stage;
    // GLSL wants #version ahead of everything else, so it opens the prelude and the shader's own
    // source must not bring another.
    std::string text = "#version 450 core\n";
    text += stage == SDL_GPU_SHADERSTAGE_VERTEX ? "#define WRN_VERTEX_SHADER 1\n" : "#define WRN_FRAGMENT_SHADER 1\n";
    const std::string entry = info.entrypoint == nullptr ? "main" : info.entrypoint;
    // An entry point called "vs_main" gives "#define vs_main main", which makes the function the
    // one GLSL starts at. A null entry point counts as "main" and needs no define.
    if (entry != "main") {
        text += "#define " + entry + " main\n";
    }
    // The macros add the stage's base to a slot number. If the base were 16, WRN_SAMPLER(2) would
    // expand to (16 + (2)), which is 18; the inner brackets keep an expression passed as n in one
    // piece.
    text += "#define WRN_SAMPLER(n) (" + std::to_string(gpu::samplerBase(stage)) + " + (n))\n";
    text += "#define WRN_UNIFORM(n) (" + std::to_string(gpu::uniformBase(stage)) + " + (n))\n";
    text += "#define WRN_STORAGE(n) (" + std::to_string(gpu::storageBase(stage)) + " + (n))\n";
    // Restarts the numbering, so the lines in compile errors are those of the caller's source and
    // not shifted by the prelude.
    text += "#line 1\n";
    return text;
}

// The name is pasted into a #define line, so a space or line break in it would change the prelude
// itself. "vs_main" passes; "2nd" and an empty name fail. Null passes because prelude falls back
// to "main".
bool entryPointIsAName(const char* entry) {
    if (entry == nullptr) {
        return true;
    }
    if (*entry == '\0' || (*entry >= '0' && *entry <= '9')) {
        return false;
    }
    for (const char* c = entry; *c != '\0'; ++c) {
        const bool letter = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || *c == '_';
        if (!letter && !(*c >= '0' && *c <= '9')) {
            return false;
        }
    }
    return true;
}

std::string shaderLog(const gl::Functions& gl, GLuint shader) {
    GLint length = 0;
    gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // OpenGL's length includes the terminator and is 0 when there is no log; the minimum of 1
    // keeps a valid buffer either way. A reported length of 42 ends as 41 characters once the
    // resize below cuts at the terminator.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    gl.GetShaderInfoLog(shader, length, nullptr, log.data());
    log.resize(std::char_traits<char>::length(log.c_str()));
    return log;
}

// Numbers, vectors and matrices, as opposed to samplers and images.
bool isPlainValue(GLenum type) {
    const auto within = [type](GLenum low, GLenum high) { return type >= low && type <= high; };
    // Each range relies on OpenGL numbering these types consecutively. GL_INT to GL_FLOAT takes in
    // GL_UNSIGNED_INT, and GL_FLOAT_VEC2 to GL_FLOAT_MAT4 also covers the int and bool vectors and
    // bool, ending just before the first sampler type.
    return within(GL_INT, GL_FLOAT) || type == GL_DOUBLE || within(GL_FLOAT_VEC2, GL_FLOAT_MAT4) ||
           within(GL_FLOAT_MAT2x3, GL_FLOAT_MAT4x3) || within(GL_UNSIGNED_INT_VEC2, GL_UNSIGNED_INT_VEC4) ||
           within(GL_DOUBLE_MAT2, GL_DOUBLE_MAT4x3) || within(GL_DOUBLE_VEC2, GL_DOUBLE_VEC4);
}

// One kind of block that checkSlots looks through. The bindings a shader may use run from base to
// base + count - 1, and kind is the wording for the error text.
struct SlotUse {
    const char* kind;
    GLenum interface;
    Uint32 base;
    Uint32 count;
};

// Links the shader alone to read the bindings it uses; an empty text when each lies inside its counts.
std::string checkSlots(const gl::Functions& gl, GLuint shader, const SDL_GPUShader& made) {
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, shader);
    gl.LinkProgram(program);
    std::string problem;
    GLint linked = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    const SlotUse uses[] = {
        {"uniform buffer", GL_UNIFORM_BLOCK, gpu::uniformBase(made.stage), made.uniformBuffers},
        {"storage buffer", GL_SHADER_STORAGE_BLOCK, gpu::storageBase(made.stage), made.storageBuffers},
    };
    for (const SlotUse& use : uses) {
        GLint blocks = 0;
        if (!linked) {
            break;
        }
        // Only active blocks are listed, so one that is declared but never used doesn't count
        // against the shader.
        gl.GetProgramInterfaceiv(program, use.interface, GL_ACTIVE_RESOURCES, &blocks);
        for (GLint i = 0; i < blocks && problem.empty(); ++i) {
            const GLenum property = GL_BUFFER_BINDING;
            GLint binding = 0;
            gl.GetProgramResourceiv(program, use.interface, static_cast<GLuint>(i), 1, &property, 1, nullptr, &binding);
            // With a base of 4 and a count of 2, bindings 4 and 5 become slots 0 and 1 and pass,
            // while 6 becomes slot 2 and is refused. The subtraction is unsigned and wraps for a
            // binding below the base, hence the separate comparison with base.
            const auto slot = static_cast<Uint32>(binding) - use.base;
            if (static_cast<Uint32>(binding) < use.base || slot >= use.count) {
                problem = std::string("The shader uses ") + use.kind + " slot " + std::to_string(slot) + ", past the " +
                          std::to_string(use.count) + " it was made with";
            }
        }
    }
    GLint uniforms = 0;
    if (linked) {
        gl.GetProgramInterfaceiv(program, GL_UNIFORM, GL_ACTIVE_RESOURCES, &uniforms);
    }
    for (GLint i = 0; i < uniforms && problem.empty(); ++i) {
        const GLenum properties[] = {GL_TYPE, GL_LOCATION, GL_BLOCK_INDEX};
        GLint values[3] = {};
        gl.GetProgramResourceiv(program, GL_UNIFORM, static_cast<GLuint>(i), 3, properties, 3, nullptr, values);
        // A block index other than -1 marks a member of a uniform block, whose binding was checked
        // above. Uniforms without a location can't be read by GetUniformiv below.
        if (values[2] != -1 || values[1] < 0) {
            continue;
        }
        if (isPlainValue(static_cast<GLenum>(values[0]))) {
            problem = "Plain uniforms are not offered; the shader's values go in uniform buffers";
            break;
        }
        GLint unit = 0;
        // A sampler's value is its texture unit, which a binding layout in the source sets at link
        // time. A sampler without one reads 0.
        gl.GetUniformiv(program, values[1], &unit);
        const auto slot = static_cast<Uint32>(unit) - gpu::samplerBase(made.stage);
        if (static_cast<Uint32>(unit) < gpu::samplerBase(made.stage) || slot >= made.samplers) {
            problem = "The shader uses sampler slot " + std::to_string(slot) + ", past the " +
                      std::to_string(made.samplers) + " it was made with";
        }
    }
    // The program was needed only for these queries. The shader object outlives it, and the caller
    // decides whether to keep or delete it.
    gl.DetachShader(program, shader);
    gl.DeleteProgram(program);
    return problem;
}

} // namespace

SDL_GPUShader* SDL_CreateGPUShader(SDL_GPUDevice* device, const SDL_GPUShaderCreateInfo* createinfo) {
    if (device == nullptr || createinfo == nullptr || (createinfo->code == nullptr && createinfo->code_size > 0)) {
        SDL_SetError("Invalid GPU device or shader description");
        return nullptr;
    }
    if (createinfo->format != SDL_GPU_SHADERFORMAT_PRIVATE) {
        SDL_SetError("The OpenGL driver takes shaders in SDL_GPU_SHADERFORMAT_PRIVATE (GLSL 4.50 core source) only");
        return nullptr;
    }
    if (createinfo->num_storage_textures > 0) {
        SDL_SetError("Storage textures are not offered by the OpenGL driver");
        return nullptr;
    }
    // checkSlots later compares the shader's real bindings with these counts, so capping them here
    // also caps the slots a shader can reach.
    if (createinfo->num_samplers > gpu::kSamplerSlots || createinfo->num_uniform_buffers > gpu::kUniformSlots ||
        createinfo->num_storage_buffers > gpu::kStorageSlots) {
        SDL_SetError("A shader has at most 16 samplers, 4 uniform buffers and 8 storage buffers");
        return nullptr;
    }
    // This has to come before prelude, which puts the name into the source unchecked.
    if (!entryPointIsAName(createinfo->entrypoint)) {
        SDL_SetError("A shader's entry point is a GLSL name");
        return nullptr;
    }
    if (gpu::failureInjected(Call::Shader)) {
        return nullptr;
    }
    // Made before the GL work because checkSlots reads the stage and counts from it. Its shader
    // stays null until the compile has succeeded.
    auto* made = new SDL_GPUShader{device,
                                   nullptr,
                                   createinfo->stage,
                                   createinfo->num_samplers,
                                   createinfo->num_uniform_buffers,
                                   createinfo->num_storage_buffers};
    const std::string head = prelude(*createinfo);
    std::string problem;
    GLuint name = 0;
    device->core->runNow([&](const gl::Functions& gl) {
        name = gl.CreateShader(createinfo->stage == SDL_GPU_SHADERSTAGE_VERTEX ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
        // OpenGL joins the two strings. Explicit lengths mean the caller's code needs no
        // terminator; head is a local outside the lambda, so its pointer stays valid throughout.
        const GLchar* parts[] = {head.c_str(), reinterpret_cast<const GLchar*>(createinfo->code)};
        const GLint lengths[] = {static_cast<GLint>(head.size()), static_cast<GLint>(createinfo->code_size)};
        gl.ShaderSource(name, 2, parts, lengths);
        gl.CompileShader(name);
        GLint compiled = 0;
        gl.GetShaderiv(name, GL_COMPILE_STATUS, &compiled);
        // An empty problem means success. The fixed text before the log keeps a failed compile
        // from looking like one when the driver's log is empty.
        problem = compiled ? checkSlots(gl, name, *made) : "The shader does not compile: " + shaderLog(gl, name);
        if (!problem.empty()) {
            gl.DeleteShader(name);
            name = 0;
        } else {
            gpu::countGlObject(GlObject::Shader, 1);
        }
    });
    if (!problem.empty()) {
        // A plain delete, since SDL_ReleaseGPUShader would also lower a handle count that hasn't
        // been raised yet.
        delete made;
        SDL_SetError(problem.c_str());
        return nullptr;
    }
    made->shader = std::make_shared<gpu::GlName>(device->core.get(), name, GlObject::Shader);
    gpu::countHandle(Handle::Shader, 1);
    return made;
}

void SDL_ReleaseGPUShader(SDL_GPUDevice* /*device*/, SDL_GPUShader* shader) {
    if (shader != nullptr) {
        delete shader;
        gpu::countHandle(Handle::Shader, -1);
    }
}

} // namespace wrn::sdl3
