/*
 * Splits growing the shown scene into an upload step and a merge step. prepareAddition uploads a
 * scene's new images, cubes and meshes into a GpuAddition without touching the shown scene,
 * leaveOutPrepared can then drop images from it, and addPrepared moves the rest into the shown
 * lists. Slot and material numbers inside an addition are local, so the merge renumbers them.
 * Ownership moves with the pointers: whatever is still in the addition when it dies is released by
 * its destructor.
 */
#include "diag/log.h"
#include "render/interface/scene_fields.h"
#include "render/sdlgpu/scene_changes.h"

#include <algorithm>

namespace wrn::render {

using render_detail::sdlError;

SdlGpuRenderer::GpuAddition::~GpuAddition() { release(); }

void SdlGpuRenderer::GpuAddition::release() {
    for (std::vector<SDL_GPUTexture*>* list : {&imageTextures, &envCubes}) {
        for (SDL_GPUTexture* texture : *list)
            if (texture) SDL_ReleaseGPUTexture(device, texture);
        list->clear();
    }
    // These pointers repeat entries of imageTextures, so they are forgotten here without a second
    // release.
    pendingMipmaps.clear();
    render_detail::releaseSlot(device, slot);
    meshes.clear();
}

std::unique_ptr<IRenderer::AdditionBase> SdlGpuRenderer::prepareAddition(const scene::Scene& scene,
                                                                         const std::vector<int>& knownImages) const {
    auto addition = std::make_unique<GpuAddition>(gpu);
    addition->materialCount = fields::sceneMaterials(scene).size();
    MeshData data;
    for (const scene::Mesh& mesh : scene.meshes)
        addition->meshes.push_back(packMesh(mesh, fields::sceneMaterials(scene), 0, data));
    if (data.tooLarge)
        diag::write(diag::Level::warning, "renderer: added meshes are too big for one GPU buffer; some are left out");
    SDL_GPUCommandBuffer* commands = commandsOrThrow();
    {
        render_detail::UploadPass pass(gpu, commands, SDL_BeginGPUCopyPass(commands));
        for (std::size_t i = 0; i < scene.images.size(); ++i) {
            // A known image gets no entry at all, while a new one without pixels gets a null
            // entry. With knownImages {4, -1, 2} and four scene images, images 1 and 3 land at
            // positions 0 and 1.
            if (i < knownImages.size() && knownImages[i] >= 0) continue;
            addition->imageTextures.push_back(
                hasPixels(scene.images[i])
                    ? render_detail::uploadTexture(gpu, pass, scene.images[i], true, addition->pendingMipmaps)
                    : nullptr);
        }
        for (const std::vector<scene::Image>& faces : scene.envCubes)
            addition->envCubes.push_back(render_detail::uploadCube(gpu, pass, faces));
        if (!data.indices.empty()) render_detail::fillSlot(gpu, pass, data, addition->slot);
        pass.end();
    }
    SDL_SubmitGPUCommandBuffer(commands);
    return addition;
}

void SdlGpuRenderer::leaveOutPrepared(std::unique_ptr<AdditionBase>& base,
                                      const std::vector<std::size_t>& images) const {
    auto* addition = dynamic_cast<GpuAddition*>(base.get());
    if (!addition) return;
    // The numbers are positions in imageTextures, not scene image numbers. Erasing from the
    // highest down keeps the lower ones valid, and removing duplicates stops a second erase from
    // hitting a neighbour: {3, 1, 3} erases 3, then 1.
    std::vector<std::size_t> dropped = images;
    std::ranges::sort(dropped);
    dropped.erase(std::unique(dropped.begin(), dropped.end()), dropped.end());
    for (auto at = dropped.rbegin(); at != dropped.rend(); ++at) {
        if (*at >= addition->imageTextures.size()) continue;
        const auto entry = addition->imageTextures.begin() + static_cast<std::ptrdiff_t>(*at);
        if (*entry) {
            std::erase(addition->pendingMipmaps, *entry);
            SDL_ReleaseGPUTexture(addition->device, *entry);
        }
        addition->imageTextures.erase(entry);
    }
}

void SdlGpuRenderer::addPrepared(const scene::Scene& scene, std::unique_ptr<AdditionBase> base) {
    auto* addition = dynamic_cast<GpuAddition*>(base.get());
    SceneGpu& into = *shown;
    const std::size_t sceneMaterials = fields::sceneMaterials(scene).size();
    // The merge appends by position, so the totals must match the scene exactly: 10 shown images
    // and 3 added need a scene of 13. A null or foreign addition, or a scene that changed since,
    // takes the slower path below.
    const bool fits = addition && addition->device == gpu &&
                      into.imageTextures.size() + addition->imageTextures.size() == scene.images.size() &&
                      into.envCubes.size() + addition->envCubes.size() == scene.envCubes.size() &&
                      into.meshes.size() + addition->meshes.size() == scene.meshes.size() &&
                      sceneMaterials >= addition->materialCount &&
                      sceneMaterials - addition->materialCount >= materials.size();
    if (!fits) {
        base.reset();
        addMaterials(scene);
        addMeshes(scene);
        return;
    }
    into.imageTextures.insert(into.imageTextures.end(), addition->imageTextures.begin(), addition->imageTextures.end());
    // Clearing the list hands the textures over; otherwise the addition's destructor would release
    // what the shown scene now draws.
    addition->imageTextures.clear();
    into.envCubes.insert(into.envCubes.end(), addition->envCubes.begin(), addition->envCubes.end());
    addition->envCubes.clear();
    const auto& from = fields::sceneMaterials(scene);
    materials.insert(materials.end(), from.begin() + static_cast<std::ptrdiff_t>(materials.size()), from.end());
    const auto slot = static_cast<std::uint32_t>(into.slots.size());
    into.slots.push_back(std::exchange(addition->slot, MeshBuffers{}));
    // The addition's materials sit at the end of the scene's list. With 25 scene materials, 5 of
    // them the addition's, the shift is 20, so local material 2 becomes 22; a negative index means
    // none and stays.
    const auto shift = static_cast<std::int32_t>(sceneMaterials - addition->materialCount);
    for (GpuMesh& mesh : addition->meshes) {
        for (GpuPrimitive& p : mesh.primitives) {
            p.mesh = slot;
            if (p.materialIndex >= 0) p.materialIndex += shift;
        }
        into.meshes.push_back(std::move(mesh));
    }
    addition->meshes.clear();
    if (addition->pendingMipmaps.empty()) return;
    SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(gpu);
    if (!commands) {
        // Lower levels left ungenerated would be sampled as they are; the next command buffer makes them.
        pendingLevels.insert(pendingLevels.end(), addition->pendingMipmaps.begin(), addition->pendingMipmaps.end());
    } else {
        for (SDL_GPUTexture* texture : addition->pendingMipmaps)
            SDL_GenerateMipmapsForGPUTexture(commands, texture);
        SDL_SubmitGPUCommandBuffer(commands);
    }
    addition->pendingMipmaps.clear();
}

} // namespace wrn::render
