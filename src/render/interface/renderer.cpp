/*
 * Default bodies for back-ends that lack a feature: prepared work comes back null, option setters
 * do nothing, and the add and update calls fall back on the plain pure virtual ones. A back-end
 * that overrides a preparer must also override the call that takes its result, since these ignore
 * it.
 */
#include "render/interface/renderer.h"

namespace wrn::render {

// What a back-end without a feature does; each answers so that callers go the plain way.

bool IRenderer::makePreparedLevels(Prepared&, std::size_t) { return true; }

void IRenderer::releasePictureTargets() {}

std::unique_ptr<IRenderer::PicturesBase> IRenderer::startPreparedImages(Prepared&, const std::vector<PreparedShot>&) {
    return nullptr;
}

// Pictures this back-end didn't start are done at once, with nothing in them.
std::optional<std::vector<scene::Image>> IRenderer::takePreparedImages(PicturesBase&) {
    // An empty list inside a filled optional, which a caller can tell apart from nullopt.
    return std::vector<scene::Image>{};
}

void IRenderer::updateMeshVertices(const scene::Scene& scene, std::size_t mesh,
                                   const std::vector<std::pair<unsigned, unsigned>>&) {
    // The ranges are ignored and the whole mesh is replaced.
    replaceMeshes(scene, {mesh});
}

std::unique_ptr<IRenderer::AdditionBase> IRenderer::prepareAddition(const scene::Scene&,
                                                                    const std::vector<int>&) const {
    return nullptr;
}

void IRenderer::leaveOutPrepared(std::unique_ptr<AdditionBase>&, const std::vector<std::size_t>&) const {}

// The addition is dropped unread; materials and meshes are both taken from the scene itself.
void IRenderer::addPrepared(const scene::Scene& scene, std::unique_ptr<AdditionBase>) {
    addMaterials(scene);
    addMeshes(scene);
}

void IRenderer::setSeaLight(float) {}

std::unique_ptr<IRenderer::ImposterTexturesBase> IRenderer::prepareImposterTextures(const scene::SharedImages&) const {
    return nullptr;
}

// Sets all the surroundings again from the scene; the textures are freed unused.
void IRenderer::addImposters(const scene::Scene& scene, std::unique_ptr<ImposterTexturesBase>) {
    setSurroundings(scene);
}

void IRenderer::setSmoothEdges(int) {}

void IRenderer::setAmbientOcclusion(float) {}

void IRenderer::setAmbientOcclusionHalfSize(bool) {}

double IRenderer::screenRefreshRate() const { return 0; }

void IRenderer::setKeepFrames(bool) {}

bool IRenderer::showAgain() { return false; }

} // namespace wrn::render
