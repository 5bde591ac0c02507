/*
 * Draws flat-coloured triangles into a 64 by 64 target and reads pixels and depths back, to pin
 * down winding, row order, viewport and scissor origin, depth rules, line fill, bias, write masks
 * and blending. Tests take a pipeline description from the fixture, change the one piece of fixed
 * state they are about, and hand it with their triangles to a shared drawing helper, which builds
 * the pipelines, records one pass and frees what it made. A depth target joins the passes once a
 * test has asked for a depth pipeline. Two tests record their own commands, as they need refused
 * calls or separately submitted work.
 */
#include "compat/sdl3_gpu_draw_support.h"

#include <cmath>
#include <optional>

namespace {

using namespace wrn::test::gpu;

constexpr Uint32 kSide = 64;

// With w fixed at 1, a vertex's x, y and z are already normalised device coordinates, so the
// triangles below can be read straight as places on the target: x from -1 (column 0) to 1, y from
// 1 (row 0) down to -1.
constexpr const char* kPositionVertex = R"(
layout(location = 0) in vec3 position;
void main0() { gl_Position = vec4(position, 1.0); }
)";

// The block is a single std140 vec4, 16 bytes at uniform slot 0, which is why the draws push
// exactly 16 bytes to slot 0.
constexpr const char* kUniformColourFragment = R"(
layout(std140, binding = WRN_UNIFORM(0)) uniform Colour { vec4 colour; };
layout(location = 0) out vec4 result;
void main0() { result = colour; }
)";

// Three packed floats, 12 bytes. The pitch in layout_ and the FLOAT3 attribute depend on this
// layout.
struct Vertex {
    float x, y, z;
};

// 36 bytes without padding, so an array of triangles can be copied to a vertex buffer as raw bytes
// and addressed as vertices 0 to 2, 3 to 5 and so on.
struct Triangle {
    Vertex corners[3];
};

constexpr float kRed[4] = {1, 0, 0, 1};
constexpr float kGreen[4] = {0, 1, 0, 1};

// Draws triangles with one colour each through a position-only pipeline built from `info`'s fixed state.
class GpuConventions : public GpuDrawTest {
protected:
    // A failed assertion here ends SetUp and GoogleTest skips the test body, but TearDown still
    // runs, so the handles start as null in their declarations. The depth target is not made here;
    // see useDepth.
    void SetUp() override {
        GpuDrawTest::SetUp();
        vertex = shader(SDL_GPU_SHADERSTAGE_VERTEX, kPositionVertex);
        fragment = shader(SDL_GPU_SHADERSTAGE_FRAGMENT, kUniformColourFragment, {.uniformBuffers = 1});
        ASSERT_NE(vertex, nullptr) << SDL_GetError();
        ASSERT_NE(fragment, nullptr) << SDL_GetError();
        colour = target(SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, kSide, kSide);
    }
    void TearDown() override {
        SDL_ReleaseGPUShader(device, vertex);
        SDL_ReleaseGPUShader(device, fragment);
        SDL_ReleaseGPUTexture(device, colour);
        SDL_ReleaseGPUTexture(device, depth);
        GpuDrawTest::TearDown();
    }

    // The result points into this fixture (colourTarget_, layout_ and attribute_), so copies of it
    // stay usable only while the fixture lives. Callers change their copy, not those members.
    SDL_GPUGraphicsPipelineCreateInfo positionPipeline() {
        SDL_GPUGraphicsPipelineCreateInfo info = pipelineInfo(vertex, fragment, &colourTarget_);
        info.vertex_input_state = {&layout_, 1, &attribute_, 1};
        return info;
    }

    // Makes the depth target on first use and keeps it for the rest of the test. From then on
    // drawTriangles attaches it to its passes, so later pipelines in the same test must declare
    // the depth format too, as depthPipeline does.
    void useDepth() {
        if (depth == nullptr) {
            depth = target(SDL_GPU_TEXTUREFORMAT_D32_FLOAT, kSide, kSide);
        }
    }

    // The colour is a borrowed pointer to four floats, and `own` copies the description but not
    // what it points to. Both must stay valid until drawTriangles returns.
    struct Draw {
        Triangle triangle;
        const float* rgba;
        std::optional<SDL_GPUGraphicsPipelineCreateInfo> own = std::nullopt; // else the call's pipeline
    };

    // One pass: clears colour to black (and depth to `clearDepth` when a depth target is in use), then draws.
    void drawTriangles(const SDL_GPUGraphicsPipelineCreateInfo& info, const std::vector<Draw>& draws,
                       float clearDepth = 0.0f, const std::function<void(SDL_GPURenderPass*)>& before = {},
                       SDL_GPULoadOp load = SDL_GPU_LOADOP_CLEAR) {
        std::vector<SDL_GPUGraphicsPipeline*> made;
        std::vector<Triangle> triangles;
        for (const Draw& draw : draws) {
            // Each draw gets its own pipeline, even when two share a description, so made[i]
            // always belongs to draws[i].
            made.push_back(pipeline(draw.own.value_or(info)));
            triangles.push_back(draw.triangle);
        }
        // All triangles share one buffer, back to back in draw order; the draw loop relies on that
        // order to find them.
        SDL_GPUBuffer* vertices = filledBuffer(SDL_GPU_BUFFERUSAGE_VERTEX, triangles.data(),
                                               static_cast<Uint32>(triangles.size() * sizeof(Triangle)));
        const SDL_GPUColorTargetInfo colourInfo = colourTarget(colour, load);
        // The load operation given for colour is used for depth as well. The default clear depth
        // of 0 suits the greater-than compares; a less-than test has to pass a higher one or
        // nothing in front of 0 could be drawn.
        SDL_GPUDepthStencilTargetInfo depthInfo{};
        depthInfo.texture = depth;
        depthInfo.clear_depth = clearDepth;
        depthInfo.load_op = load;
        depthInfo.store_op = SDL_GPU_STOREOP_STORE;
        renderPass(&colourInfo, depth == nullptr ? nullptr : &depthInfo,
                   [&](SDL_GPUCommandBuffer* commands, SDL_GPURenderPass* pass) {
                       for (std::size_t i = 0; i < draws.size(); ++i) {
                           SDL_BindGPUGraphicsPipeline(pass, made[i]);
                           // Runs once per draw, with the pipeline already bound and the draw
                           // still to come, so a viewport or scissor set here applies to that
                           // draw.
                           if (before) {
                               before(pass);
                           }
                           const SDL_GPUBufferBinding binding{vertices, 0};
                           SDL_BindGPUVertexBuffers(pass, 0, &binding, 1);
                           // Pushed before each draw, since a draw uses the uniform data last
                           // pushed to its command buffer; this gives every triangle its own
                           // colour within one pass.
                           SDL_PushGPUFragmentUniformData(commands, 0, draws[i].rgba, 16);
                           // The first vertex picks the triangle: draw 1 starts at vertex 3, which
                           // is byte 36 of the shared buffer.
                           SDL_DrawGPUPrimitives(pass, 3, 1, static_cast<Uint32>(i * 3), 0);
                       }
                   });
        SDL_ReleaseGPUBuffer(device, vertices);
        for (SDL_GPUGraphicsPipeline* one : made) {
            SDL_ReleaseGPUGraphicsPipeline(device, one);
        }
    }

    // Calls useDepth first, so asking for a depth pipeline is enough to have the passes carry a
    // depth target of the matching format.
    SDL_GPUGraphicsPipelineCreateInfo depthPipeline(SDL_GPUCompareOp compare, bool write = true) {
        useDepth();
        SDL_GPUGraphicsPipelineCreateInfo info = positionPipeline();
        info.target_info.has_depth_stencil_target = true;
        info.target_info.depth_stencil_format = SDL_GPU_TEXTUREFORMAT_D32_FLOAT;
        info.depth_stencil_state.enable_depth_test = true;
        info.depth_stencil_state.enable_depth_write = write;
        info.depth_stencil_state.compare_op = compare;
        return info;
    }

    // Reads a single D32 texel, 4 bytes, and copies them into a float rather than casting the
    // pointer, which keeps clear of alignment and aliasing rules. A depth pipeline must have been
    // asked for before, or there is no target to read.
    float depthAt(Uint32 x, Uint32 y) {
        const Bytes bytes = download(depth, 1, 1, 4, 0, 0, x, y);
        float stored = 0;
        std::memcpy(&stored, bytes.data(), 4);
        return stored;
    }

    // Downloads the whole target on each call. That is fine for a few probes; tests that look at
    // many pixels call pixels() once and index the result.
    std::array<std::uint8_t, 4> at(Uint32 x, Uint32 y) { return pixelAt(pixels(colour, kSide, kSide), kSide, x, y); }

    static constexpr std::array<std::uint8_t, 4> kRedPixel = {255, 0, 0, 255};
    static constexpr std::array<std::uint8_t, 4> kGreenPixel = {0, 255, 0, 255};
    // Alpha is 0 too, so a pixel equal to this was left at its cleared value, whereas an opaque
    // black draw would differ.
    static constexpr std::array<std::uint8_t, 4> kBlack = {0, 0, 0, 0};

    SDL_GPUShader* vertex = nullptr;
    SDL_GPUShader* fragment = nullptr;
    SDL_GPUTexture* colour = nullptr;
    SDL_GPUTexture* depth = nullptr;
    SDL_GPUColorTargetDescription colourTarget_{SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, {}};
    // The write mask is 0 and, in the second flag, switched on. SDL ignores the mask while that
    // flag is false and writes all channels, so both values are needed to block colour.
    SDL_GPUColorTargetDescription maskedTarget_{SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM,
                                                {SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDFACTOR_ZERO, SDL_GPU_BLENDOP_ADD,
                                                 SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDFACTOR_ZERO, SDL_GPU_BLENDOP_ADD,
                                                 0, false, true, 0, 0}};
    // One buffer at slot 0 advancing per vertex, feeding attribute location 0 of the vertex
    // shader.
    SDL_GPUVertexBufferDescription layout_{0, sizeof(Vertex), SDL_GPU_VERTEXINPUTRATE_VERTEX, 0};
    SDL_GPUVertexAttribute attribute_{0, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT3, 0};
};

// Counter-clockwise with +y up: the top half of the target.
constexpr Triangle kTopHalf = {{{-1, 0, 0.5f}, {1, 0, 0.5f}, {-1, 1, 0.5f}}};
// The same corners with the last two swapped: the same pixels, but the opposite winding.
constexpr Triangle kTopHalfClockwise = {{{-1, 0, 0.5f}, {-1, 1, 0.5f}, {1, 0, 0.5f}}};

// One oversized triangle at constant depth. Its long edge runs along x + y = 2 and touches the
// target only at the corner (1, 1), so every pixel centre lies inside, with no diagonal seam as
// two triangles would have.
Triangle covering(float z) { return {{{-1, -1, z}, {3, -1, z}, {-1, 3, z}}}; }

// Culling back faces makes winding visible: the counter-clockwise triangle must show, and its
// reversed twin must leave the target untouched.
TEST_F(GpuConventions, aCounterClockwiseTriangleIsFrontFacingAndLandsInTheTopRows) {
    SDL_GPUGraphicsPipelineCreateInfo info = positionPipeline();
    info.rasterizer_state.cull_mode = SDL_GPU_CULLMODE_BACK;
    info.rasterizer_state.front_face = SDL_GPU_FRONTFACE_COUNTER_CLOCKWISE;
    drawTriangles(info, {{kTopHalf, kRed}});
    const Bytes drawn = pixels(colour, kSide, kSide);
    for (Uint32 y = 0; y < kSide; ++y) {
        for (Uint32 x = 0; x < kSide; ++x) {
            if (y >= kSide / 2) {
                ASSERT_EQ(pixelAt(drawn, kSide, x, y), kBlack) << x << ", " << y;
            }
        }
    }
    // Three probes inside the slanted edge. Pixel (40, 28) has its centre at about x 0.27, y 0.11,
    // and the edge there is at y 0.37.
    EXPECT_EQ(pixelAt(drawn, kSide, 1, 16), kRedPixel);
    EXPECT_EQ(pixelAt(drawn, kSide, 1, 31), kRedPixel);
    EXPECT_EQ(pixelAt(drawn, kSide, 40, 28), kRedPixel);
    // Same places, other winding: now a back face, so all bytes keep the cleared 0.
    drawTriangles(info, {{kTopHalfClockwise, kRed}});
    EXPECT_EQ(pixels(colour, kSide, kSide), Bytes(kSide * kSide * 4, 0));
}

// Uses off-centre rectangles, which would land in other rows if y were counted from the bottom:
// the 16-row viewport would then fill rows 48 to 63 and leave (2, 2) black.
TEST_F(GpuConventions, viewportAndScissorCountFromTheTopLeft) {
    const SDL_GPUGraphicsPipelineCreateInfo info = positionPipeline();
    drawTriangles(info, {{covering(0.5f), kRed}}, 0.0f, [](SDL_GPURenderPass* pass) {
        const SDL_GPUViewport viewport{0, 0, 32, 16, 0, 1};
        SDL_SetGPUViewport(pass, &viewport);
    });
    EXPECT_EQ(at(2, 2), kRedPixel);
    EXPECT_EQ(at(40, 2), kBlack);
    EXPECT_EQ(at(2, 20), kBlack);
    // The scissor keeps columns 8 to 15 and rows 4 to 7. The probes take the first and last pixel
    // inside, then the neighbours just outside on the left and below.
    drawTriangles(info, {{covering(0.5f), kGreen}}, 0.0f, [](SDL_GPURenderPass* pass) {
        const SDL_Rect scissor{8, 4, 8, 4};
        SDL_SetGPUScissor(pass, &scissor);
    });
    EXPECT_EQ(at(8, 4), kGreenPixel);
    EXPECT_EQ(at(15, 7), kGreenPixel);
    EXPECT_EQ(at(7, 4), kBlack);
    EXPECT_EQ(at(8, 8), kBlack);
}

// The two orders of the same pair show that depth decides and not draw order: 0.7 passes over 0.3,
// and 0.3 is rejected after 0.7.
TEST_F(GpuConventions, depthKeepsTheGreaterOrTheLesserAsAsked) {
    SDL_GPUGraphicsPipelineCreateInfo info = depthPipeline(SDL_GPU_COMPAREOP_GREATER_OR_EQUAL);
    drawTriangles(info, {{covering(0.3f), kRed}, {covering(0.7f), kGreen}});
    EXPECT_EQ(at(10, 10), kGreenPixel);
    drawTriangles(info, {{covering(0.7f), kGreen}, {covering(0.3f), kRed}});
    EXPECT_EQ(at(10, 10), kGreenPixel);
    // With depth cleared to 0.5, red at 0.7 already fails the less-than test, and green at 0.3
    // passes.
    info.depth_stencil_state.compare_op = SDL_GPU_COMPAREOP_LESS;
    drawTriangles(info, {{covering(0.7f), kRed}, {covering(0.3f), kGreen}}, 0.5f);
    EXPECT_EQ(at(10, 10), kGreenPixel);
}

// The compare is ALWAYS, so a missing pixel can only come from clipping. The triangle sits at
// depth 1.5, wholly past the far plane at 1.
TEST_F(GpuConventions, depthClipCutsPastTheFarPlaneAndClampingKeepsDepthOne) {
    SDL_GPUGraphicsPipelineCreateInfo info = depthPipeline(SDL_GPU_COMPAREOP_ALWAYS);
    info.rasterizer_state.enable_depth_clip = true;
    drawTriangles(info, {{covering(1.5f), kRed}});
    EXPECT_EQ(at(10, 10), kBlack);
    // Without the clip the fragments survive and their depth is clamped to the 0 to 1 range before
    // it is stored. 1.0 is exact in a float, hence the exact comparison.
    info.rasterizer_state.enable_depth_clip = false;
    drawTriangles(info, {{covering(1.5f), kRed}});
    EXPECT_EQ(at(10, 10), kRedPixel);
    EXPECT_EQ(depthAt(10, 10), 1.0f);
}

// Records refused and accepted calls in the same pass, then checks from the command trace and from
// the pixels that only the accepted draw took effect.
TEST_F(GpuConventions, anIndexedDrawPastItsIndexBufferOrABindPastABufferIsRefused) {
    const SDL_GPUGraphicsPipelineCreateInfo info = positionPipeline();
    SDL_GPUGraphicsPipeline* made = pipeline(info);
    const Triangle triangles[2] = {covering(0.5f), kTopHalf};
    SDL_GPUBuffer* vertices = filledBuffer(SDL_GPU_BUFFERUSAGE_VERTEX, triangles, sizeof triangles);
    const Uint32 indices[6] = {0, 1, 2, 0, 1, 2};
    SDL_GPUBuffer* indexBuffer = filledBuffer(SDL_GPU_BUFFERUSAGE_INDEX, indices, sizeof indices);
    hooks::traceCommands(true);
    const SDL_GPUColorTargetInfo colourInfo = colourTarget(colour);
    renderPass(&colourInfo, nullptr, [&](SDL_GPUCommandBuffer* commands, SDL_GPURenderPass* pass) {
        SDL_BindGPUGraphicsPipeline(pass, made);
        // The buffer holds 2 triangles, 72 bytes, and this offset is 72: the first byte past the
        // end.
        const SDL_GPUBufferBinding past{vertices, sizeof triangles};
        // SDL's error text stays until it is replaced, so it is reset before each call under test;
        // an older message could otherwise pass for this call's.
        SDL_SetError("");
        SDL_BindGPUVertexBuffers(pass, 0, &past, 1);
        EXPECT_NE(std::string(SDL_GetError()), "");
        const SDL_GPUBufferBinding binding{vertices, 0};
        SDL_BindGPUVertexBuffers(pass, 0, &binding, 1);
        const SDL_GPUBufferBinding indexPast{indexBuffer, sizeof indices};
        SDL_SetError("");
        SDL_BindGPUIndexBuffer(pass, &indexPast, SDL_GPU_INDEXELEMENTSIZE_32BIT);
        EXPECT_NE(std::string(SDL_GetError()), "");
        // Binding at byte 4 skips one index and leaves five: 1, 2, 0, 1, 2. Three indices from
        // position 3 would need a sixth, so that draw is refused. Three from position 2 are 0, 1,
        // 2, which the vertex offset of 3 turns into vertices 3, 4 and 5, the second triangle.
        const SDL_GPUBufferBinding indexBinding{indexBuffer, 4};
        SDL_BindGPUIndexBuffer(pass, &indexBinding, SDL_GPU_INDEXELEMENTSIZE_32BIT);
        SDL_PushGPUFragmentUniformData(commands, 0, kRed, 16);
        SDL_SetError("");
        SDL_DrawGPUIndexedPrimitives(pass, 3, 1, 3, 0, 0); // indices 4 to 6 of 6 from byte 4: one too many
        EXPECT_NE(std::string(SDL_GetError()).find("index buffer"), std::string::npos) << SDL_GetError();
        // Indices 2 to 4 from byte 4, i.e. 1, 2, 0 moved on by 3 vertices: the top-half triangle.
        SDL_DrawGPUIndexedPrimitives(pass, 3, 1, 2, 3, 0);
    });
    hooks::traceCommands(false);
    const std::vector<hooks::TraceEntry> trace = hooks::takeTrace();
    // One pipeline, one push and one draw: the refused indexed draw left no entry. This is an
    // assertion because the entries are indexed next.
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_EQ(trace[0].kind, hooks::TraceEntry::Kind::Pipeline);
    EXPECT_EQ(trace[0].object, made);
    EXPECT_EQ(trace[1].kind, hooks::TraceEntry::Kind::Push);
    EXPECT_EQ(trace[1].size, 16u);
    EXPECT_EQ(trace[2].kind, hooks::TraceEntry::Kind::Draw);
    EXPECT_TRUE(trace[2].indexed);
    EXPECT_EQ(trace[2].first, 2u);
    EXPECT_EQ(trace[2].vertexOffset, 3);
    // The first triangle in the buffer would have coloured both pixels, so red above and black
    // below shows that the vertex offset was applied.
    EXPECT_EQ(at(1, 1), kRedPixel);
    EXPECT_EQ(at(1, 40), kBlack);
    SDL_ReleaseGPUBuffer(device, vertices);
    SDL_ReleaseGPUBuffer(device, indexBuffer);
    SDL_ReleaseGPUGraphicsPipeline(device, made);
}

// The corners fall on pixel boundaries: x and y of -0.5 and 0.5 map to columns and rows 16 and 48.
TEST_F(GpuConventions, lineFillTouchesOnlyTheEdges) {
    SDL_GPUGraphicsPipelineCreateInfo info = positionPipeline();
    info.rasterizer_state.fill_mode = SDL_GPU_FILLMODE_LINE;
    const Triangle middle = {{{-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}}};
    drawTriangles(info, {{middle, kRed}});
    EXPECT_EQ(at(24, 40), kBlack);                                   // inside
    // The bottom edge runs exactly between rows 47 and 48, and the left edge between columns 15
    // and 16, so either neighbour is accepted.
    EXPECT_TRUE(at(20, 47) == kRedPixel || at(20, 48) == kRedPixel); // on the bottom edge
    EXPECT_TRUE(at(15, 30) == kRedPixel || at(16, 30) == kRedPixel); // on the left edge
}

// Both draws lie at depth 0.5 and the compare is strictly greater, so an unbiased second draw
// would fail everywhere. Red therefore shows only when the bias raises its depth. The triangles
// have constant depth, so their slope is 0 and the constant factor alone settles the result.
TEST_F(GpuConventions, depthBiasLiftsOrSinksACoplanarDraw) {
    struct Case {
        const char* name;
        SDL_GPUFillMode fill;
        float constant;
        float slope;
        bool shows;
    };
    const Case cases[] = {{"line lifted", SDL_GPU_FILLMODE_LINE, 2, 1, true},
                          {"line sunk", SDL_GPU_FILLMODE_LINE, -2, -1, false},
                          {"fill lifted", SDL_GPU_FILLMODE_FILL, 2, 0, true}};
    const Triangle middle = {{{-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        const SDL_GPUGraphicsPipelineCreateInfo under = depthPipeline(SDL_GPU_COMPAREOP_GREATER);
        // Starts as a copy so that the two pipelines differ in fill mode and bias only.
        SDL_GPUGraphicsPipelineCreateInfo over = under;
        over.rasterizer_state.fill_mode = entry.fill;
        over.rasterizer_state.enable_depth_bias = true;
        over.rasterizer_state.depth_bias_constant_factor = entry.constant;
        over.rasterizer_state.depth_bias_slope_factor = entry.slope;
        // The plane is filled wider than the biased draw, so each of its pixels lies over filled depth.
        drawTriangles(under, {{covering(0.5f), kGreen}, {middle, kRed, over}});
        int red = 0;
        const Bytes drawn = pixels(colour, kSide, kSide);
        for (std::size_t i = 0; i < drawn.size(); i += 4) {
            // The first byte of a pixel is red. The green underneath has 0 there, so this counts
            // pixels of the biased draw alone.
            red += drawn[i] == 255 ? 1 : 0;
        }
        EXPECT_EQ(red > 0, entry.shows) << red << " red pixels";
    }
}

// Checks the two masks apart: first depth is written while colour is blocked, then colour is
// written while depth is blocked.
TEST_F(GpuConventions, masksKeepColourOrDepthAsAsked) {
    SDL_GPUGraphicsPipelineCreateInfo colourless = depthPipeline(SDL_GPU_COMPAREOP_ALWAYS);
    colourless.target_info.color_target_descriptions = &maskedTarget_;
    // Both draws use the masked description. Colour stays cleared, yet depth ends at the second
    // draw's 0.7, as ALWAYS lets each draw overwrite it.
    drawTriangles(colourless, {{covering(0.5f), kGreen}, {covering(0.7f), kRed, colourless}});
    EXPECT_EQ(at(10, 10), kBlack);
    EXPECT_FLOAT_EQ(depthAt(10, 10), 0.7f);
    // Built afresh from the fixture's unmasked colour target, so colour is written again. The
    // clear value of 0.25 must outlive a draw at 0.7.
    const SDL_GPUGraphicsPipelineCreateInfo depthKept = depthPipeline(SDL_GPU_COMPAREOP_ALWAYS, false);
    drawTriangles(depthKept, {{covering(0.7f), kRed}}, 0.25f);
    EXPECT_EQ(at(10, 10), kRedPixel);
    EXPECT_FLOAT_EQ(depthAt(10, 10), 0.25f);
}

struct BlendCase {
    const char* name;
    SDL_GPUBlendFactor colourSource, colourDestination, alphaSource, alphaDestination;
};

// Computes on the CPU the multiplier that the GPU should apply to one channel, so the test can
// work out the expected pixel by itself.
float factor(SDL_GPUBlendFactor blend, const float* source, const float* destination, int channel) {
    switch (blend) {
    case SDL_GPU_BLENDFACTOR_ZERO:
        return 0;
    case SDL_GPU_BLENDFACTOR_ONE:
        return 1;
    case SDL_GPU_BLENDFACTOR_SRC_ALPHA:
        return source[3];
    case SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA:
        return 1 - source[3];
    // Also right for the alpha channel: in an alpha equation this factor means destination alpha,
    // which is what channel 3 holds.
    case SDL_GPU_BLENDFACTOR_DST_COLOR:
        return destination[channel];
    // A new case that uses another factor fails the test here until the factor is added, instead
    // of being compared with a wrong formula.
    default:
        ADD_FAILURE() << "no factor " << blend;
        return 0;
    }
}

TEST_F(GpuConventions, everyBlendPairOfTheRenderersTablesGivesItsFormula) {
    using enum wrn::sdl3::SDL_GPUBlendFactor;
    const BlendCase cases[] = {
        {"alpha over, alpha kept", SDL_GPU_BLENDFACTOR_SRC_ALPHA, SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
         SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA},
        {"alpha added", SDL_GPU_BLENDFACTOR_SRC_ALPHA, SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDFACTOR_ZERO,
         SDL_GPU_BLENDFACTOR_ONE},
        {"added", SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDFACTOR_ZERO, SDL_GPU_BLENDFACTOR_ONE},
        {"one and source alpha", SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDFACTOR_SRC_ALPHA, SDL_GPU_BLENDFACTOR_ZERO,
         SDL_GPU_BLENDFACTOR_ONE},
        {"multiplied", SDL_GPU_BLENDFACTOR_DST_COLOR, SDL_GPU_BLENDFACTOR_ZERO, SDL_GPU_BLENDFACTOR_ZERO,
         SDL_GPU_BLENDFACTOR_ONE},
        {"multiplied over", SDL_GPU_BLENDFACTOR_DST_COLOR, SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
         SDL_GPU_BLENDFACTOR_DST_COLOR, SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA},
        {"premultiplied over", SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
         SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA},
        {"alpha over both", SDL_GPU_BLENDFACTOR_SRC_ALPHA, SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
         SDL_GPU_BLENDFACTOR_SRC_ALPHA, SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA},
        {"one and source alpha both", SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDFACTOR_SRC_ALPHA, SDL_GPU_BLENDFACTOR_ONE,
         SDL_GPU_BLENDFACTOR_SRC_ALPHA},
    };
    // Multiples of 51/255, so both colours are stored in 8 bits without rounding, and the four
    // channels differ within each colour, so a mixed-up channel or factor shows.
    const float destination[4] = {51 / 255.f, 102 / 255.f, 153 / 255.f, 204 / 255.f};
    const float source[4] = {153 / 255.f, 51 / 255.f, 255 / 255.f, 102 / 255.f};
    for (const BlendCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        const SDL_GPUColorTargetDescription blended{SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM,
                                                    {entry.colourSource, entry.colourDestination, SDL_GPU_BLENDOP_ADD,
                                                     entry.alphaSource, entry.alphaDestination, SDL_GPU_BLENDOP_ADD,
                                                     0xF, true, false, 0, 0}};
        SDL_GPUGraphicsPipelineCreateInfo info = positionPipeline();
        // Copied before the blended target is put in, so the first draw lays down the destination
        // colour unblended.
        const SDL_GPUGraphicsPipelineCreateInfo plain = info;
        info.target_info.color_target_descriptions = &blended;
        drawTriangles(info, {{covering(0.5f), destination, plain}, {covering(0.5f), source}});
        const auto drawn = at(10, 10);
        for (int channel = 0; channel < 4; ++channel) {
            const bool alpha = channel == 3;
            // For "alpha over, alpha kept", red is 0.6 * 0.4 + 0.2 * 0.6 = 0.36, or 91.8 of 255.
            // The clamp mirrors the UNORM target: for "added", blue sums to 1.6 and is stored as
            // 1.
            const float want = std::min(
                1.0f,
                source[channel] * factor(alpha ? entry.alphaSource : entry.colourSource, source, destination, channel) +
                    destination[channel] *
                        factor(alpha ? entry.alphaDestination : entry.colourDestination, source, destination, channel));
            // One step of tolerance covers rounding to 8 bits.
            EXPECT_NEAR(drawn[channel], want * 255, 1.0) << "channel " << channel;
        }
    }
}

} // namespace

namespace {

using namespace wrn::test::gpu;

// Replay runs in submission order, so an upload submitted after a draw never changes what that draw reads.
TEST_F(GpuConventions, aVertexBufferUploadedWithCycleAfterASubmittedDrawLeavesThatDrawTheOldGeometry) {
    SDL_GPUGraphicsPipeline* made = pipeline(positionPipeline());
    SDL_GPUBuffer* vertices = filledBuffer(SDL_GPU_BUFFERUSAGE_VERTEX, &kTopHalf, sizeof(Triangle));
    const Triangle bottomHalf = {{{-1, -1, 0.5f}, {1, -1, 0.5f}, {-1, 0, 0.5f}}};
    SDL_GPUTransferBuffer* replacement = filledTransfer(Bytes(reinterpret_cast<const std::uint8_t*>(&bottomHalf),
                                                              reinterpret_cast<const std::uint8_t*>(&bottomHalf + 1)));
    // The hold spans both submissions, so the upload is already submitted while the draw is still
    // waiting. It has to end before the fences are waited on, since they signal only once the work
    // has run.
    hooks::holdReplay(device, true);
    SDL_GPUCommandBuffer* drawing = SDL_AcquireGPUCommandBuffer(device);
    const SDL_GPUColorTargetInfo colourInfo = colourTarget(colour, SDL_GPU_LOADOP_CLEAR);
    SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(drawing, &colourInfo, 1, nullptr);
    SDL_BindGPUGraphicsPipeline(pass, made);
    const SDL_GPUBufferBinding binding{vertices, 0};
    SDL_BindGPUVertexBuffers(pass, 0, &binding, 1);
    SDL_PushGPUFragmentUniformData(drawing, 0, kRed, 16);
    SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
    SDL_EndGPURenderPass(pass);
    SDL_GPUFence* drawn = SDL_SubmitGPUCommandBufferAndAcquireFence(drawing);
    SDL_GPUCommandBuffer* uploading = SDL_AcquireGPUCommandBuffer(device);
    SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(uploading);
    const SDL_GPUTransferBufferLocation from{replacement, 0};
    const SDL_GPUBufferRegion to{vertices, 0, sizeof(Triangle)};
    // The last argument is cycle: SDL may give the buffer new storage, leaving the old to work
    // that still uses it. Cycling drops the old contents, so the region covers the whole buffer.
    SDL_UploadToGPUBuffer(copy, &from, &to, true);
    SDL_EndGPUCopyPass(copy);
    SDL_GPUFence* uploaded = SDL_SubmitGPUCommandBufferAndAcquireFence(uploading);
    hooks::holdReplay(device, false);
    SDL_GPUFence* fences[2] = {drawn, uploaded};
    ASSERT_TRUE(SDL_WaitForGPUFences(device, true, fences, 2));
    SDL_ReleaseGPUFence(device, drawn);
    SDL_ReleaseGPUFence(device, uploaded);
    // Row 10 lies in the old top triangle and row 50 in the new bottom one, so these two pixels
    // tell which geometry the first draw read.
    EXPECT_EQ(at(1, 10), kRedPixel);
    EXPECT_EQ(at(1, 50), kBlack);
    // A later draw with a don't-care load reads the new geometry; the old pixels are not asked for.
    const SDL_GPUColorTargetInfo again = colourTarget(colour, SDL_GPU_LOADOP_DONT_CARE);
    // The binding is reused unchanged, as the buffer handle stays the same across the cycle. Only
    // a pixel that this draw covers is checked, since the rest of the target is undefined after a
    // don't-care load.
    renderPass(&again, nullptr, [&](SDL_GPUCommandBuffer* commands, SDL_GPURenderPass* later) {
        SDL_BindGPUGraphicsPipeline(later, made);
        SDL_BindGPUVertexBuffers(later, 0, &binding, 1);
        SDL_PushGPUFragmentUniformData(commands, 0, kGreen, 16);
        SDL_DrawGPUPrimitives(later, 3, 1, 0, 0);
    });
    EXPECT_EQ(at(1, 50), kGreenPixel);
    SDL_ReleaseGPUTransferBuffer(device, replacement);
    SDL_ReleaseGPUBuffer(device, vertices);
    SDL_ReleaseGPUGraphicsPipeline(device, made);
}

} // namespace
