/*
 * Turns a painted terrain into the buffers, textures and packed float values that a SceneGpu keeps
 * for ground, sea, water sheet, roads and imposters. Each part first builds its mesh or pixel
 * layers on the CPU, then records the copies through the device and upload pass carried by Copy.
 * Paint, road and sky textures with more than one level are also put on copy.pendingMipmaps, so
 * their lower levels still have to be generated after this code has run. A part with an empty mesh
 * leaves its buffer and count members as they were. Picture slots whose image is missing or of the
 * wrong size are filled with white, so layer numbers stay valid.
 */
#include "render/plan/terrain_geometry.h"
#include "render/sdlgpu/scene_gpu.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace wrn::render {

using render_detail::sdlError;

namespace {

template <typename List>
SDL_GPUBuffer* filled(SDL_GPUDevice* device, render_detail::UploadPass& pass, SDL_GPUBufferUsageFlags usage,
                      const List& list) {
    // sizeof doesn't evaluate front(), so this line reads no element even when the list is empty;
    // it only takes the element's size. The list must be contiguous and hold plain data, since its
    // bytes are copied as they lie.
    return render_detail::filledBuffer(device, pass, usage, list.data(), list.size() * sizeof(list.front()));
}

// A sea wins over the second mode: with both set the result is 1, not 2. The same number goes into
// the terrain block and the sea values, so both must get it from here.
float waterStyle(const scene::PaintedTerrain& terrain) { return terrain.hasSea ? 1.0f : terrain.secondMode ? 2.0f : 0; }

// The first picture's size, or 1 x 1 when there is none with pixels; each layer that has pixels of that size is
// its own, every other layer opaque white.
struct Layers {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::vector<std::uint8_t> white{};

    explicit Layers(const scene::Image* first) {
        if (first && hasPixels(*first)) {
            width = first->width;
            height = first->height;
        }
        // Sized after width and height are settled, so white and a picture's own pixels have the
        // same byte count. For a 256 x 256 first picture that is 262144 bytes.
        white.assign(std::size_t{width} * height * 4, 255);
    }
    // The pointer belongs to the picture or to this object, so both must outlive the upload that
    // reads it.
    const void* of(const scene::Image& picture) const {
        const bool own = hasPixels(picture) && picture.width == width && picture.height == height;
        return own ? picture.pixels.data() : white.data();
    }
};

// `layers` layers of width x height bytes; bytes the grid lacks read as zero.
std::vector<std::uint8_t> paddedGrid(const std::vector<std::uint8_t>& bytes, std::size_t layerBytes,
                                     std::size_t layers) {
    std::vector<std::uint8_t> grid(layerBytes * layers, 0);
    // The smaller of the two sizes bounds the copy, so surplus bytes are dropped too. With 4 bytes
    // a layer and 3 layers, 5 given bytes are followed by 7 zeros, and 20 given bytes are cut to
    // 12.
    std::copy_n(bytes.begin(), std::min(bytes.size(), grid.size()), grid.begin());
    return grid;
}

} // namespace

void SdlGpuRenderer::SceneGpu::uploadTerrainGrid(Copy& copy, const scene::PaintedTerrain& terrain) {
    const IndexedMesh grid = terrainGrid(terrain);
    if (!grid.vertices.empty())
        terrainVertices = filled(copy.device, copy.pass, SDL_GPU_BUFFERUSAGE_VERTEX, grid.vertices);
    if (grid.indices.empty()) return;
    // The count is set only after the buffer exists; if filling throws, the old count stays.
    terrainIndices = filled(copy.device, copy.pass, SDL_GPU_BUFFERUSAGE_INDEX, grid.indices);
    terrainIndexCount = static_cast<std::uint32_t>(grid.indices.size());
}

void SdlGpuRenderer::SceneGpu::uploadTerrainTextures(Copy& copy, const scene::PaintedTerrain& terrain) {
    // The first paint picture fixes the size of the whole array, because the layers of one texture
    // array share one size. A later picture of another size shows as white, not scaled.
    const Layers paintLayers(terrain.paintTextures.empty() ? nullptr : &terrain.paintTextures[0]);
    const auto paintCount = static_cast<std::uint32_t>(terrain.paintTextures.size());
    const std::uint32_t levels = render_detail::fullLevelCount(paintLayers.width, paintLayers.height);
    paint = copy.array(SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, paintLayers.width, paintLayers.height, paintCount, levels,
                       4, [&](std::uint32_t layer) { return paintLayers.of(terrain.paintTextures[layer]); });
    if (levels > 1) copy.pendingMipmaps.push_back(paint);

    const std::uint32_t side = terrain.blendSize;
    const std::size_t sideBytes = std::size_t{side} * side;
    // The layer count comes from the data, not from a field: a blendSize of 64 gives 4096 bytes a
    // layer, so 16384 bytes make 4 layers. Bytes short of a whole layer are ignored.
    const auto layers = static_cast<std::uint32_t>(terrain.blendWeights.size() / sideBytes);
    weights = copy.array(SDL_GPU_TEXTUREFORMAT_R8_UNORM, side, side, layers, 1, 1,
                         [&](std::uint32_t layer) { return terrain.blendWeights.data() + layer * sideBytes; });
    // A short second grid reads as zeros, and one of no size as one texel.
    const bool sized = terrain.variantColumns != 0 && terrain.variantRows != 0;
    const std::uint32_t across = sized ? terrain.variantColumns : 1;
    const std::uint32_t rows = sized ? terrain.variantRows : 1;
    const std::size_t secondBytes = std::size_t{across} * rows;
    // Padded to the layer count of the first grid, so one layer number is valid in both weight
    // textures. The padded copy must live until the array below is filled, as the callback points
    // into it.
    const std::vector<std::uint8_t> second = paddedGrid(terrain.variantChoice, secondBytes, layers);
    secondWeights = copy.array(SDL_GPU_TEXTUREFORMAT_R8_UNORM, across, rows, layers, 1, 1,
                               [&](std::uint32_t layer) { return second.data() + layer * secondBytes; });
    // Without a usable light map the shared white picture takes its place, so a texture is still
    // bound where the light map is expected.
    const scene::Image& map = hasPixels(terrain.lightMap) ? terrain.lightMap : copy.white;
    terrainLightMap = copy.array(SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, map.width, map.height, 1, 1, 4,
                                 [&](std::uint32_t) { return map.pixels.data(); });

    // An infinite or NaN light would spread through whatever is multiplied by it, so it becomes 1.
    // The cleaned value goes into both the terrain block and the sea values.
    const float seaLight = std::isfinite(terrain.seaLight) ? terrain.seaLight : 1.0f;
    // The order is a fixed layout of sixteen floats, in which the zeros hold places: waterStyle
    // must stay at index 12. The first entry carries the bits of the integer side, not its value,
    // so the reader must reinterpret it as an integer; the other counts are converted. The variant
    // columns and rows go in as given, so a grid of no size reads 0 here though its texture is one
    // texel.
    terrainBlock = {std::bit_cast<float>(side),
                    terrain.paintScale,
                    float(terrain.variantTile),
                    float(layers),
                    float(terrain.variantColumns),
                    float(terrain.variantRows),
                    terrain.lightMap.width != 0 ? terrain.lightMapFactor : 1.0f,
                    terrain.gradientLevel,
                    terrain.gradientDepth,
                    0,
                    0,
                    0,
                    waterStyle(terrain),
                    terrain.waterLevel,
                    seaLight,
                    0};
    uploadSeaValues(copy, terrain, seaLight);
}

void SdlGpuRenderer::SceneGpu::uploadSeaValues(Copy& copy, const scene::PaintedTerrain& terrain, float seaLight) {
    gradient = copy.plain(terrain.underwaterGradient, false);
    std::uint32_t colours = 0;
    if (hasPixels(terrain.underwaterGradient)) {
        const scene::Image& picture = terrain.underwaterGradient;
        // At most 64 rows are taken, and the rest of a taller picture is left out of the table.
        colours = std::min<std::uint32_t>(picture.height, 64);
        // Only the first pixel of a row is read. In a picture 4 wide, row 3 starts at byte 3 x 4 x
        // 4 = 48, and a byte of 51 becomes 0.2.
        for (std::uint32_t row = 0; row < colours; ++row)
            for (std::size_t c = 0; c < 4; ++c)
                sea.gradient[row][c] = float(picture.pixels[std::size_t{row} * picture.width * 4 + c]) / 255.0f;
    }
    const bool gradientUsed =
        std::isfinite(terrain.gradientLevel) && std::isfinite(terrain.gradientDepth) && terrain.gradientDepth > 0;
    sea.seaValue = terrain.gradientLevel;
    sea.lastWaterSetting = terrain.gradientDepth;
    // A count of 0 is what turns the gradient off; the colours stay in the table. This happens for
    // a level or depth that isn't finite, or a depth of zero or less.
    sea.gradientCount = gradientUsed ? float(colours) : 0.0f;
    sea.waterStyle = waterStyle(terrain);
    sea.waterLevel = terrain.waterLevel;
    sea.seaLight = seaLight;
    // Two values per grid point: 10 columns by 8 rows need exactly 160. With any other size no
    // buffer is made and the depth fields of sea stay unchanged.
    const std::size_t depthFloats = std::size_t{terrain.seaDepthColumns} * terrain.seaDepthRows * 2;
    if (!terrain.seaDepth.empty() && terrain.seaDepth.size() == depthFloats) {
        seaDepth = filled(copy.device, copy.pass, SDL_GPU_BUFFERUSAGE_GRAPHICS_STORAGE_READ, terrain.seaDepth);
        sea.depthColumns = float(terrain.seaDepthColumns);
        sea.depthRows = float(terrain.seaDepthRows);
        sea.depthPlacement = terrain.seaDepthArea;
    }
}

void SdlGpuRenderer::SceneGpu::uploadWater(Copy& copy, const scene::PaintedTerrain& terrain) {
    const IndexedMesh sheet = waterSheet(terrain);
    // Tested before anything is created, so water is uploaded with its mesh, sky and picture
    // together or not at all.
    if (sheet.indices.empty() || terrain.skyFaces.size() != 6 || terrain.waterTexture.width == 0) return;
    waterVertices = filled(copy.device, copy.pass, SDL_GPU_BUFFERUSAGE_VERTEX, sheet.vertices);
    waterIndices = filled(copy.device, copy.pass, SDL_GPU_BUFFERUSAGE_INDEX, sheet.indices);
    waterIndexCount = static_cast<std::uint32_t>(sheet.indices.size());
    waterLevel = terrain.waterLevel;
    waterPicture = copy.plain(terrain.waterTexture, true);
    waterSky = uploadSkyCube(copy, terrain.skyFaces);
    const auto& tint = terrain.waterTint;
    // The two zeros keep the wave values at indices 6 and 7 and the blend at index 8.
    waterValues = {tint[0],           tint[1], tint[2], tint[3], 0, 0, terrain.waterWave[0], terrain.waterWave[1],
                   terrain.waterBlend};
    waterSea = terrain.hasSea;
}

SDL_GPUTexture* SdlGpuRenderer::SceneGpu::uploadSkyCube(Copy& copy, const std::vector<scene::Image>& pictures) {
    // A cube's faces are square: a first picture that isn't makes a white cube, as one without pixels does.
    const bool square = !pictures.empty() && pictures[0].width == pictures[0].height;
    const Layers faces(square ? &pictures[0] : nullptr);
    const std::uint32_t levels = render_detail::fullLevelCount(faces.width, faces.height);
    // The colour target usage is there for the mipmaps: SDL generates them by drawing into the
    // lower levels.
    const SDL_GPUTextureCreateInfo info{SDL_GPU_TEXTURETYPE_CUBE,
                                        SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM,
                                        SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET,
                                        faces.width,
                                        faces.height,
                                        6,
                                        levels,
                                        SDL_GPU_SAMPLECOUNT_1,
                                        0};
    // Owns the cube until take(), so a face upload that throws releases it.
    render_detail::Filling<SDL_GPUTexture> cube(copy.device, SDL_CreateGPUTexture(copy.device, &info));
    if (!cube.get()) throw sdlError("GPU texture");
    const std::size_t bytes = faces.white.size();
    for (std::uint32_t face = 0; face < 6; ++face) {
        // Missing faces are white. Both sources hold the same number of bytes, which is why one
        // size serves all six uploads.
        const void* data = face < pictures.size() ? faces.of(pictures[face]) : faces.white.data();
        render_detail::uploadLevel(copy.pass, cube.get(), 0, face, faces.width, faces.height, data, bytes);
    }
    if (levels > 1) copy.pendingMipmaps.push_back(cube.get());
    return cube.take();
}

void SdlGpuRenderer::SceneGpu::uploadRoads(Copy& copy, const scene::PaintedTerrain& terrain) {
    const RoadMesh roads = roadQuads(terrain);
    if (!roads.indices.empty()) {
        roadVertices = filled(copy.device, copy.pass, SDL_GPU_BUFFERUSAGE_VERTEX, roads.vertices);
        roadIndices = filled(copy.device, copy.pass, SDL_GPU_BUFFERUSAGE_INDEX, roads.indices);
        roadIndexCount = static_cast<std::uint32_t>(roads.indices.size());
    }
    // The pictures are uploaded even when there are no road quads, with the first road picture
    // setting the size of the array.
    const Layers layers(terrain.roadTextures.empty() ? nullptr : &terrain.roadTextures[0]);
    const std::uint32_t levels = render_detail::fullLevelCount(layers.width, layers.height);
    roadPictures = copy.array(SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, layers.width, layers.height,
                              static_cast<std::uint32_t>(terrain.roadTextures.size()), levels, 4,
                              [&](std::uint32_t layer) { return layers.of(terrain.roadTextures[layer]); });
    if (levels > 1) copy.pendingMipmaps.push_back(roadPictures);
    roadTextureScale = terrain.lightMapFactor * terrain.cellSize;
}

SDL_GPUTexture* SdlGpuRenderer::SceneGpu::uploadImposterTexture(Copy& copy, const scene::Image& image) {
    // Blocks are used directly only for a picture with a single stored level and no RGBA pixels,
    // with sides that are whole 4 x 4 blocks. Anything else, or a format the device can't sample,
    // goes through decoding below.
    const bool oneBlockLevel = image.pixels.empty() && image.stored.size() == 1 && image.width % 4 == 0 &&
                               image.height % 4 == 0 && render_detail::storedBlocksFit(image);
    if (oneBlockLevel) {
        const SDL_GPUTextureFormat format = render_detail::blockFormat(copy.device, image.format);
        if (format != SDL_GPU_TEXTUREFORMAT_INVALID)
            return render_detail::uploadBlocks(copy.device, copy.pass, image, format);
    }
    // Must stay alive until plain() returns, since withPixels may hand back a reference to it.
    scene::Image scratch;
    return copy.plain(withPixels(image, scratch), false);
}

void SdlGpuRenderer::SceneGpu::uploadImposters(Copy& copy, const scene::PaintedTerrain& terrain) {
    const scene::SharedImages& images = terrain.imposterImages;
    // Textures already present are kept and only the tail is uploaded: with 3 textures and 5
    // images, images 3 and 4 are added. Position i must therefore keep meaning image i, and new
    // images may only be appended.
    for (std::size_t i = imposterTextures.size(); i < images.size(); ++i)
        imposterTextures.push_back(uploadImposterTexture(copy, images[i]));
    const ImposterMesh mesh = imposterParts(terrain);
    imposterDraws.clear();
    imposterDraws.reserve(mesh.parts.size());
    for (const ImposterMesh::Part& part : mesh.parts) {
        ImposterDraw draw;
        draw.kind = part.kind;
        draw.lot = part.lot;
        draw.picture = imposterTextures[part.image];
        // A negative secondImage means the part has no second picture.
        draw.lightMap = part.secondImage >= 0 ? imposterTextures[static_cast<std::size_t>(part.secondImage)] : nullptr;
        draw.values = {part.secondScale[0], part.secondScale[1], part.secondWeight};
        draw.firstIndex = part.firstIndex;
        draw.indexCount = part.indexCount;
        draw.firstVertex = part.firstVertex;
        draw.boxLow = part.boxLow;
        draw.boxHigh = part.boxHigh;
        imposterDraws.push_back(draw);
    }
    if (mesh.indices.empty() || mesh.vertices.empty()) return;
    imposterVertices = filled(copy.device, copy.pass, SDL_GPU_BUFFERUSAGE_VERTEX, mesh.vertices);
    imposterIndices = filled(copy.device, copy.pass, SDL_GPU_BUFFERUSAGE_INDEX, mesh.indices);
}

// The draws hold bare texture pointers, so they are cleared along with the textures they point to.
void SdlGpuRenderer::SceneGpu::releaseImposters(SDL_GPUDevice* device) {
    render_detail::releaseInto(device, imposterVertices);
    render_detail::releaseInto(device, imposterIndices);
    for (SDL_GPUTexture*& texture : imposterTextures)
        render_detail::releaseInto(device, texture);
    imposterTextures.clear();
    imposterDraws.clear();
}

// Owns its textures, so the device must still be alive when it is destroyed.
SdlGpuRenderer::GpuImposterTextures::~GpuImposterTextures() {
    for (SDL_GPUTexture* texture : textures)
        if (texture) SDL_ReleaseGPUTexture(device, texture);
}

} // namespace wrn::render
