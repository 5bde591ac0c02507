/*
 * Checks that submitted GPU work keeps the data it was recorded with, whatever the caller does to
 * the buffers and textures meanwhile. Tests hold replay through a hook, record and submit copies,
 * then remap or release the resources while the work is still pending. Only after replay is let go
 * do they wait on fences or for idle and compare the texels, because a wait during the hold could
 * not finish. The fixture's texture starts with one known pattern and the tests upload two others,
 * so the bytes read back tell which upload ran last. The final test drops the hold and submits
 * from several threads at once.
 */
#include "compat/sdl3_gpu_support.h"

#include <atomic>
#include <thread>

namespace {

using namespace wrn::test::gpu;

constexpr Uint32 kSide = 4;
// Four bytes per RGBA texel: 4 * 4 * 4 = 64.
constexpr Uint32 kBytes = kSide * kSide * 4;

class GpuReplay : public GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        // A failed assertion in the base setup returns only from that function, so the device is
        // checked before anything is made on it.
        if (device != nullptr) {
            texture = makeTexture(SDL_GPU_TEXTURETYPE_2D, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, kSide, kSide);
            upload(texture, before, kSide, kSide);
        }
    }
    void TearDown() override {
        // A test that stopped early may have left replay held. It is let go before the texture and
        // the device are destroyed, so that pending work can run.
        hooks::holdReplay(device, false);
        SDL_ReleaseGPUTexture(device, texture);
        GpuTest::TearDown();
    }

    // Records an upload of the whole texture from `source` into a new command buffer.
    SDL_GPUCommandBuffer* recordUpload(SDL_GPUTransferBuffer* source) {
        SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
        SDL_GPUCopyPass* pass = SDL_BeginGPUCopyPass(commands);
        // The zeros mean offset 0 and tightly packed rows.
        const SDL_GPUTextureTransferInfo from{source, 0, 0, 0};
        const SDL_GPUTextureRegion to{texture, 0, 0, 0, 0, 0, kSide, kSide, 1};
        // The last argument turns cycling off, so the upload writes to the texture's present
        // contents and later copies see it in submission order.
        SDL_UploadToGPUTexture(pass, &from, &to, false);
        SDL_EndGPUCopyPass(pass);
        // Returned without being submitted; the caller has to submit or cancel it.
        return commands;
    }

    SDL_GPUFence* submitAndFence(SDL_GPUCommandBuffer* commands) {
        SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
        EXPECT_NE(fence, nullptr) << SDL_GetError();
        return fence;
    }

    // Replay must not be held when this is called, since the fence cannot signal until the work
    // has run. The fence is gone afterwards.
    void waitAndRelease(SDL_GPUFence* fence) {
        EXPECT_TRUE(SDL_WaitForGPUFences(device, true, &fence, 1));
        SDL_ReleaseGPUFence(device, fence);
    }

    // Writes `bytes` and returns the address they were mapped at. The buffer is unmapped by then,
    // so the address serves only to compare whether two mappings share storage. With `cycle` set,
    // the layer may give the buffer new storage if pending work still needs the old.
    void* mapWith(SDL_GPUTransferBuffer* buffer, bool cycle, const Bytes& bytes) {
        void* mapped = SDL_MapGPUTransferBuffer(device, buffer, cycle);
        std::memcpy(mapped, bytes.data(), bytes.size());
        SDL_UnmapGPUTransferBuffer(device, buffer);
        return mapped;
    }

    // Three seeds give three different patterns. They are set when the fixture is constructed,
    // before SetUp uploads `before`.
    const Bytes before = patternBytes(kBytes, 1);
    const Bytes first = patternBytes(kBytes, 2);
    const Bytes second = patternBytes(kBytes, 3);
    SDL_GPUTexture* texture = nullptr;
};

// Covers both moments at which an upload depends on its buffer: recorded but not yet submitted,
// and submitted but not yet run. In either case a cycling map must move to new storage and leave
// the old bytes to the upload.
TEST_F(GpuReplay, cyclingABufferThatAnUploadStillReadsLeavesThatUploadItsBytes) {
    for (const bool submitFirst : {false, true}) {
        SCOPED_TRACE(submitFirst ? "submitted upload" : "recorded upload");
        // Held before anything is recorded, so the upload cannot finish before the second mapping
        // and free the storage early.
        hooks::holdReplay(device, true);
        SDL_GPUTransferBuffer* source = makeTransfer(SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD, kBytes);
        void* firstAddress = mapWith(source, false, first);
        SDL_GPUCommandBuffer* commands = recordUpload(source);
        SDL_GPUFence* fence = submitFirst ? submitAndFence(commands) : nullptr;
        void* secondAddress = mapWith(source, true, second);
        // A different address shows that the second pattern was not written over the bytes the
        // upload has yet to read.
        EXPECT_NE(secondAddress, firstAddress);
        // In the first round the command buffer is submitted only after the remapping, so the
        // upload must have kept its storage since it was recorded.
        if (!submitFirst) {
            fence = submitAndFence(commands);
        }
        hooks::holdReplay(device, false);
        waitAndRelease(fence);
        EXPECT_EQ(download(texture, kSide, kSide, kBytes), first);
        // The new bytes are the buffer's now.
        waitAndRelease(submitAndFence(recordUpload(source)));
        EXPECT_EQ(download(texture, kSide, kSide, kBytes), second);
        SDL_ReleaseGPUTransferBuffer(device, source);
    }
}

// Cycling costs nothing while no work refers to the buffer: the map hands back the same storage.
// Replay is not held here, so waiting on the upload's fence is enough to make the buffer idle
// again before the last mapping.
TEST_F(GpuReplay, cyclingAnUnusedBufferKeepsItsAddress) {
    SDL_GPUTransferBuffer* source = makeTransfer(SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD, kBytes);
    void* address = mapWith(source, true, first);
    EXPECT_EQ(mapWith(source, true, first), address);
    waitAndRelease(submitAndFence(recordUpload(source)));
    // Once the upload has run nothing holds the bytes any more.
    EXPECT_EQ(mapWith(source, true, second), address);
    SDL_ReleaseGPUTransferBuffer(device, source);
}

// Releasing the handle must not take the bytes from an upload that still needs them. Each round
// uploads a different pattern, so the second cannot pass on texels left by the first.
TEST_F(GpuReplay, anUploadBufferReleasedBeforeOrAfterSubmissionStillUploads) {
    for (const bool releaseFirst : {true, false}) {
        SCOPED_TRACE(releaseFirst ? "released before submission" : "released after submission");
        hooks::holdReplay(device, true);
        SDL_GPUTransferBuffer* source = filledTransfer(releaseFirst ? first : second);
        SDL_GPUCommandBuffer* commands = recordUpload(source);
        if (releaseFirst) {
            SDL_ReleaseGPUTransferBuffer(device, source);
        }
        SDL_GPUFence* fence = submitAndFence(commands);
        if (!releaseFirst) {
            SDL_ReleaseGPUTransferBuffer(device, source);
        }
        hooks::holdReplay(device, false);
        waitAndRelease(fence);
        EXPECT_EQ(download(texture, kSide, kSide, kBytes), releaseFirst ? first : second);
    }
}

// The download is submitted before the upload, and both are still pending when replay resumes. The
// download must therefore see the texture as it was, even though the test waits for the later
// submission first.
TEST_F(GpuReplay, anUploadAfterASubmittedDownloadLeavesTheDownloadTheOldTexels) {
    hooks::holdReplay(device, true);
    SDL_GPUTransferBuffer* target = makeTransfer(SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD, kBytes);
    SDL_GPUCommandBuffer* reading = SDL_AcquireGPUCommandBuffer(device);
    SDL_GPUCopyPass* pass = SDL_BeginGPUCopyPass(reading);
    const SDL_GPUTextureRegion from{texture, 0, 0, 0, 0, 0, kSide, kSide, 1};
    const SDL_GPUTextureTransferInfo to{target, 0, 0, 0};
    SDL_DownloadFromGPUTexture(pass, &from, &to);
    SDL_EndGPUCopyPass(pass);
    SDL_GPUFence* read = submitAndFence(reading);
    SDL_GPUTransferBuffer* source = filledTransfer(first);
    SDL_GPUFence* written = submitAndFence(recordUpload(source));
    hooks::holdReplay(device, false);
    waitAndRelease(written);
    waitAndRelease(read);
    // Submission order decides: the earlier download holds the starting pattern, while the texture
    // itself now holds the uploaded one.
    EXPECT_EQ(readTransfer(target, 0, kBytes), before);
    EXPECT_EQ(download(texture, kSide, kSide, kBytes), first);
    SDL_ReleaseGPUTransferBuffer(device, source);
    SDL_ReleaseGPUTransferBuffer(device, target);
}

TEST_F(GpuReplay, fencesAnswerAtOnceWhileReplayIsHeldAndSignalAfter) {
    hooks::holdReplay(device, true);
    SDL_GPUTransferBuffer* source = filledTransfer(first);
    // One submission does work and the other is empty; an empty command buffer needs a fence that
    // behaves the same way.
    SDL_GPUFence* fences[2] = {submitAndFence(recordUpload(source)),
                               submitAndFence(SDL_AcquireGPUCommandBuffer(device))};
    // A query reports the state without waiting, so it returns false here instead of blocking on
    // work that cannot run yet.
    EXPECT_FALSE(SDL_QueryGPUFence(device, fences[0]));
    EXPECT_FALSE(SDL_QueryGPUFence(device, fences[1]));
    hooks::holdReplay(device, false);
    // With false, the wait returns once any one fence has signalled, so the next check accepts
    // either. The later wait with true requires both.
    EXPECT_TRUE(SDL_WaitForGPUFences(device, false, fences, 2));
    EXPECT_TRUE(SDL_QueryGPUFence(device, fences[0]) || SDL_QueryGPUFence(device, fences[1]));
    EXPECT_TRUE(SDL_WaitForGPUFences(device, true, fences, 2));
    EXPECT_TRUE(SDL_QueryGPUFence(device, fences[0]));
    EXPECT_TRUE(SDL_QueryGPUFence(device, fences[1]));
    SDL_ReleaseGPUFence(device, fences[0]);
    SDL_ReleaseGPUFence(device, fences[1]);
    // Counts the fence handles themselves: after both releases none may remain, although each was
    // queried and waited on more than once.
    EXPECT_EQ(hooks::liveHandles(hooks::Handle::Fence), 0);
    SDL_ReleaseGPUTransferBuffer(device, source);
}

// Submits three command buffers without fences, so the idle wait is the only thing that makes the
// results ready to read.
TEST_F(GpuReplay, idleWaitFindsEverySubmissionDone) {
    hooks::holdReplay(device, true);
    SDL_GPUTransferBuffer* target = makeTransfer(SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD, 3 * kBytes);
    SDL_GPUTransferBuffer* sources[3] = {filledTransfer(first), filledTransfer(second), filledTransfer(before)};
    for (Uint32 i = 0; i < 3; ++i) {
        SDL_GPUCommandBuffer* commands = recordUpload(sources[i]);
        SDL_GPUCopyPass* pass = SDL_BeginGPUCopyPass(commands);
        const SDL_GPUTextureRegion from{texture, 0, 0, 0, 0, 0, kSide, kSide, 1};
        // Each round downloads into its own 64 bytes of the shared buffer, at offsets 0, 64 and
        // 128. The three results can then be told apart even though the uploads all overwrite one
        // texture.
        const SDL_GPUTextureTransferInfo to{target, i * kBytes, 0, 0};
        SDL_DownloadFromGPUTexture(pass, &from, &to);
        SDL_EndGPUCopyPass(pass);
        EXPECT_TRUE(SDL_SubmitGPUCommandBuffer(commands));
        // Released while replay is still held, so the submitted upload has to keep the source
        // bytes by itself.
        SDL_ReleaseGPUTransferBuffer(device, sources[i]);
    }
    hooks::holdReplay(device, false);
    EXPECT_TRUE(SDL_WaitForGPUIdle(device));
    // Each part holds the pattern uploaded in its own round, which proves that the copies ran in
    // the order they were recorded and submitted.
    EXPECT_EQ(readTransfer(target, 0, kBytes), first);
    EXPECT_EQ(readTransfer(target, kBytes, kBytes), second);
    EXPECT_EQ(readTransfer(target, 2 * kBytes, kBytes), before);
    SDL_ReleaseGPUTransferBuffer(device, target);
}

// Releases the handles of a second texture and of the source buffer while a command buffer still
// refers to them. Cancelling must then drop those last references and run none of the recorded
// copies.
TEST_F(GpuReplay, aCancelledCommandBufferRunsNothingAndFreesWhatOnlyItHeld) {
    SDL_GPUTransferBuffer* source = filledTransfer(first);
    SDL_GPUCommandBuffer* commands = recordUpload(source);
    SDL_GPUTexture* onlyRecorded = makeTexture(SDL_GPU_TEXTURETYPE_2D, SDL_GPU_TEXTUREFORMAT_R8_UNORM, 4, 4);
    SDL_GPUCopyPass* pass = SDL_BeginGPUCopyPass(commands);
    const SDL_GPUTextureTransferInfo from{source, 0, 0, 0};
    // One byte per texel here, so this copy reads only the first 16 of the source's 64 bytes.
    const SDL_GPUTextureRegion to{onlyRecorded, 0, 0, 0, 0, 0, 4, 4, 1};
    SDL_UploadToGPUTexture(pass, &from, &to, false);
    SDL_EndGPUCopyPass(pass);
    SDL_ReleaseGPUTexture(device, onlyRecorded);
    SDL_ReleaseGPUTransferBuffer(device, source);
    // The fixture's texture and the released one.
    EXPECT_EQ(hooks::liveGlObjects(hooks::GlObject::Texture), 2); // the recorded upload holds it
    EXPECT_TRUE(SDL_CancelGPUCommandBuffer(commands));
    EXPECT_EQ(hooks::liveGlObjects(hooks::GlObject::Texture), 1);
    EXPECT_EQ(hooks::liveHandles(hooks::Handle::CommandBuffer), 0);
    // The upload into the fixture's texture was recorded too, so the starting pattern shows that
    // it never ran.
    EXPECT_EQ(download(texture, kSide, kSide, kBytes), before);
}

// Each worker makes, uploads, fences, downloads and releases its textures while the main thread submits too.
TEST_F(GpuTest, workerThreadsUploadOnTheirOwnFencesBesideTheMainThread) {
    constexpr int kWorkers = 4;
    constexpr int kTexturesEach = 200;
    constexpr Uint32 kWorkerSide = 8;
    constexpr Uint32 kWorkerBytes = kWorkerSide * kWorkerSide * 4;
    // Workers add their results to these atomics, and the totals are compared once all threads
    // have finished.
    std::atomic<int> exact{0};
    std::atomic<int> signalled{0};
    std::atomic<bool> done{false};
    auto work = [&](int worker) {
        for (int i = 0; i < kTexturesEach; ++i) {
            const SDL_GPUTextureCreateInfo info{SDL_GPU_TEXTURETYPE_2D,
                                                SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM,
                                                SDL_GPU_TEXTUREUSAGE_SAMPLER,
                                                kWorkerSide,
                                                kWorkerSide,
                                                1,
                                                1,
                                                SDL_GPU_SAMPLECOUNT_1,
                                                0};
            SDL_GPUTexture* made = SDL_CreateGPUTexture(device, &info);
            const SDL_GPUTransferBufferCreateInfo up{SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD, kWorkerBytes, 0};
            const SDL_GPUTransferBufferCreateInfo down{SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD, kWorkerBytes, 0};
            SDL_GPUTransferBuffer* source = SDL_CreateGPUTransferBuffer(device, &up);
            SDL_GPUTransferBuffer* target = SDL_CreateGPUTransferBuffer(device, &down);
            // Stops this worker early; the totals then fall short and the comparisons at the end
            // fail.
            if (made == nullptr || source == nullptr || target == nullptr) {
                return;
            }
            // With i below 200, worker * 1000 + i is different for each texture, so bytes that
            // crossed over from another worker's upload would not match.
            const Bytes texels = patternBytes(kWorkerBytes, static_cast<std::uint32_t>(worker * 1000 + i));
            std::memcpy(SDL_MapGPUTransferBuffer(device, source, false), texels.data(), texels.size());
            SDL_UnmapGPUTransferBuffer(device, source);
            SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
            SDL_GPUCopyPass* pass = SDL_BeginGPUCopyPass(commands);
            const SDL_GPUTextureTransferInfo from{source, 0, 0, 0};
            const SDL_GPUTextureRegion region{made, 0, 0, 0, 0, 0, kWorkerSide, kWorkerSide, 1};
            const SDL_GPUTextureTransferInfo to{target, 0, 0, 0};
            // Both copies share one pass, and the download recorded second has to see what the
            // upload wrote.
            SDL_UploadToGPUTexture(pass, &from, &region, false);
            SDL_DownloadFromGPUTexture(pass, &region, &to);
            SDL_EndGPUCopyPass(pass);
            SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
            // The query after the wait checks that the fence stays signalled once it has been
            // waited on.
            if (fence != nullptr && SDL_WaitForGPUFences(device, true, &fence, 1) && SDL_QueryGPUFence(device, fence)) {
                ++signalled;
            }
            SDL_ReleaseGPUFence(device, fence);
            // Mapped only after the wait, because the downloaded bytes are complete only once the
            // fence has signalled.
            const auto* read = static_cast<const std::uint8_t*>(SDL_MapGPUTransferBuffer(device, target, false));
            if (std::memcmp(read, texels.data(), texels.size()) == 0) {
                ++exact;
            }
            SDL_UnmapGPUTransferBuffer(device, target);
            SDL_ReleaseGPUTransferBuffer(device, source);
            SDL_ReleaseGPUTransferBuffer(device, target);
            SDL_ReleaseGPUTexture(device, made);
        }
    };
    std::vector<std::thread> workers;
    for (int worker = 0; worker < kWorkers; ++worker) {
        workers.emplace_back(work, worker);
    }
    SDL_GPUTexture* frame = makeTexture(SDL_GPU_TEXTURETYPE_2D, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 4, 4);
    int frames = 0;
    // Joins the workers on a thread of its own, so the main thread can go on submitting until the
    // last one is done. The vector is not changed after this point, so this thread can walk it
    // without a lock.
    std::thread stopper([&] {
        for (std::thread& worker : workers) {
            worker.join();
        }
        done = true;
    });
    while (!done) {
        // 64 bytes fill the 4x4 texture. The seed changes with each frame, so reading back an
        // earlier frame's texels would fail.
        const Bytes texels = patternBytes(64, static_cast<std::uint32_t>(frames++));
        upload(frame, texels, 4, 4);
        EXPECT_EQ(download(frame, 4, 4, 64), texels);
    }
    // The stopper refers to local variables, so it has to end before they go out of scope.
    stopper.join();
    // 4 workers with 200 textures each must give 800 exact copies and 800 signalled fences.
    EXPECT_EQ(exact, kWorkers * kTexturesEach);
    EXPECT_EQ(signalled, kWorkers * kTexturesEach);
    EXPECT_GT(frames, 0);
    SDL_ReleaseGPUTexture(device, frame);
}

} // namespace
