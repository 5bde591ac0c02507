/*
 * Keeps one list of GL functions and expands it twice: here into the members of a table of
 * pointers, and in load() into the lookups that fill them. A device's core holds its own table and
 * hands it by const reference to the jobs and recorded commands that run on its GL thread, so
 * nothing may call through it before load() has returned true. Beside the table stand a few
 * extension constants that the format table and sampler code need by value, and a scope guard that
 * hides the driver's own allocations from the leak checker.
 */
#pragma once

// The OpenGL 4.5 core entry points the GPU layer calls, loaded once per context on its GL thread.

#include <GL/glcorearb.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace wrn::sdl3::gl {

// Each row pairs a pointer type from glcorearb.h with the function's name without its gl prefix.
// X(PFNGLFINISHPROC, Finish) becomes the member Finish and a lookup of "glFinish". A new entry
// point therefore takes one row and no other edit. The type must be matched to the name by hand,
// because the loader's reinterpret_cast accepts any pointer type and a wrong one would only show
// when called. Every row is required, so a function that a driver may lack would make load() fail
// for the whole device. Each row except the last needs its trailing backslash, and a line comment
// inside the list would swallow the rows after it.
#define WRN_GL_FUNCTIONS(X)                                                                                            \
    X(PFNGLGETERRORPROC, GetError)                                                                                     \
    X(PFNGLGETSTRINGPROC, GetString)                                                                                   \
    X(PFNGLGETSTRINGIPROC, GetStringi)                                                                                 \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                                                               \
    X(PFNGLGETINTERNALFORMATIVPROC, GetInternalformativ)                                                               \
    X(PFNGLCLIPCONTROLPROC, ClipControl)                                                                               \
    X(PFNGLPROVOKINGVERTEXPROC, ProvokingVertex)                                                                       \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                                                               \
    X(PFNGLFINISHPROC, Finish)                                                                                         \
    X(PFNGLCREATETEXTURESPROC, CreateTextures)                                                                         \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                                                         \
    X(PFNGLTEXTURESTORAGE2DPROC, TextureStorage2D)                                                                     \
    X(PFNGLTEXTURESTORAGE3DPROC, TextureStorage3D)                                                                     \
    X(PFNGLTEXTURESTORAGE2DMULTISAMPLEPROC, TextureStorage2DMultisample)                                               \
    X(PFNGLTEXTUREPARAMETERIPROC, TextureParameteri)                                                                   \
    X(PFNGLGETTEXTURELEVELPARAMETERIVPROC, GetTextureLevelParameteriv)                                                 \
    X(PFNGLTEXTURESUBIMAGE2DPROC, TextureSubImage2D)                                                                   \
    X(PFNGLTEXTURESUBIMAGE3DPROC, TextureSubImage3D)                                                                   \
    X(PFNGLCOMPRESSEDTEXTURESUBIMAGE2DPROC, CompressedTextureSubImage2D)                                               \
    X(PFNGLCOMPRESSEDTEXTURESUBIMAGE3DPROC, CompressedTextureSubImage3D)                                               \
    X(PFNGLGETTEXTURESUBIMAGEPROC, GetTextureSubImage)                                                                 \
    X(PFNGLGETCOMPRESSEDTEXTURESUBIMAGEPROC, GetCompressedTextureSubImage)                                             \
    X(PFNGLGENERATETEXTUREMIPMAPPROC, GenerateTextureMipmap)                                                           \
    X(PFNGLCREATEBUFFERSPROC, CreateBuffers)                                                                           \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                                                           \
    X(PFNGLNAMEDBUFFERSTORAGEPROC, NamedBufferStorage)                                                                 \
    X(PFNGLNAMEDBUFFERSUBDATAPROC, NamedBufferSubData)                                                                 \
    X(PFNGLGETNAMEDBUFFERSUBDATAPROC, GetNamedBufferSubData)                                                           \
    X(PFNGLCREATEFRAMEBUFFERSPROC, CreateFramebuffers)                                                                 \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                                                                 \
    X(PFNGLNAMEDBUFFERDATAPROC, NamedBufferData)                                                                       \
    X(PFNGLCREATESHADERPROC, CreateShader)                                                                             \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                                                             \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                                                           \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                                                               \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                                                     \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                                                             \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                                                           \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                                                             \
    X(PFNGLDETACHSHADERPROC, DetachShader)                                                                             \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                                                               \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                                                             \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                                                   \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                                                           \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                                                                 \
    X(PFNGLGETPROGRAMINTERFACEIVPROC, GetProgramInterfaceiv)                                                           \
    X(PFNGLGETPROGRAMRESOURCEIVPROC, GetProgramResourceiv)                                                             \
    X(PFNGLGETUNIFORMIVPROC, GetUniformiv)                                                                             \
    X(PFNGLCREATEVERTEXARRAYSPROC, CreateVertexArrays)                                                                 \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                                                                 \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                                                       \
    X(PFNGLENABLEVERTEXARRAYATTRIBPROC, EnableVertexArrayAttrib)                                                       \
    X(PFNGLVERTEXARRAYATTRIBFORMATPROC, VertexArrayAttribFormat)                                                       \
    X(PFNGLVERTEXARRAYATTRIBIFORMATPROC, VertexArrayAttribIFormat)                                                     \
    X(PFNGLVERTEXARRAYATTRIBBINDINGPROC, VertexArrayAttribBinding)                                                     \
    X(PFNGLVERTEXARRAYBINDINGDIVISORPROC, VertexArrayBindingDivisor)                                                   \
    X(PFNGLVERTEXARRAYVERTEXBUFFERPROC, VertexArrayVertexBuffer)                                                       \
    X(PFNGLVERTEXARRAYELEMENTBUFFERPROC, VertexArrayElementBuffer)                                                     \
    X(PFNGLCREATESAMPLERSPROC, CreateSamplers)                                                                         \
    X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                                                                         \
    X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)                                                                   \
    X(PFNGLSAMPLERPARAMETERFPROC, SamplerParameterf)                                                                   \
    X(PFNGLBINDTEXTUREUNITPROC, BindTextureUnit)                                                                       \
    X(PFNGLBINDSAMPLERPROC, BindSampler)                                                                               \
    X(PFNGLBINDBUFFERRANGEPROC, BindBufferRange)                                                                       \
    X(PFNGLBINDBUFFERBASEPROC, BindBufferBase)                                                                         \
    X(PFNGLNAMEDFRAMEBUFFERTEXTUREPROC, NamedFramebufferTexture)                                                       \
    X(PFNGLNAMEDFRAMEBUFFERTEXTURELAYERPROC, NamedFramebufferTextureLayer)                                             \
    X(PFNGLNAMEDFRAMEBUFFERDRAWBUFFERSPROC, NamedFramebufferDrawBuffers)                                               \
    X(PFNGLCHECKNAMEDFRAMEBUFFERSTATUSPROC, CheckNamedFramebufferStatus)                                               \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                                                       \
    X(PFNGLCLEARNAMEDFRAMEBUFFERFVPROC, ClearNamedFramebufferfv)                                                       \
    X(PFNGLINVALIDATENAMEDFRAMEBUFFERDATAPROC, InvalidateNamedFramebufferData)                                         \
    X(PFNGLBLITNAMEDFRAMEBUFFERPROC, BlitNamedFramebuffer)                                                             \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                                                                 \
    X(PFNGLVIEWPORTPROC, Viewport)                                                                                     \
    X(PFNGLDEPTHRANGEFPROC, DepthRangef)                                                                               \
    X(PFNGLSCISSORPROC, Scissor)                                                                                       \
    X(PFNGLENABLEPROC, Enable)                                                                                         \
    X(PFNGLDISABLEPROC, Disable)                                                                                       \
    X(PFNGLENABLEIPROC, Enablei)                                                                                       \
    X(PFNGLDISABLEIPROC, Disablei)                                                                                     \
    X(PFNGLBLENDFUNCSEPARATEIPROC, BlendFuncSeparatei)                                                                 \
    X(PFNGLBLENDEQUATIONSEPARATEIPROC, BlendEquationSeparatei)                                                         \
    X(PFNGLCOLORMASKIPROC, ColorMaski)                                                                                 \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                                                                   \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                                                                   \
    X(PFNGLCULLFACEPROC, CullFace)                                                                                     \
    X(PFNGLFRONTFACEPROC, FrontFace)                                                                                   \
    X(PFNGLPOLYGONMODEPROC, PolygonMode)                                                                               \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                                                                           \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                                                                 \
    X(PFNGLDRAWELEMENTSBASEVERTEXPROC, DrawElementsBaseVertex)                                                         \
    X(PFNGLDRAWARRAYSINSTANCEDBASEINSTANCEPROC, DrawArraysInstancedBaseInstance)                                       \
    X(PFNGLDRAWELEMENTSINSTANCEDBASEVERTEXBASEINSTANCEPROC, DrawElementsInstancedBaseVertexBaseInstance)

// A plain set of pointers that owns nothing, so copying or dropping it releases no GL resource.
// The pointers are meant for the context that was current when they were loaded, which is why each
// core has a table of its own instead of sharing a global one. Replay keeps only a reference to a
// table, so the table has to outlive every replay that uses it.
struct Functions {
// Starting at null gives a table that was never loaded a defined state, though calling through
// such a member is still undefined behaviour. After load() has returned false, some members may be
// set and others null, so the table as a whole is unusable.
#define WRN_GL_MEMBER(type, name) type name = nullptr;
    // The member macro brings its own semicolon, so none follows here. Members are declared in the
    // order of the list, and since both users go by name, rows may be reordered freely.
    WRN_GL_FUNCTIONS(WRN_GL_MEMBER)
#undef WRN_GL_MEMBER
};

// Loads every entry point through SDL2; false when one is missing.
bool load(Functions& functions);

// Formats of the S3TC extension, which the core header leaves out.
constexpr GLenum kCompressedRgbaDxt1 = 0x83F1;
// Paired with BC2 in the format table: 16 bytes for each 4 x 4 block, with four bits of alpha
// stored for every texel. Being an extension format, it may be used only where the device's
// blockCompression capability is set.
constexpr GLenum kCompressedRgbaDxt3 = 0x83F2;
// Paired with BC3. Its blocks are also 16 bytes, but alpha is interpolated between two stored
// values. Because the sizes agree, swapping this constant with the previous one would pass every
// size calculation and show up only as wrong transparency.
constexpr GLenum kCompressedRgbaDxt5 = 0x83F3;
// Anisotropic filtering, core from 4.6 and offered by Mesa as an extension before.
constexpr GLenum kMaxAnisotropy = 0x84FE;

// Mesa's drawing, made ready at the first draw, blit or mip generation, keeps a few bytes past its context's end; its
// frames are too short for the leak checker's suppressions to name the driver. What it allocates inside such a call is
// the driver's own, so the checker is told to leave it out.
class DriverAllocations {
public:
#if defined(__SANITIZE_ADDRESS__)
    // The checker keeps this switch as a counter for each thread, so guards may nest, and a guard
    // covers only allocations made on the thread that constructed it. It has to stand on the
    // thread that makes the driver call. Everything that thread allocates while the guard lives is
    // left out, the program's own memory included, so its scope should hold the driver call and
    // little else. Give the guard a name: an unnamed temporary would end with its own statement,
    // before the call it is meant to cover.
    DriverAllocations() { __lsan_disable(); }
    // Running in the destructor pairs the two calls on early returns and exceptions as well. The
    // balance matters both ways: a missing enable would hide the thread's later leaks, and an
    // enable without its disable makes the checker stop the program with an error.
    ~DriverAllocations() { __lsan_enable(); }
#else
    // Without the sanitizer its header is not included and its functions are not declared, so this
    // branch must not name them. The guard then does nothing at run time, and the places that use
    // it need no conditional of their own.
    DriverAllocations() {} // user-provided, so that a guard is never an unused variable
    // Both branches offer the same members, so code that uses the guard compiles alike in either
    // build.
    ~DriverAllocations() {}
#endif
    // A copy would skip the constructor's disable and still run the destructor's enable, so one
    // disable would meet two enables. Declaring this also keeps the compiler from adding a move
    // constructor, so a guard stays in the scope that made it.
    DriverAllocations(const DriverAllocations&) = delete;
    // Assignment has nothing to hand over: each guard answers for exactly one step of the counter,
    // from its construction to its end.
    DriverAllocations& operator=(const DriverAllocations&) = delete;
};

} // namespace wrn::sdl3::gl
