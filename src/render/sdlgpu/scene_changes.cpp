/*
 * Changes the shown scene in place: it appends new materials, images, cubes and meshes, replaces
 * whole meshes, or rewrites ranges of vertices. Primitives find their buffers through an index
 * into the shown slots, so slots are emptied and refilled but never erased. New data is uploaded
 * before the shown lists name it, so a failed upload leaves the old drawing data in place.
 * updateMeshVertices is the cheapest path and falls back to replaceMeshes when vertex counts
 * differ or its upload cannot start.
 */
#include "render/sdlgpu/scene_changes.h"

#include "diag/log.h"
#include "render/interface/scene_fields.h"

#include <algorithm>
#include <set>

namespace wrn::render {

using render_detail::sdlError;

namespace {

constexpr std::uint32_t kVertexBytes = MeshData::kVertexFloats * sizeof(float);

// The front() inside sizeof is never evaluated, so an empty list gives 0.
template <typename List> std::size_t bytesOf(const List& list) { return list.size() * sizeof(list.front()); }

// A buffer with half as much again as `size` of room, so that a later replacement of similar size fits.
SDL_GPUBuffer* roomyBuffer(SDL_GPUDevice* device, SDL_GPUBufferUsageFlags usage, std::uint32_t size,
                           std::uint32_t& capacity) {
    // The sum is made in 64 bits because it can pass the 32-bit limit: 1000 bytes get 1500 of
    // room, and 2863311530 is the largest size that still fits. The capacity is written only once
    // the buffer exists.
    const std::uint64_t room = std::uint64_t{size} + size / 2;
    if (room > 0xFFFFFFFFu) {
        SDL_SetError("too many bytes for one GPU buffer");
        throw sdlError("GPU buffer");
    }
    const SDL_GPUBufferCreateInfo info{usage, static_cast<std::uint32_t>(room), 0};
    SDL_GPUBuffer* buffer = SDL_CreateGPUBuffer(device, &info);
    if (!buffer) throw sdlError("GPU buffer");
    capacity = static_cast<std::uint32_t>(room);
    return buffer;
}

void uploadInto(render_detail::UploadPass& pass, SDL_GPUBuffer* buffer, const void* data, std::size_t size,
                bool cycle) {
    // Writing starts at the buffer's first byte. With `cycle` set, SDL may swap in fresh storage
    // whose other bytes are undefined, so that suits only callers that rewrite all the data in
    // use.
    const render_detail::Staged staged = pass.stage(data, size);
    if (!staged.buffer) throw sdlError("GPU upload buffer");
    const SDL_GPUTransferBufferLocation from{staged.buffer, staged.offset};
    const SDL_GPUBufferRegion to{buffer, 0, static_cast<std::uint32_t>(size)};
    SDL_UploadToGPUBuffer(pass.copy, &from, &to, cycle);
}

void grow(std::array<float, 3>& low, std::array<float, 3>& high, const float* at) {
    for (std::size_t k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], at[k]);
        high[k] = std::max(high[k], at[k]);
    }
}

} // namespace

namespace render_detail {

void fillSlot(SDL_GPUDevice* device, UploadPass& pass, const MeshData& data, SdlGpuRenderer::MeshBuffers& slot) {
    // The buffers gather in a local slot so that a failure half way releases just these and leaves
    // the caller's slot as it was. On success the caller's slot is overwritten without a release,
    // so it must come in empty. The capacities are not set here; replaceSlotBuffers records them.
    SdlGpuRenderer::MeshBuffers made;
    try {
        made.vertices =
            filledBuffer(device, pass, SDL_GPU_BUFFERUSAGE_VERTEX, data.vertices.data(), bytesOf(data.vertices));
        made.indices =
            filledBuffer(device, pass, SDL_GPU_BUFFERUSAGE_INDEX, data.indices.data(), bytesOf(data.indices));
        if (!data.skin.empty())
            made.skin = filledBuffer(device, pass, SDL_GPU_BUFFERUSAGE_VERTEX, data.skin.data(), data.skin.size());
        if (!data.morphs.empty())
            made.morphs = filledBuffer(device, pass, SDL_GPU_BUFFERUSAGE_GRAPHICS_STORAGE_READ, data.morphs.data(),
                                       bytesOf(data.morphs));
    } catch (...) {
        releaseSlot(device, made);
        throw;
    }
    slot = made;
}

void releaseSlot(SDL_GPUDevice* device, SdlGpuRenderer::MeshBuffers& slot) {
    for (SDL_GPUBuffer** buffer : {&slot.vertices, &slot.indices, &slot.skin, &slot.morphs})
        render_detail::releaseInto(device, *buffer);
    // Zeroed along with the buffers, so that the slot does not claim room it no longer has.
    slot.vertexCapacity = 0;
    slot.indexCapacity = 0;
}

} // namespace render_detail

SDL_GPUCommandBuffer* SdlGpuRenderer::commandsOrThrow() const {
    SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(gpu);
    if (!commands) throw sdlError("GPU command buffer");
    return commands;
}

void SdlGpuRenderer::releaseShownTexture(SDL_GPUTexture* texture) {
    if (!texture) return;
    // Both lists hold plain pointers, so the texture must leave them before it is released, or
    // later mipmap work would use a dead one. Null is an ordinary input, since images without
    // pixels have no texture.
    std::erase(pendingLevels, texture);
    std::erase(levelsRecorded, texture);
    SDL_ReleaseGPUTexture(gpu, texture);
}

void SdlGpuRenderer::addMaterials(const scene::Scene& scene) {
    SceneGpu& into = *shown;
    const std::vector<scene::Material>& sceneMaterials = fields::sceneMaterials(scene);
    // The shown lists are taken to be prefixes of the scene's, so sizes alone tell what is new.
    // One longer scene list is enough to go on.
    if (materials.size() >= sceneMaterials.size() && into.imageTextures.size() >= scene.images.size() &&
        into.envCubes.size() >= scene.envCubes.size())
        return;
    SDL_GPUCommandBuffer* commands = commandsOrThrow();
    std::vector<SDL_GPUTexture*> textures;
    std::vector<SDL_GPUTexture*> cubes;
    std::vector<SDL_GPUTexture*> levels;
    try {
        render_detail::UploadPass pass(gpu, commands, SDL_BeginGPUCopyPass(commands));
        // An image without pixels still takes a null entry, which keeps texture positions equal to
        // scene image numbers.
        for (std::size_t i = into.imageTextures.size(); i < scene.images.size(); ++i)
            textures.push_back(hasPixels(scene.images[i])
                                   ? render_detail::uploadTexture(gpu, pass, scene.images[i], true, levels)
                                   : nullptr);
        for (std::size_t i = into.envCubes.size(); i < scene.envCubes.size(); ++i)
            cubes.push_back(render_detail::uploadCube(gpu, pass, scene.envCubes[i]));
        pass.end();
    } catch (...) {
        // Nothing has joined the shown scene yet, so these local lists are the sole record of the
        // new textures.
        for (SDL_GPUTexture* texture : textures)
            if (texture) SDL_ReleaseGPUTexture(gpu, texture);
        for (SDL_GPUTexture* cube : cubes)
            if (cube) SDL_ReleaseGPUTexture(gpu, cube);
        throw;
    }
    into.imageTextures.insert(into.imageTextures.end(), textures.begin(), textures.end());
    into.envCubes.insert(into.envCubes.end(), cubes.begin(), cubes.end());
    // Mipmaps cannot be generated inside a copy pass, so this waits until the pass has ended;
    // being in the same command buffer, it still runs after the uploads.
    for (SDL_GPUTexture* texture : levels)
        SDL_GenerateMipmapsForGPUTexture(commands, texture);
    SDL_SubmitGPUCommandBuffer(commands);
    // The list may already be complete when only images or cubes grew, and the start of the copied
    // range would then lie past the scene's end.
    if (sceneMaterials.size() > materials.size())
        materials.insert(materials.end(), sceneMaterials.begin() + static_cast<std::ptrdiff_t>(materials.size()),
                         sceneMaterials.end());
}

void SdlGpuRenderer::addMeshes(const scene::Scene& scene) {
    SceneGpu& into = *shown;
    if (into.meshes.size() >= scene.meshes.size()) return;
    MeshData data;
    // Every mesh added by this call shares one new slot, numbered by the count before it is
    // appended.
    const auto slot = static_cast<unsigned>(into.slots.size());
    std::vector<GpuMesh> added;
    for (std::size_t k = into.meshes.size(); k < scene.meshes.size(); ++k)
        added.push_back(packMesh(scene.meshes[k], fields::sceneMaterials(scene), slot, data));
    if (data.tooLarge)
        diag::write(diag::Level::warning, "renderer: added meshes are too big for one GPU buffer; some are left out");
    // The slot is appended even when nothing was packed, so that the number given to packMesh
    // names a real entry.
    into.slots.emplace_back();
    if (!data.indices.empty()) {
        SDL_GPUCommandBuffer* commands = commandsOrThrow();
        render_detail::UploadPass pass(gpu, commands, SDL_BeginGPUCopyPass(commands));
        render_detail::fillSlot(gpu, pass, data, into.slots.back());
        pass.end();
        SDL_SubmitGPUCommandBuffer(commands);
    }
    // Joined last, so that a throw during the upload leaves no shown mesh pointing at an unfilled
    // slot.
    into.meshes.insert(into.meshes.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
}

// Packs the named meshes together, finds them one slot, uploads, and only then swaps the mesh
// records. Indexes outside either the shown or the given scene are ignored.
void SdlGpuRenderer::replaceMeshes(const scene::Scene& scene, const std::vector<std::size_t>& meshIndexes) {
    SceneGpu& into = *shown;
    std::vector<std::size_t> kept;
    for (const std::size_t k : meshIndexes)
        if (k < into.meshes.size() && k < scene.meshes.size()) kept.push_back(k);
    if (kept.empty()) return;
    MeshData data;
    std::vector<GpuMesh> packed;
    for (const std::size_t k : kept)
        packed.push_back(packMesh(scene.meshes[k], fields::sceneMaterials(scene), 0, data));
    // Skinned meshes keep their slots: their skin and morph streams are not rebuilt here.
    if (!data.skin.empty() || !data.morphs.empty()) return;
    const auto vertexSize = static_cast<std::uint32_t>(bytesOf(data.vertices));
    const auto indexSize = static_cast<std::uint32_t>(bytesOf(data.indices));

    // A slot can serve several meshes, so one is free for rewriting only if no mesh outside the
    // replaced set draws from it. If meshes 0 and 1 share slot 0 and mesh 2 has slot 1, replacing
    // mesh 2 may rewrite slot 1, but replacing mesh 1 must leave slot 0 alone.
    const std::set<std::size_t> replaced(kept.begin(), kept.end());
    std::vector<std::size_t> oldSlots;
    std::set<std::size_t> inUse;
    for (std::size_t k = 0; k < into.meshes.size(); ++k)
        for (const GpuPrimitive& p : into.meshes[k].primitives) {
            if (!replaced.contains(k))
                inUse.insert(p.mesh);
            else if (std::ranges::find(oldSlots, p.mesh) == oldSlots.end())
                oldSlots.push_back(p.mesh);
        }
    std::optional<std::size_t> chosen;
    bool reused = false;
    for (const std::size_t s : oldSlots) {
        if (s >= into.slots.size() || inUse.contains(s)) continue;
        const MeshBuffers& slot = into.slots[s];
        // Both capacities must hold the new data. A slot made for 1000 vertex bytes has 1500, so
        // 1400 fits and 1600 does not.
        if (slot.vertices && slot.indices && !slot.skin && !slot.morphs && slot.vertexCapacity >= vertexSize &&
            slot.indexCapacity >= indexSize) {
            chosen = s;
            reused = true;
            break;
        }
    }
    // Failing a rewrite, an empty slot is filled before the list grows, which keeps repeated
    // replacements from lengthening it. `reused` stays false here, so new buffers are made.
    for (std::size_t s = 0; !chosen && s < into.slots.size(); ++s) {
        const MeshBuffers& slot = into.slots[s];
        if (!inUse.contains(s) && std::ranges::find(oldSlots, s) == oldSlots.end() && !slot.vertices && !slot.indices &&
            !slot.skin && !slot.morphs)
            chosen = s;
    }
    if (!chosen) {
        chosen = into.slots.size();
        into.slots.emplace_back();
    }
    for (GpuMesh& mesh : packed)
        for (GpuPrimitive& p : mesh.primitives)
            p.mesh = static_cast<std::uint32_t>(*chosen);
    // The old mesh records still name their old slots at this point, so a throw here leaves them
    // drawable.
    if (!data.indices.empty()) replaceSlotBuffers(data, *chosen, reused);
    for (std::size_t i = 0; i < kept.size(); ++i)
        into.meshes[kept[i]] = std::move(packed[i]);
    // Must follow the swap above: until then the old slots are still named and would be kept.
    releaseUnnamedSlots();
}

void SdlGpuRenderer::replaceSlotBuffers(const MeshData& data, std::size_t slotIndex, bool reused) {
    MeshBuffers& slot = shown->slots[slotIndex];
    const auto vertexSize = static_cast<std::uint32_t>(bytesOf(data.vertices));
    const auto indexSize = static_cast<std::uint32_t>(bytesOf(data.indices));
    SDL_GPUCommandBuffer* commands = commandsOrThrow();
    render_detail::UploadPass pass(gpu, commands, SDL_BeginGPUCopyPass(commands));
    std::uint32_t vertexCapacity = slot.vertexCapacity;
    std::uint32_t indexCapacity = slot.indexCapacity;
    // When the slot is reused, these holders stay empty and the slot keeps its buffers and
    // capacities. Otherwise they own the new buffers until take() hands them to the slot, after
    // the upload has been submitted.
    render_detail::Filling<SDL_GPUBuffer> vertices(
        gpu, reused ? nullptr : roomyBuffer(gpu, SDL_GPU_BUFFERUSAGE_VERTEX, vertexSize, vertexCapacity));
    render_detail::Filling<SDL_GPUBuffer> indices(
        gpu, reused ? nullptr : roomyBuffer(gpu, SDL_GPU_BUFFERUSAGE_INDEX, indexSize, indexCapacity));
    // A reused slot is written cycling, so frames still drawing its old contents keep them.
    uploadInto(pass, reused ? slot.vertices : vertices.get(), data.vertices.data(), vertexSize, reused);
    uploadInto(pass, reused ? slot.indices : indices.get(), data.indices.data(), indexSize, reused);
    pass.end();
    SDL_SubmitGPUCommandBuffer(commands);
    if (reused) return;
    slot.vertices = vertices.take();
    slot.indices = indices.take();
    slot.vertexCapacity = vertexCapacity;
    slot.indexCapacity = indexCapacity;
}

// Frees the buffers of slots that no primitive names, but leaves the entries in the list, since
// erasing one would shift the slot numbers stored in the other primitives.
void SdlGpuRenderer::releaseUnnamedSlots() {
    std::set<std::size_t> named;
    for (const GpuMesh& mesh : shown->meshes)
        for (const GpuPrimitive& p : mesh.primitives)
            named.insert(p.mesh);
    for (std::size_t s = 0; s < shown->slots.size(); ++s)
        if (!named.contains(s)) render_detail::releaseSlot(gpu, shown->slots[s]);
}

// Rewrites vertex ranges of one mesh, each given as a first vertex and a count and applied to
// every primitive. All packed vertices go into one scratch list first, so a single transfer buffer
// carries them.
void SdlGpuRenderer::updateMeshVertices(const scene::Scene& scene, std::size_t meshIndex,
                                        const std::vector<std::pair<unsigned, unsigned>>& ranges) {
    SceneGpu& into = *shown;
    if (meshIndex >= into.meshes.size() || meshIndex >= scene.meshes.size() || ranges.empty()) return;
    const scene::Mesh& source = scene.meshes[meshIndex];
    GpuMesh& mesh = into.meshes[meshIndex];
    struct Upload {
        std::size_t from; // floats into the scratch list
        SDL_GPUBuffer* into;
        std::uint32_t offset;
        std::uint32_t size;
    };
    std::vector<float> scratch;
    std::vector<Upload> uploads;
    for (GpuPrimitive& p : mesh.primitives) {
        if (p.primitiveIndex >= source.primitives.size() || p.mesh >= into.slots.size() || !into.slots[p.mesh].vertices)
            continue;
        const scene::Primitive& primitive = source.primitives[p.primitiveIndex];
        // Positions are three floats a vertex, so 300 floats make 100 vertices. A different count
        // no longer fits the packed layout, so the whole mesh is replaced and the ranges gathered
        // so far are dropped.
        if (primitive.positions.size() / 3 != p.vertexCount) {
            replaceMeshes(scene, {meshIndex});
            return;
        }
        for (const auto& [first, count] : ranges) {
            // Subtracting instead of adding first and count avoids unsigned wraparound. With 100
            // vertices, a range of 20 from 90 is skipped whole, not clipped, because 20 exceeds
            // the 10 that remain.
            if (count == 0 || first >= p.vertexCount || count > p.vertexCount - first) continue;
            const std::size_t at = scratch.size();
            scratch.resize(at + std::size_t{count} * MeshData::kVertexFloats);
            for (unsigned v = 0; v < count; ++v) {
                packVertex(primitive, first + v, &scratch[at + v * MeshData::kVertexFloats]);
                // The first three packed floats are the position. The boxes only ever grow: a
                // vertex moving inward leaves them larger than needed, which can cost some culling
                // but hides nothing.
                grow(p.boxLow, p.boxHigh, &scratch[at + v * MeshData::kVertexFloats]);
                // The mesh's box culls before the primitive's, so it grows too.
                if (mesh.hasBox && p.cullable)
                    grow(mesh.boxLow, mesh.boxHigh, &scratch[at + v * MeshData::kVertexFloats]);
            }
            // The target offset counts from the start of the shared vertex buffer: with
            // firstVertex 40 and a range starting at 10, writing begins at vertex 50.
            uploads.push_back(
                {at, into.slots[p.mesh].vertices, (p.firstVertex + first) * kVertexBytes, count * kVertexBytes});
        }
    }
    if (uploads.empty()) return;
    // Without these uploads the GPU copy would stay behind for good, since later calls send only their own ranges,
    // so every failure here re-sends the whole mesh instead.
    SDL_GPUTransferBuffer* transfer = render_detail::filledUpload(gpu, scratch.data(), bytesOf(scratch));
    SDL_GPUCommandBuffer* commands = transfer ? SDL_AcquireGPUCommandBuffer(gpu) : nullptr;
    if (!commands) {
        if (transfer) SDL_ReleaseGPUTransferBuffer(gpu, transfer);
        replaceMeshes(scene, {meshIndex});
        return;
    }
    SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(commands);
    for (const Upload& upload : uploads) {
        const SDL_GPUTransferBufferLocation from{transfer, static_cast<std::uint32_t>(upload.from * sizeof(float))};
        const SDL_GPUBufferRegion to{upload.into, upload.offset, upload.size};
        // Cycling stays off because only parts of the buffer are written; fresh storage would lose
        // the vertices outside the ranges and those of other meshes in the slot.
        SDL_UploadToGPUBuffer(copy, &from, &to, false);
    }
    SDL_EndGPUCopyPass(copy);
    SDL_SubmitGPUCommandBuffer(commands);
    // SDL puts off the actual freeing until the submitted commands no longer need the buffer, so
    // there is no wait here.
    SDL_ReleaseGPUTransferBuffer(gpu, transfer);
}

} // namespace wrn::render
