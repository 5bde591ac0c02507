// Preparing a scene of 200 pictures of 256 x 256 with full stored mip chains and 40 meshes of 12,500 vertices:
// the renderer's `prepare`, beside a plain path through the GPU layer that does the same required work (packs
// the meshes with a plain loop into the same 68-byte vertices, makes the same textures and buffers, stages every
// byte into one transfer buffer, uploads it in one copy pass and waits on one fence). Target: within 2 times the
// plain path. Needs an X display (DISPLAY) with OpenGL 4.5 core.

#include "platform/lifecycle.h"
#include "platform/window.h"
#include "render/sdlgpu/sdl_gpu_renderer.h"
#include "scene/model/scene.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace wrn;

constexpr std::uint32_t kSide = 256;
constexpr int kPictures = 200;
constexpr int kMeshes = 40;
constexpr std::uint32_t kColumns = 125; // 125 x 100 = 12,500 vertices a mesh
constexpr std::uint32_t kRows = 100;
constexpr std::size_t kVertexFloats = 17;

// Takes bits 13 to 20 of a multiplied counter, so the bytes vary but are the same on each run: i +
// seed = 1 gives 187.
std::vector<std::uint8_t> pattern(std::size_t size, std::uint32_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i + seed) * 2654435761u >> 13);
    return bytes;
}

// Level 0 goes in `pixels`, the smaller levels in `mips`, so mips[0] is 128 pixels wide and
// mips[7] is 1.
scene::Image picture(std::uint32_t seed) {
    scene::Image image;
    image.width = image.height = kSide;
    image.pixels = pattern(std::size_t{kSide} * kSide * 4, seed);
    // The side is unsigned and 1 / 2 is 0, which ends the loop after eight levels. With level 0
    // that makes the nine levels that Plain::run uploads.
    for (std::uint32_t side = kSide / 2; side >= 1; side /= 2)
        image.mips.push_back(pattern(std::size_t{side} * side * 4, seed + side));
    return image;
}

// Builds a flat sheet of 125 x 100 vertices, row by row, at the given height. Its 124 x 99 cells
// give 73,656 indices.
scene::Mesh grid(float height) {
    scene::Primitive p;
    for (std::uint32_t y = 0; y < kRows; ++y)
        for (std::uint32_t x = 0; x < kColumns; ++x) {
            p.positions.insert(p.positions.end(), {float(x), float(y), height});
            p.normals.insert(p.normals.end(), {0, 0, 1});
            p.uvs.insert(p.uvs.end(), {float(x) / kColumns, float(y) / kRows});
        }
    for (std::uint32_t y = 0; y + 1 < kRows; ++y)
        for (std::uint32_t x = 0; x + 1 < kColumns; ++x) {
            const std::uint32_t a = y * kColumns + x;
            // Two triangles share the diagonal from a to a + kColumns + 1; the first cell gives 0,
            // 1, 126 and 0, 126, 125. The loops stop one short of the last row and column, so no
            // index passes the vertex count.
            p.indices.insert(p.indices.end(), {a, a + 1, a + kColumns + 1, a, a + kColumns + 1, a + kColumns});
        }
    scene::Mesh mesh;
    mesh.primitives.push_back(std::move(p));
    return mesh;
}

// Owns the window, the renderer and the scene that both benchmarks use. When platform::init fails
// the renderer stays null, which the benchmarks test before touching anything else.
struct Fixture {
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<render::SdlGpuRenderer> renderer;
    scene::Scene scene;

    Fixture() {
        if (!platform::init()) return;
        platform::WindowOptions options;
        options.title = "upload";
        options.width = 64;
        options.height = 64;
        options.hidden = true;
        window = platform::Window::create(options);
        renderer = std::make_unique<render::SdlGpuRenderer>(platform::sdlWindow(*window), WRN_SHADER_FOLDER);
        for (int i = 0; i < kPictures; ++i)
            scene.images.push_back(picture(static_cast<std::uint32_t>(i)));
        scene.materials.resize(1);
        for (int i = 0; i < kMeshes; ++i)
            scene.meshes.push_back(grid(float(i)));
    }
    ~Fixture() {
        // The renderer was made on this window, so it goes first, and both must be gone before the
        // platform shuts down. Left to the members' own destructors, they would be released after
        // quit().
        renderer.reset();
        window.reset();
        platform::quit();
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;
};

Fixture& fixture() {
    // Built on the first call and kept until the program exits, so the pictures and meshes are
    // generated once, outside the timed loops.
    static Fixture made;
    return made;
}

void BM_Prepare(benchmark::State& state) {
    Fixture& made = fixture();
    if (!made.renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    for (auto _ : state) {
        render::IRenderer::Prepared prepared = made.renderer->prepare(made.scene);
        benchmark::DoNotOptimize(prepared.get());
        state.PauseTiming();
        // Frees the result while the clock is stopped, so only preparation is measured and no two
        // results are alive at once.
        prepared.reset();
        state.ResumeTiming();
    }
}

// The least the same scene needs, written plainly.
struct Plain {
    SDL_GPUDevice* device;
    std::vector<SDL_GPUTexture*> textures;
    std::vector<SDL_GPUBuffer*> buffers;
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;

    // Flattens the meshes into one vertex array and one index array, reusing their capacity from
    // the previous iteration. Indices are copied unchanged, so they still count from the first
    // vertex of their own primitive, not from the start of the joined array. Each primitive needs
    // three normal floats and two uv floats per vertex, since those lists are read without a size
    // check.
    void pack(const scene::Scene& scene) {
        vertices.clear();
        indices.clear();
        for (const scene::Mesh& mesh : scene.meshes)
            for (const scene::Primitive& p : mesh.primitives) {
                const std::size_t n = p.positions.size() / 3;
                const std::size_t at = vertices.size();
                vertices.resize(at + n * kVertexFloats);
                float* out = vertices.data() + at;
                for (std::size_t v = 0; v < n; ++v, out += kVertexFloats) {
                    // The float offsets must add up to kVertexFloats: position 0 to 2, normal 3 to
                    // 5, uv 6 and 7, then constants in 8 to 16.
                    std::memcpy(out, &p.positions[v * 3], 12);
                    std::memcpy(out + 3, &p.normals[v * 3], 12);
                    std::memcpy(out + 6, &p.uvs[v * 2], 8);
                    out[8] = 1;
                    std::fill(out + 9, out + 11, 0.0f);
                    std::fill(out + 11, out + 14, 1.0f);
                    std::fill(out + 14, out + 17, 0.0f);
                }
                indices.insert(indices.end(), p.indices.begin(), p.indices.end());
            }
    }

    // Creates a square texture and records it for release(). A cube is passed six layers and is
    // only sampled; other textures can also be colour targets.
    SDL_GPUTexture* texture(std::uint32_t side, std::uint32_t levels, SDL_GPUTextureType type, std::uint32_t layers) {
        const SDL_GPUTextureUsageFlags usage = type == SDL_GPU_TEXTURETYPE_CUBE
                                                   ? SDL_GPU_TEXTUREUSAGE_SAMPLER
                                                   : SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET;
        const SDL_GPUTextureCreateInfo info{
            type, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, usage, side, side, layers, levels, SDL_GPU_SAMPLECOUNT_1, 0};
        textures.push_back(SDL_CreateGPUTexture(device, &info));
        return textures.back();
    }

    // Packs first, because the transfer buffer is sized once from the packed arrays and the
    // pictures, then copied into front to back. Each copy advances `offset` by exactly the bytes
    // it wrote, so the total here must cover every later upload.
    void run(const scene::Scene& scene) {
        pack(scene);
        // Vertices and indices are both four bytes an element. The constant part covers the white
        // texel and the six black cube faces, 28 bytes in all. For this scene the total is about
        // 116 million bytes, which fits the 32-bit size.
        std::size_t total = (vertices.size() + indices.size()) * 4 + 8 + 6 * 4;
        for (const scene::Image& image : scene.images) {
            total += image.pixels.size();
            for (const auto& level : image.mips)
                total += level.size();
        }
        const SDL_GPUTransferBufferCreateInfo info{SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD, static_cast<Uint32>(total), 0};
        SDL_GPUTransferBuffer* transfer = SDL_CreateGPUTransferBuffer(device, &info);
        auto* mapped = static_cast<std::uint8_t*>(SDL_MapGPUTransferBuffer(device, transfer, false));
        SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
        SDL_GPUCopyPass* pass = SDL_BeginGPUCopyPass(commands);
        Uint32 offset = 0;
        // Copies one tightly packed square level into the mapped memory and records its upload.
        // `side` must be the true size of that mip: at 128 it moves 65,536 bytes.
        auto level = [&](SDL_GPUTexture* into, Uint32 mip, Uint32 layer, Uint32 side, const void* bytes) {
            const Uint32 size = side * side * 4;
            std::memcpy(mapped + offset, bytes, size);
            const SDL_GPUTextureTransferInfo from{transfer, offset, side, side};
            const SDL_GPUTextureRegion to{into, mip, layer, 0, 0, 0, side, side, 1};
            SDL_UploadToGPUTexture(pass, &from, &to, false);
            offset += size;
        };
        for (const scene::Image& image : scene.images) {
            SDL_GPUTexture* made = texture(kSide, 9, SDL_GPU_TEXTURETYPE_2D, 1);
            level(made, 0, 0, kSide, image.pixels.data());
            // Level i reads mips[i - 1]: level 1 is 128 wide and level 8 is 256 >> 8 = 1. The
            // image must therefore hold at least eight stored mips.
            for (Uint32 i = 1; i < 9; ++i)
                level(made, i, 0, kSide >> i, image.mips[i - 1].data());
        }
        const std::uint8_t white[4] = {255, 255, 255, 255};
        const std::uint8_t black[4] = {0, 0, 0, 255};
        level(texture(1, 1, SDL_GPU_TEXTURETYPE_2D, 1), 0, 0, 1, white);
        SDL_GPUTexture* cube = texture(1, 1, SDL_GPU_TEXTURETYPE_CUBE, 6);
        // A cube's faces are addressed as layers 0 to 5.
        for (Uint32 face = 0; face < 6; ++face)
            level(cube, 0, face, 1, black);
        auto buffer = [&](SDL_GPUBufferUsageFlags usage, const void* bytes, Uint32 size) {
            const SDL_GPUBufferCreateInfo made{usage, size, 0};
            buffers.push_back(SDL_CreateGPUBuffer(device, &made));
            std::memcpy(mapped + offset, bytes, size);
            const SDL_GPUTransferBufferLocation from{transfer, offset};
            const SDL_GPUBufferRegion to{buffers.back(), 0, size};
            SDL_UploadToGPUBuffer(pass, &from, &to, false);
            offset += size;
        };
        buffer(SDL_GPU_BUFFERUSAGE_VERTEX, vertices.data(), static_cast<Uint32>(vertices.size() * 4));
        buffer(SDL_GPU_BUFFERUSAGE_INDEX, indices.data(), static_cast<Uint32>(indices.size() * 4));
        // All bytes are in place by now; SDL requires the buffer to be unmapped before the
        // commands that read it are submitted.
        SDL_UnmapGPUTransferBuffer(device, transfer);
        SDL_EndGPUCopyPass(pass);
        SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
        // SDL puts off the actual freeing until the GPU has finished with the buffer, so this may
        // come before the wait.
        SDL_ReleaseGPUTransferBuffer(device, transfer);
        // Waiting here makes the measured time include the GPU's copy, not just its submission.
        SDL_WaitForGPUFences(device, true, &fence, 1);
        SDL_ReleaseGPUFence(device, fence);
    }

    // Must follow each run(), as there is no destructor to do it. Clearing the lists keeps the
    // next call from releasing the same handles again.
    void release() {
        for (SDL_GPUTexture* made : textures)
            SDL_ReleaseGPUTexture(device, made);
        for (SDL_GPUBuffer* made : buffers)
            SDL_ReleaseGPUBuffer(device, made);
        textures.clear();
        buffers.clear();
    }
};

void BM_PlainUpload(benchmark::State& state) {
    Fixture& made = fixture();
    if (!made.renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    // The device is borrowed from the renderer, so Plain never destroys it.
    Plain plain{made.renderer->gpuDevice(), {}, {}, {}, {}};
    for (auto _ : state) {
        plain.run(made.scene);
        state.PauseTiming();
        plain.release();
        state.ResumeTiming();
    }
}

// Each iteration moves a lot of data, so both run for at least two seconds to gather more samples.
BENCHMARK(BM_Prepare)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainUpload)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
