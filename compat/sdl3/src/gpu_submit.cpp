// Command buffers, submission in order, fences and idle waits.

#include "gpu_internal.h"

#include <vector>

namespace wrn::sdl3 {

namespace {

using gpu_test::Call;
using gpu_test::Handle;

// Submission and cancelling both end here, so the caller's pointer is dead afterwards. The count
// balances the one raised in SDL_AcquireGPUCommandBuffer.
void releaseCommandBuffer(SDL_GPUCommandBuffer* command_buffer) {
    delete command_buffer;
    gpu::countHandle(Handle::CommandBuffer, -1);
}

// A refused submission presents nothing, and its windows may be acquired again.
void releaseHeldSwapchains(SDL_GPUCommandBuffer* command_buffer) {
    // This must run before the command buffer is deleted, as its presents list is what leads to
    // the claims.
    for (const auto& claim : command_buffer->presents) {
        claim->acquiredBy = nullptr;
    }
    command_buffer->presents.clear();
}

bool readyToSubmit(const SDL_GPUCommandBuffer* command_buffer) {
    if (command_buffer == nullptr) {
        return SDL_SetError("Invalid command buffer");
    }
    // The error is set only when a pass is open. The command buffer isn't released then, so the
    // caller can end the pass and submit again.
    return !(command_buffer->inCopyPass || command_buffer->inRenderPass) ||
           SDL_SetError("A pass is still open on the command buffer");
}

} // namespace

SDL_GPUCommandBuffer* SDL_AcquireGPUCommandBuffer(SDL_GPUDevice* device) {
    if (device == nullptr) {
        SDL_SetError("Invalid GPU device");
        return nullptr;
    }
    if (gpu::failureInjected(Call::CommandBuffer)) {
        return nullptr;
    }
    gpu::countHandle(Handle::CommandBuffer, 1);
    auto* commands = new SDL_GPUCommandBuffer();
    commands->device = device;
    // The block travels with the command buffer and is moved into the core again on submission.
    commands->uniforms = device->core->takeUniformBlock();
    return commands;
}

bool SDL_SubmitGPUCommandBuffer(SDL_GPUCommandBuffer* command_buffer) {
    if (!readyToSubmit(command_buffer)) {
        return false;
    }
    std::shared_ptr<gpu::FenceState> frame;
    // Has to come before the moves below, while the command buffer still holds its commands. frame
    // goes in empty and by reference, so recordPresents can fill it.
    gpu::recordPresents(command_buffer, frame);
    command_buffer->device->core->submit(
        {std::move(command_buffer->commands), std::move(command_buffer->uniforms), std::move(frame)});
    releaseCommandBuffer(command_buffer);
    return true;
}

// Null has two meanings for ownership: after a failed readiness check the caller still has the
// command buffer, but after an injected failure it is gone.
SDL_GPUFence* SDL_SubmitGPUCommandBufferAndAcquireFence(SDL_GPUCommandBuffer* command_buffer) {
    if (!readyToSubmit(command_buffer)) {
        return nullptr;
    }
    // A refused submission runs nothing and keeps nothing, like a cancelled one.
    if (gpu::failureInjected(Call::FencedSubmit)) {
        releaseHeldSwapchains(command_buffer);
        releaseCommandBuffer(command_buffer);
        return nullptr;
    }
    auto state = std::make_shared<gpu::FenceState>();
    gpu::recordPresents(command_buffer, state);
    // state is copied here, not moved, because the returned fence shares it with the submission.
    // Either side can let go first.
    command_buffer->device->core->submit(
        {std::move(command_buffer->commands), std::move(command_buffer->uniforms), state});
    releaseCommandBuffer(command_buffer);
    gpu::countHandle(Handle::Fence, 1);
    return new SDL_GPUFence{std::move(state)};
}

bool SDL_CancelGPUCommandBuffer(SDL_GPUCommandBuffer* command_buffer) {
    if (command_buffer == nullptr) {
        return SDL_SetError("Invalid command buffer");
    }
    // Refusing leaves the command buffer alive and still the caller's to submit.
    if (!command_buffer->presents.empty()) {
        return SDL_SetError("A command buffer that acquired a swapchain texture can't be cancelled; submit it");
    }
    releaseCommandBuffer(command_buffer);
    return true;
}

bool SDL_QueryGPUFence(SDL_GPUDevice* /*device*/, SDL_GPUFence* fence) {
    // A null fence gives false without setting an error, just like one that hasn't signalled.
    return fence != nullptr && fence->state->signalled.load();
}

bool SDL_WaitForGPUFences(SDL_GPUDevice* device, bool wait_all, SDL_GPUFence* const* fences, Uint32 num_fences) {
    if (device == nullptr || (fences == nullptr && num_fences > 0)) {
        return SDL_SetError("Invalid GPU device or fences");
    }
    // Holding the states themselves keeps them alive through the wait, even if a fence handle is
    // released meanwhile. A null entry fails the call before any waiting starts.
    std::vector<std::shared_ptr<gpu::FenceState>> states;
    states.reserve(num_fences);
    for (Uint32 i = 0; i < num_fences; ++i) {
        if (fences[i] == nullptr) {
            return SDL_SetError("Invalid fence");
        }
        states.push_back(fences[i]->state);
    }
    // With no fences the call succeeds at once; waiting for any one of none would have nothing to
    // end it.
    if (!states.empty()) {
        device->core->waitFences(wait_all, states);
    }
    return true;
}

void SDL_ReleaseGPUFence(SDL_GPUDevice* /*device*/, SDL_GPUFence* fence) {
    if (fence != nullptr) {
        delete fence;
        gpu::countHandle(Handle::Fence, -1);
    }
}

bool SDL_WaitForGPUIdle(SDL_GPUDevice* device) {
    if (device == nullptr) {
        return SDL_SetError("Invalid GPU device");
    }
    device->core->waitIdle();
    return true;
}

} // namespace wrn::sdl3
