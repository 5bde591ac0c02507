/*
 * Checks that requests which cannot be met are refused with an error text and leave no trace. It
 * covers three kinds: objects described with impossible sizes or usages, calls made to fail on
 * purpose through a test hook, and copies that reach outside their source or destination. Most
 * checks run from tables whose rows each spoil one thing in an otherwise good request, resetting
 * SDL's error text before the call and reading it right after. Objects, live counts and buffer
 * contents are then examined to show that a refusal changed nothing.
 */
#include "compat/sdl3_gpu_support.h"

#include <string>

namespace {

using namespace wrn::test::gpu;

// A description that is valid as it stands: one layer, one level, one sample, sampled only. Tests
// change a copy of it, so a refusal can be put down to the change.
SDL_GPUTextureCreateInfo plainTexture(Uint32 w, Uint32 h) {
    return {SDL_GPU_TEXTURETYPE_2D,
            SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM,
            SDL_GPU_TEXTUREUSAGE_SAMPLER,
            w,
            h,
            1,
            1,
            SDL_GPU_SAMPLECOUNT_1,
            0};
}

// The size limits are read from the device, so the rows past a limit fit whatever hardware runs
// the test.
TEST_F(GpuTest, unsoundTexturesAndBuffersAreRefusedWithAnError) {
    const hooks::Limits limits = hooks::limits(device);
    const auto side = static_cast<Uint32>(limits.textureSide);
    struct Case {
        const char* name;
        SDL_GPUTextureCreateInfo info;
    };
    std::vector<Case> cases;
    // Gives each row a fresh 8 by 8 description, so changes do not add up from row to row.
    auto add = [&](const char* name, auto change) {
        SDL_GPUTextureCreateInfo info = plainTexture(8, 8);
        change(info);
        cases.push_back({name, info});
    };
    add("no width", [](auto& info) { info.width = 0; });
    add("no height", [](auto& info) { info.height = 0; });
    // Made an array first, so that the 0 is judged as a layer count.
    add("no layers", [](auto& info) {
        info.type = SDL_GPU_TEXTURETYPE_2D_ARRAY;
        info.layer_count_or_depth = 0;
    });
    add("a side past the limit", [&](auto& info) { info.width = side + 1; });
    add("layers past the limit", [&](auto& info) {
        info.type = SDL_GPU_TEXTURETYPE_2D_ARRAY;
        info.layer_count_or_depth = static_cast<Uint32>(limits.layers) + 1;
    });
    // Both sides and the six faces are set so that the cube is well formed apart from its size.
    add("a cube side past the limit", [&](auto& info) {
        info.type = SDL_GPU_TEXTURETYPE_CUBE;
        info.width = info.height = static_cast<Uint32>(limits.cubeSide) * 2;
        info.layer_count_or_depth = 6;
    });
    add("a cube of 5 layers", [](auto& info) {
        info.type = SDL_GPU_TEXTURETYPE_CUBE;
        info.layer_count_or_depth = 5;
    });
    add("no levels", [](auto& info) { info.num_levels = 0; });
    // An 8 by 8 texture has at most 4 levels (8, 4, 2, 1), so 5 is the first count too many.
    add("too many levels", [](auto& info) { info.num_levels = 5; });
    // BC formats store blocks of 4 by 4 texels; a width of 6 would end halfway through a block.
    add("BC sides not multiples of 4", [](auto& info) {
        info.format = SDL_GPU_TEXTUREFORMAT_BC1_RGBA_UNORM;
        info.width = 6;
    });
    // The 8 by 8 size is fine for BC here, which leaves the colour target usage as the reason:
    // block-compressed formats cannot be rendered to.
    add("BC as colour target", [](auto& info) {
        info.format = SDL_GPU_TEXTUREFORMAT_BC3_RGBA_UNORM;
        info.usage |= SDL_GPU_TEXTUREUSAGE_COLOR_TARGET;
    });
    add("multisample and sampled", [](auto& info) {
        info.usage = SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET;
        info.sample_count = SDL_GPU_SAMPLECOUNT_4;
    });
    // Sampling is dropped from the usage, unlike in the row before, so the second level is the
    // only thing wrong.
    add("multisample with levels", [](auto& info) {
        info.usage = SDL_GPU_TEXTUREUSAGE_COLOR_TARGET;
        info.sample_count = SDL_GPU_SAMPLECOUNT_4;
        info.num_levels = 2;
    });
    add("a 3-D texture", [](auto& info) { info.type = SDL_GPU_TEXTURETYPE_3D; });
    add("storage usage", [](auto& info) { info.usage = SDL_GPU_TEXTUREUSAGE_GRAPHICS_STORAGE_READ; });
    add("a format the layer lacks", [](auto& info) { info.format = static_cast<SDL_GPUTextureFormat>(7); });
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Without the reset, the message left by the previous row would satisfy the check below
        // even if this refusal set none.
        SDL_SetError("");
        EXPECT_EQ(SDL_CreateGPUTexture(device, &entry.info), nullptr);
        EXPECT_NE(std::string(SDL_GetError()), "");
    }
    // The largest side itself is taken.
    const SDL_GPUTextureCreateInfo widest{SDL_GPU_TEXTURETYPE_2D,
                                          SDL_GPU_TEXTUREFORMAT_R8_UNORM,
                                          SDL_GPU_TEXTUREUSAGE_SAMPLER,
                                          side,
                                          1,
                                          1,
                                          1,
                                          SDL_GPU_SAMPLECOUNT_1,
                                          0};
    // Together with the row one past the limit, this pins the limit from both sides. One row of
    // one-byte texels keeps the allocation small.
    SDL_GPUTexture* texture = SDL_CreateGPUTexture(device, &widest);
    EXPECT_NE(texture, nullptr) << SDL_GetError();
    SDL_ReleaseGPUTexture(device, texture);

    SDL_SetError("");
    // Buffers and transfer buffers of 0 bytes are refused in the same way as textures without an
    // extent.
    const SDL_GPUBufferCreateInfo emptyBuffer{SDL_GPU_BUFFERUSAGE_VERTEX, 0, 0};
    EXPECT_EQ(SDL_CreateGPUBuffer(device, &emptyBuffer), nullptr);
    EXPECT_NE(std::string(SDL_GetError()), "");
    SDL_SetError("");
    const SDL_GPUTransferBufferCreateInfo emptyTransfer{SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD, 0, 0};
    EXPECT_EQ(SDL_CreateGPUTransferBuffer(device, &emptyTransfer), nullptr);
    EXPECT_NE(std::string(SDL_GetError()), "");
}

// Makes one object of the call's kind and releases it; false when the call failed.
bool makeAndRelease(SDL_GPUDevice* device, hooks::Call call) {
    switch (call) {
    case hooks::Call::Texture: {
        const SDL_GPUTextureCreateInfo info = plainTexture(4, 4);
        SDL_GPUTexture* texture = SDL_CreateGPUTexture(device, &info);
        SDL_ReleaseGPUTexture(device, texture);
        // Only the pointer's value is compared here; the object itself has already been released.
        return texture != nullptr;
    }
    case hooks::Call::Buffer: {
        const SDL_GPUBufferCreateInfo info{SDL_GPU_BUFFERUSAGE_INDEX, 64, 0};
        SDL_GPUBuffer* buffer = SDL_CreateGPUBuffer(device, &info);
        SDL_ReleaseGPUBuffer(device, buffer);
        return buffer != nullptr;
    }
    case hooks::Call::TransferBuffer:
    case hooks::Call::Map: {
        const SDL_GPUTransferBufferCreateInfo info{SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD, 64, 0};
        SDL_GPUTransferBuffer* buffer = SDL_CreateGPUTransferBuffer(device, &info);
        // Creation and mapping share this branch, and a failure of either gives false. The short
        // circuit keeps a buffer that was not made from being mapped.
        const bool mapped = buffer != nullptr && SDL_MapGPUTransferBuffer(device, buffer, true) != nullptr;
        SDL_ReleaseGPUTransferBuffer(device, buffer);
        return mapped;
    }
    case hooks::Call::CommandBuffer:
    case hooks::Call::FencedSubmit: {
        SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
        // Returns before anything else is called, so the error text is still the one from the
        // failed acquire.
        if (commands == nullptr) {
            return false;
        }
        SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
        // There is nothing to wait for when the submit itself failed. After a good submit the wait
        // lets the work finish before the caller counts live objects.
        if (fence != nullptr) {
            SDL_WaitForGPUFences(device, true, &fence, 1);
        }
        SDL_ReleaseGPUFence(device, fence);
        return fence != nullptr;
    }
    case hooks::Call::RenderPass: {
        SDL_GPUTextureCreateInfo info = plainTexture(4, 4);
        info.usage = SDL_GPU_TEXTUREUSAGE_COLOR_TARGET;
        SDL_GPUTexture* texture = SDL_CreateGPUTexture(device, &info);
        SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
        SDL_GPUColorTargetInfo target{};
        target.texture = texture;
        target.load_op = SDL_GPU_LOADOP_CLEAR;
        target.store_op = SDL_GPU_STOREOP_STORE;
        SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(commands, &target, 1, nullptr);
        // A pass that failed to begin must not be ended, but the command buffer was acquired all
        // the same and still has to be submitted below.
        if (pass != nullptr) {
            SDL_EndGPURenderPass(pass);
        }
        // Saved here and put back at the end, because the submit, wait and release calls in
        // between could replace the text that the test compares.
        const std::string error = SDL_GetError();
        SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
        SDL_WaitForGPUFences(device, true, &fence, 1);
        SDL_ReleaseGPUFence(device, fence);
        SDL_ReleaseGPUTexture(device, texture);
        SDL_SetError(error.c_str());
        return pass != nullptr;
    }
    // Kinds that this function does not make; they give false. They are named instead of caught by
    // a default, so a compiler that warns about unhandled enumerators can point out a new one.
    case hooks::Call::Shader:
    case hooks::Call::Pipeline:
    case hooks::Call::Sampler:  // injected in the shader tests
    case hooks::Call::PngWrite: // and in the PNG tests
    case hooks::Call::PngSync:
    case hooks::Call::Count:
        break;
    }
    return false;
}

TEST_F(GpuTest, theInjectedNthCallFailsWithItsTextAndLeavesNothingBehind) {
    const std::pair<hooks::Call, const char*> calls[] = {
        {hooks::Call::Texture, "texture"},
        {hooks::Call::Buffer, "buffer"},
        {hooks::Call::TransferBuffer, "transfer"},
        {hooks::Call::CommandBuffer, "command buffer"},
        {hooks::Call::Map, "map"},
        {hooks::Call::FencedSubmit, "fenced submit"},
        {hooks::Call::RenderPass, "render pass"},
    };
    for (const auto& [call, name] : calls) {
        SCOPED_TRACE(name);
        const std::string text = std::string("injected ") + name + " failure";
        // Armed before the first run, so the runs below are calls 1, 2 and 3: the first succeeds,
        // the second fails with exactly this text, and the third shows that the failure happens
        // once only.
        hooks::failNth(call, 2, text.c_str());
        EXPECT_TRUE(makeAndRelease(device, call));
        SDL_SetError("");
        EXPECT_FALSE(makeAndRelease(device, call));
        EXPECT_EQ(std::string(SDL_GetError()), text);
        EXPECT_TRUE(makeAndRelease(device, call));
        // Checked after the failed run as well as the good ones, so an object half made by the
        // failing call would be counted here.
        EXPECT_EQ(liveEverything(), 1); // the device alone
    }
}

// Copies that would reach outside a texture, a buffer or a transfer buffer are refused when recorded.
TEST_F(GpuTest, copiesOutsideTheirTexturesAndBuffersAreRefusedAndNotRecorded) {
    // Two layers and three levels of 4 by 16, 2 by 8 and 1 by 4 texels. A texel takes 16 bytes, so
    // a whole layer of level 0 is 1024 bytes; the rows below are built on these sizes.
    SDL_GPUTexture* texture = makeTexture(SDL_GPU_TEXTURETYPE_2D_ARRAY, SDL_GPU_TEXTUREFORMAT_R32G32B32A32_FLOAT, 4, 16,
                                          2, 3, SDL_GPU_TEXTUREUSAGE_SAMPLER);
    SDL_GPUTexture* blocks = makeTexture(SDL_GPU_TEXTURETYPE_2D, SDL_GPU_TEXTUREFORMAT_BC3_RGBA_UNORM, 8, 8);
    SDL_GPUTexture* cube = makeTexture(SDL_GPU_TEXTURETYPE_CUBE, SDL_GPU_TEXTUREFORMAT_R8_UNORM, 4, 4, 6);
    const SDL_GPUTextureCreateInfo multisampleInfo{SDL_GPU_TEXTURETYPE_2D,
                                                   SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM,
                                                   SDL_GPU_TEXTUREUSAGE_COLOR_TARGET,
                                                   4,
                                                   4,
                                                   1,
                                                   1,
                                                   SDL_GPU_SAMPLECOUNT_4,
                                                   0};
    SDL_GPUTexture* multisample = SDL_CreateGPUTexture(device, &multisampleInfo);
    ASSERT_NE(multisample, nullptr) << SDL_GetError();
    const SDL_GPUBufferCreateInfo bufferInfo{SDL_GPU_BUFFERUSAGE_VERTEX, 64, 0};
    SDL_GPUBuffer* buffer = SDL_CreateGPUBuffer(device, &bufferInfo);
    // Known contents for level 0 of layer 1, compared at the end to show that no refused upload
    // reached them.
    const Bytes kept = patternBytes(4 * 16 * 16, 1);
    upload(texture, kept, 4, 16, 0, 1);
    SDL_GPUTransferBuffer* source = filledTransfer(patternBytes(4096, 3));
    SDL_GPUTransferBuffer* target = filledTransfer(Bytes(4096, 0x5A)); // an upload buffer, for the wrong-kind rows
    SDL_GPUTransferBuffer* downloads = makeTransfer(SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD, 4096);
    // Both possible download destinations start filled with one known byte, so any copy that
    // slipped through would show as a changed byte.
    std::memset(SDL_MapGPUTransferBuffer(device, downloads, false), 0x5A, 4096);
    // Gives the buffer the first 64 bytes of the source before the refused copies are tried.
    copyPass([&](SDL_GPUCopyPass* pass) {
        const SDL_GPUTransferBufferLocation whole{source, 0};
        const SDL_GPUBufferRegion all{buffer, 0, 64};
        SDL_UploadToGPUBuffer(pass, &whole, &all, false);
    });
    // Relies on patternBytes giving the same bytes for the same arguments, here those used to fill
    // `source`.
    const Bytes sourceBytes = patternBytes(4096, 3);
    const Bytes bufferBefore(sourceBytes.begin(), sourceBytes.begin() + 64); // what the buffer holds now

    // The region reads texture, level, layer, x, y, z, width, height, depth; the transfer reads
    // buffer, offset, texels per row, rows per layer, where 0 means tightly packed.
    struct TextureRow {
        const char* name;
        SDL_GPUTextureRegion region;
        SDL_GPUTextureTransferInfo transfer;
    };
    // Some rows pass only if sums are taken in more than 32 bits: 0xFFFFFFF0 + 0x14 wraps to 4,
    // exactly the texture's width, and 1 << 28 texels of 16 bytes wrap to a row of 0 bytes. Others
    // miss by the smallest step: 3073 + 1024 is 4097 in a buffer of 4096, and level 1 has 8 rows
    // where 9 are asked for.
    const TextureRow uploads[] = {
        {"level past the levels", {texture, 3, 1, 0, 0, 0, 1, 1, 1}, {source, 0, 0, 0}},
        {"layer past the layers", {texture, 0, 2, 0, 0, 0, 4, 16, 1}, {source, 0, 0, 0}},
        {"face 6 of a cube", {cube, 0, 6, 0, 0, 0, 4, 4, 1}, {source, 0, 0, 0}},
        {"right edge past the level", {texture, 0, 1, 1, 0, 0, 4, 1, 1}, {source, 0, 0, 0}},
        {"bottom edge past level 1", {texture, 1, 1, 0, 0, 0, 2, 9, 1}, {source, 0, 0, 0}},
        {"x wrapping in 32 bits", {texture, 0, 1, 0xFFFFFFF0u, 0, 0, 0x14, 1, 1}, {source, 0, 0, 0}},
        {"no texels", {texture, 0, 1, 0, 0, 0, 0, 1, 1}, {source, 0, 0, 0}},
        {"depth of a 2-D region", {texture, 0, 1, 0, 0, 1, 1, 1, 1}, {source, 0, 0, 0}},
        {"block region off the blocks", {blocks, 0, 0, 2, 0, 0, 4, 4, 1}, {source, 0, 0, 0}},
        {"block region of part blocks", {blocks, 0, 0, 0, 0, 0, 6, 4, 1}, {source, 0, 0, 0}},
        {"rows shorter than the region", {texture, 0, 1, 0, 0, 0, 4, 2, 1}, {source, 0, 3, 0}},
        {"one byte past the transfer buffer", {texture, 0, 1, 0, 0, 0, 4, 16, 1}, {source, 3073, 0, 0}},
        {"offset wrapping in 32 bits", {texture, 0, 1, 0, 0, 0, 4, 16, 1}, {source, 0xFFFFFF00u, 0, 0}},
        {"row bytes wrapping in 32 bits", {texture, 0, 1, 0, 0, 0, 1, 2, 1}, {source, 0, 1u << 28, 0}},
        {"from a download buffer", {texture, 0, 1, 0, 0, 0, 1, 1, 1}, {downloads, 0, 0, 0}},
        {"into a multisample texture", {multisample, 0, 0, 0, 0, 0, 4, 4, 1}, {source, 0, 0, 0}},
        {"no texture", {nullptr, 0, 0, 0, 0, 0, 1, 1, 1}, {source, 0, 0, 0}},
        {"no transfer buffer", {texture, 0, 1, 0, 0, 0, 1, 1, 1}, {nullptr, 0, 0, 0}},
    };
    // Here the transfer buffer is the destination, so an upload buffer is the wrong kind; in the
    // uploads above it is the download buffer.
    const TextureRow textureDownloads[] = {
        {"past the transfer buffer", {texture, 0, 1, 0, 0, 0, 4, 16, 1}, {downloads, 3073, 0, 0}},
        {"rows wrapping in 32 bits", {texture, 0, 1, 0, 0, 0, 1, 2, 1}, {downloads, 0, 1u << 28, 0}},
        {"into an upload buffer", {texture, 0, 1, 0, 0, 0, 1, 1, 1}, {target, 0, 0, 0}},
        {"layer past the layers", {texture, 0, 2, 0, 0, 0, 1, 1, 1}, {downloads, 0, 0, 0}},
    };
    struct BufferRow {
        const char* name;
        SDL_GPUBufferRegion region;
        SDL_GPUTransferBufferLocation location;
    };
    // The buffer has 64 bytes: 60 + 8 ends at 68, and 0xFFFFFFF8 + 16 wraps to 8, which would look
    // in range in 32 bits.
    const BufferRow bufferUploads[] = {
        {"past the buffer's end", {buffer, 60, 8}, {source, 0}},
        {"offset wrapping in 32 bits", {buffer, 0xFFFFFFF8u, 16}, {source, 0}},
        {"past the transfer buffer", {buffer, 0, 8}, {source, 4092}},
        {"no bytes", {buffer, 0, 0}, {source, 0}},
        {"from a download buffer", {buffer, 0, 8}, {downloads, 0}},
    };
    // Each size misses by one byte: 65 of 64 in the buffer, and 4033 + 64 = 4097 of 4096 in the
    // transfer buffer.
    const BufferRow bufferDownloads[] = {
        {"past the buffer's end", {buffer, 0, 65}, {downloads, 0}},
        {"past the transfer buffer", {buffer, 0, 64}, {downloads, 4033}},
        {"into an upload buffer", {buffer, 0, 8}, {target, 0}},
    };
    // The error is read straight after each recording call, before the pass is submitted, so the
    // refusal has to come at recording time. The row's name goes into the message because all rows
    // share one loop.
    copyPass([&](SDL_GPUCopyPass* pass) {
        for (const TextureRow& row : uploads) {
            SDL_SetError("");
            SDL_UploadToGPUTexture(pass, &row.transfer, &row.region, false);
            EXPECT_NE(std::string(SDL_GetError()), "") << row.name;
        }
        for (const TextureRow& row : textureDownloads) {
            SDL_SetError("");
            SDL_DownloadFromGPUTexture(pass, &row.region, &row.transfer);
            EXPECT_NE(std::string(SDL_GetError()), "") << "download " << row.name;
        }
        for (const BufferRow& row : bufferUploads) {
            SDL_SetError("");
            SDL_UploadToGPUBuffer(pass, &row.location, &row.region, false);
            EXPECT_NE(std::string(SDL_GetError()), "") << "buffer " << row.name;
        }
        for (const BufferRow& row : bufferDownloads) {
            SDL_SetError("");
            SDL_DownloadFromGPUBuffer(pass, &row.region, &row.location);
            EXPECT_NE(std::string(SDL_GetError()), "") << "buffer download " << row.name;
        }
    });
    // An error alone would not prove that the copy was dropped. These comparisons run after the
    // pass and find the texture layer and both transfer buffers as they were.
    EXPECT_EQ(download(texture, 4, 16, kept.size(), 0, 1), kept);
    EXPECT_EQ(readTransfer(downloads, 0, 4096), Bytes(4096, 0x5A));
    EXPECT_EQ(readTransfer(target, 0, 4096), Bytes(4096, 0x5A));
    // The vertex buffer's contents are fetched through a fresh download buffer, since `downloads`
    // has to keep its fill byte for the check above.
    SDL_GPUTransferBuffer* check = makeTransfer(SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD, 64);
    copyPass([&](SDL_GPUCopyPass* pass) {
        const SDL_GPUBufferRegion all{buffer, 0, 64};
        const SDL_GPUTransferBufferLocation into{check, 0};
        SDL_DownloadFromGPUBuffer(pass, &all, &into);
    });
    EXPECT_EQ(readTransfer(check, 0, 64), bufferBefore);
    for (SDL_GPUTransferBuffer* transfer : {source, target, downloads, check}) {
        SDL_ReleaseGPUTransferBuffer(device, transfer);
    }
    SDL_ReleaseGPUBuffer(device, buffer);
    for (SDL_GPUTexture* made : {texture, blocks, cube, multisample}) {
        SDL_ReleaseGPUTexture(device, made);
    }
}

} // namespace
