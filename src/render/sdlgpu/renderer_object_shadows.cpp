/*
 * Puts the shared lighting records on the GPU and keeps the numbers that tell shaders how to read
 * them. Each update compares the record in the frame state with the one last taken, clears its
 * values, uploads, and fills the values in only after success, so zeroed values mean there is
 * nothing to read. A shadow layout becomes three small textures (places, tile table, floor mask)
 * and an atlas of blurred pictures; the lit ground, its filled grid and the balls become storage
 * buffers. The filled grid depends on the lit ground's values, so both are handled in one update,
 * ground first. copyValues hands the three value blocks to a frame.
 */
#include "render/sdlgpu/renderer_object_shadows.h"
#include "diag/log.h"
#include "render/plan/frame_plan.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace wrn::render {

namespace {

using scene::LitGround;
using scene::objectshadow::Layout;
using scene::objectshadow::Placement;

// The atlas is 2048 / 128 = 16 cells a side, so 16 x 16 = 256 pictures fit. Change this together
// with the three atlas constants below.
constexpr std::size_t kMostPictures = 256;
constexpr std::size_t kMostPlaces = 1024;
constexpr double kTableSide = 256; // tiles across and down
constexpr std::size_t kObjectsPerTile = 8;
// Five texels of four floats: twelve camera values, four for atlas corner, size and level, four
// for the rectangle.
constexpr Uint32 kPlaceTexels = 5;
constexpr Uint32 kPictureSide = 128;
constexpr std::uint32_t kAtlasCells = 16;
constexpr float kAtlasSide = 2048;
constexpr std::int32_t kMostMaskLevels = 8;
constexpr std::int32_t kMostMaskSide = 256;
// A multiple of three, as balls are uploaded in threes: room for 512 of them.
constexpr std::size_t kMostBalls = 1536;
constexpr std::size_t kBallBytes = 16;

// Pictures past the limit have no atlas cell, so both the places and the drawing count with this.
std::size_t drawnPictures(const Layout& layout) { return std::min(layout.pictures.size(), kMostPictures); }

// A picture keeps to its own atlas cell, whatever size it names.
Uint32 pictureSide(std::uint32_t size) { return std::clamp<Uint32>(size, 1, kPictureSide); }

bool finite(const std::array<float, 4>& values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// The table tiles one side of a rectangle reaches, from `origin` and at most `count` of them; none when empty.
bool tileSpan(float from, float to, double origin, double count, std::size_t& low, std::size_t& high) {
    // Results are inclusive and relative to `origin`. From 3.2 to 5.0 with origin 2 gives tiles 1
    // to 3: an edge exactly on a tile border still reaches the tile that begins there.
    const double a = std::max(std::floor(double(from)) - origin, 0.0);
    const double b = std::min(std::floor(double(to)) - origin, count - 1);
    // False for a rectangle wholly before or past the area, since only one end is clamped on each
    // side, and for a reversed one. The negated form also turns away NaN.
    if (!(a <= b)) return false;
    low = static_cast<std::size_t>(a);
    high = static_cast<std::size_t>(b);
    return true;
}

// Which placements reach each tile of a w x h area: up to eight object rows a tile, -1 where there are fewer.
std::vector<float> objectTable(const std::vector<const Placement*>& taken, double x0, double y0, double w, double h) {
    const auto across = static_cast<std::size_t>(w);
    std::vector<float> table(across * static_cast<std::size_t>(h) * kObjectsPerTile, -1.0f);
    // How many of a tile's eight slots are taken, which is also the next slot to fill.
    std::vector<std::uint8_t> counts(table.size() / kObjectsPerTile, 0);
    for (std::size_t k = 0; k < taken.size(); ++k) {
        const std::array<float, 4>& rect = taken[k]->rect;
        std::size_t xLow = 0, xHigh = 0, yLow = 0, yHigh = 0;
        // The finite test comes first because infinite edges would pass the clamps and cover whole
        // rows or columns of tiles.
        if (!finite(rect) || !tileSpan(rect[0], rect[1], x0, w, xLow, xHigh) ||
            !tileSpan(rect[2], rect[3], y0, h, yLow, yHigh))
            continue;
        for (std::size_t y = yLow; y <= yHigh; ++y)
            for (std::size_t x = xLow; x <= xHigh; ++x) {
                const std::size_t tile = y * across + x;
                // Placements are taken in layout order, so the first eight to reach a tile keep it
                // and later ones lose only this tile, not their others.
                if (counts[tile] == kObjectsPerTile) {
                    WRN_WARN_ONCE("object shadows: more than 8 objects reaching one tile, the rest cast none there");
                    continue;
                }
                // The number k is the placement's row in the places texture, as `taken` and the
                // place rows are filled side by side. A third object on tile 10 goes to entry 10 *
                // 8 + 2 = 82.
                table[tile * kObjectsPerTile + counts[tile]++] = static_cast<float>(k);
            }
    }
    return table;
}

// The floor mask as texels, each bit of a byte a channel of 255 or 0; empty when the mask can't be laid.
std::vector<std::uint8_t> maskTexels(const Layout& layout) {
    const std::int32_t levels = layout.maskLevels, width = layout.maskWidth, rows = layout.maskHeight;
    // The ranges are checked before the product is formed, so it can't overflow, and the byte
    // count must match exactly because the upload reads whole rows of every level.
    if (levels < 1 || levels > kMostMaskLevels || width < 1 || width > kMostMaskSide || rows < 1 ||
        rows > kMostMaskSide || layout.mask.size() != std::size_t(width) * std::size_t(rows) * std::size_t(levels))
        return {};
    std::vector<std::uint8_t> texels;
    texels.reserve(layout.mask.size() * 4);
    // Only the low four bits are used. A byte of 5 (binary 0101) becomes 255, 0, 255, 0.
    for (const std::uint8_t bits : layout.mask)
        for (int bit = 0; bit < 4; ++bit)
            texels.push_back(bits & (1u << bit) ? 255 : 0);
    return texels;
}

// Stages the bytes and records their upload into the top-left width x height texels of the texture.
bool uploadRegion(render_detail::UploadPass& pass, SDL_GPUTexture* texture, Uint32 width, Uint32 height,
                  const void* bytes, std::size_t byteCount) {
    const render_detail::Staged staged = pass.stage(bytes, byteCount);
    if (!staged.buffer) return false;
    // Width and height here are the row length and row count of the staged data in texels, so the
    // bytes must be packed without gaps between rows.
    const SDL_GPUTextureTransferInfo from{staged.buffer, staged.offset, width, height};
    const SDL_GPUTextureRegion to{texture, 0, 0, 0, 0, 0, width, height, 1};
    SDL_UploadToGPUTexture(pass.copy, &from, &to, false);
    return true;
}

// Replaces `buffer` with a storage buffer holding the bytes, uploaded in a copy pass of its own.
bool uploadStorage(SDL_GPUDevice* device, SDL_GPUCommandBuffer* commands, SDL_GPUBuffer*& buffer, const void* bytes,
                   unsigned byteCount) {
    // The old buffer goes first, whatever follows. A false return can still leave a new buffer
    // without its content, so the callers keep their values at zero then and readers go by those.
    render_detail::releaseInto(device, buffer);
    // The margin of 15 keeps the rounding on the next line from wrapping around.
    if (byteCount == 0 || byteCount > std::numeric_limits<unsigned>::max() - 15) return false;
    // Rounded up to whole 16-byte rows: 20 bytes make a buffer of 32. Only the real bytes are
    // uploaded, so the tail stays unset.
    const SDL_GPUBufferCreateInfo info{SDL_GPU_BUFFERUSAGE_GRAPHICS_STORAGE_READ, (byteCount + 15) / 16 * 16, 0};
    buffer = SDL_CreateGPUBuffer(device, &info);
    if (!buffer) return false;
    SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(commands);
    if (!copy) return false;
    render_detail::UploadPass pass(device, commands, copy);
    const render_detail::Staged staged = pass.stage(bytes, byteCount);
    if (staged.buffer) {
        const SDL_GPUTransferBufferLocation from{staged.buffer, staged.offset};
        const SDL_GPUBufferRegion to{buffer, 0, byteCount};
        SDL_UploadToGPUBuffer(copy, &from, &to, false);
    }
    // The pass is ended even when staging failed, since the command buffer can't begin another
    // while this one is open.
    pass.end();
    return staged.buffer != nullptr;
}

// What the bounce shader relies on: whole level grids of equal length and wall slots for every tile corner.
bool groundFits(const LitGround& ground) {
    if (ground.levels < 1 || ground.columns < 1 || ground.rows < 1 || ground.direct.empty()) return false;
    const std::size_t cells = std::size_t(ground.levels) * std::size_t(ground.columns) * std::size_t(ground.rows);
    // Two cells go to a tile side, and n tiles have n + 1 corners. With 4 columns, 6 rows and 2
    // levels there are 48 cells and 3 * 4 * 2 * 6 = 144 wall slots.
    const std::size_t walls =
        std::size_t(ground.columns / 2 + 1) * std::size_t(ground.rows / 2 + 1) * std::size_t(ground.levels) * 6;
    return ground.direct.size() == cells && ground.indirect.size() == cells && ground.average.size() == cells &&
           (ground.walls.empty() || ground.walls.size() == walls);
}

// The filled grid holds exactly its chain of levels, each side halved and rounded up from the level before.
bool gridFits(const LitGround::Grid& grid) {
    if (grid.values.empty() || grid.sizeX <= 0 || grid.sizeY <= 0 || grid.sizeZ <= 0) return false;
    std::size_t x = std::size_t(grid.sizeX), y = std::size_t(grid.sizeY), z = std::size_t(grid.sizeZ), sum = 0;
    // Stopping once the sum is past the size keeps a huge level count from looping on. Sizes 5, 3,
    // 2 with two levels need 5 * 3 * 2 * 6 + 3 * 2 * 1 * 6 = 216 values. A level count of zero
    // sums to 0 and fails.
    for (int level = 0; level < grid.mipLevels && sum <= grid.values.size(); ++level) {
        sum += x * y * z * 6;
        x = (x + 1) / 2;
        y = (y + 1) / 2;
        z = (z + 1) / 2;
    }
    return sum == grid.values.size();
}

// Must hold before a byte count is cast to unsigned, or the cast would cut it short. It uses the
// same margin of 15 as uploadStorage.
template <typename T> bool fitsStorage(const std::vector<T>& values) {
    return values.size() <= (std::numeric_limits<unsigned>::max() - 15) / sizeof(T);
}

} // namespace

void LightingUploads::updateObjectShadows(const GpuFrame& frame) {
    const std::shared_ptr<const Layout>& next = given.state->shadows.layout;
    // Records are compared by pointer, so one changed in place would go unnoticed; a change has to
    // come as another object.
    if (next == layout) return;
    // Cleared before anything can fail, so a half-taken layout leaves a table of zero width rather
    // than the old one's numbers.
    objectShadows = {};
    if (next) {
        const std::size_t uploaded = given.resources->meshes().size();
        // A layout can name models whose meshes are not uploaded yet. Returning without storing it
        // makes the next call try again. A negative model is let through and leaves its picture
        // blank.
        for (const scene::objectshadow::Picture& picture : next->pictures)
            if (picture.model >= 0 && std::size_t(picture.model) >= uploaded) return;
        if (!uploadObjectPlaces(frame, *next)) return;
    }
    // Stored only once the places are up, so a failed upload is tried again, while the pictures
    // are drawn once for a layout.
    layout = next;
    if (next) drawObjectPictures(frame, *next);
}

// Builds one row of 20 floats for each usable placement and a tile table that names those rows,
// then uploads both, with the mask if there is one. Returns false only when the upload failed; a
// layout with nothing to show returns true and leaves the values at zero.
bool LightingUploads::uploadObjectPlaces(const GpuFrame& frame, const Layout& layout) {
    const std::size_t pictures = drawnPictures(layout);
    std::vector<const Placement*> taken;
    std::vector<float> places;
    for (const Placement& placement : layout.placements) {
        // Skips placements without a picture in the atlas and those past the 1024 rows. Row
        // numbers count only the placements kept, so they differ from layout positions after a
        // skip.
        if (placement.picture < 0 || std::size_t(placement.picture) >= pictures || taken.size() == kMostPlaces)
            continue;
        const auto number = static_cast<std::uint32_t>(placement.picture);
        places.insert(places.end(), placement.camera.begin(), placement.camera.begin() + 12);
        // Cell corner as a fraction of the atlas, in row order. Picture 37 is in column 5, row 2:
        // 640 / 2048 = 0.3125 across and 256 / 2048 = 0.125 down.
        places.push_back(float(number % kAtlasCells * kPictureSide) / kAtlasSide);
        places.push_back(float(number / kAtlasCells * kPictureSide) / kAtlasSide);
        places.push_back(float(pictureSide(layout.pictures[number].size)) / kAtlasSide);
        places.push_back(float(placement.level));
        places.insert(places.end(), placement.rect.begin(), placement.rect.end());
        taken.push_back(&placement);
    }
    if (taken.empty()) return true;
    // Same order as a rectangle: low x, high x, low y, high y. Starting at the opposite infinities
    // lets the first placement set all four.
    std::array<float, 4> bounds{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (const Placement* placement : taken) {
        bounds[0] = std::min(bounds[0], placement->rect[0]);
        bounds[1] = std::max(bounds[1], placement->rect[1]);
        bounds[2] = std::min(bounds[2], placement->rect[2]);
        bounds[3] = std::max(bounds[3], placement->rect[3]);
    }
    // One infinite edge leaves the whole layout without shadows, as no table could span it. A NaN
    // edge loses each comparison above and so leaves the bounds alone; objectTable then passes
    // over that placement.
    if (!finite(bounds)) return true;
    const double x0 = std::floor(double(bounds[0])), y0 = std::floor(double(bounds[2]));
    // Counts both end tiles: from 3.2 to 7.9 is 7 - 3 + 1 = 5. Past 256 tiles the table is cut off
    // on the high side, and objects out there get no entry.
    const double w = std::clamp(std::floor(double(bounds[1])) - x0 + 1, 1.0, kTableSide);
    const double h = std::clamp(std::floor(double(bounds[3])) - y0 + 1, 1.0, kTableSide);
    const std::vector<float> table = objectTable(taken, x0, y0, w, h);
    const std::vector<std::uint8_t> mask = maskTexels(layout);

    SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(frame.commands);
    if (!copy) return false;
    render_detail::UploadPass pass(given.gpu, frame.commands, copy);
    const auto rows = static_cast<Uint32>(taken.size());
    // Sizes are in floats, so times 4 for bytes. A tile's eight object numbers fill two texels of
    // four channels, hence the doubled table width.
    bool done =
        uploadRegion(pass, given.targets->objectPlaces, kPlaceTexels, rows, places.data(), places.size() * 4) &&
        uploadRegion(pass, given.targets->objectTable, Uint32(w) * 2, Uint32(h), table.data(), table.size() * 4);
    const bool masked = done && !mask.empty();
    // The mask is optional, and its levels are stacked downwards in one texture, each maskHeight
    // rows tall.
    if (masked)
        done = uploadRegion(pass, given.targets->tileIndex, Uint32(layout.maskWidth),
                            Uint32(layout.maskHeight * layout.maskLevels), mask.data(), mask.size());
    pass.end();
    if (!done) return false;
    std::array<float, 20>& values = objectShadows;
    values[0] = float(x0);
    values[1] = float(y0);
    values[2] = float(w);
    values[3] = float(h);
    // The transform starts at slot 4 and the mask sizes at 16, which leaves it room for twelve
    // values. Without a mask all of these stay zero, and a level count of zero tells that it is
    // absent.
    if (masked) {
        std::copy(layout.toLocal.m.begin(), layout.toLocal.m.end(), values.begin() + 4);
        values[16] = float(layout.maskWidth);
        values[17] = float(layout.maskHeight);
        values[18] = float(layout.maskFirstLevel);
        values[19] = float(layout.maskLevels);
    }
    return true;
}

// Takes two passes for each picture: the model into the small target, then a blurred copy into its
// atlas cell. The small target is shared, so each picture must be blurred before the next is
// drawn.
void LightingUploads::drawObjectPictures(const GpuFrame& frame, const Layout& layout) {
    const std::size_t count = drawnPictures(layout);
    if (!given.pipelines->objectShadowCaster || !given.pipelines->objectShadowBlur) return;
    struct BlurValues {
        OutdoorBlurWeights kernel;
        std::array<float, 4> cell; // x, y, picture size, 0
    };
    // The block is pushed as raw bytes, so its size has to agree with the blur shader's: 400 bytes
    // of weights and 16 for the cell.
    static_assert(sizeof(BlurValues) == 416);
    const OutdoorBlurWeights kernel = FramePlan::outdoorBlurWeights();
    for (std::size_t i = 0; i < count; ++i) {
        const scene::objectshadow::Picture& picture = layout.pictures[i];
        SDL_GPUColorTargetInfo small{};
        small.texture = given.targets->objectShadowSmall;
        small.clear_color = {1, 1, 1, 0};
        small.load_op = SDL_GPU_LOADOP_CLEAR;
        small.store_op = SDL_GPU_STOREOP_STORE;
        SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(frame.commands, &small, 1, nullptr);
        if (!pass) return;
        // Without a usable model the small target stays at its clear colour, and the blur still
        // runs and gives the cell a blank picture.
        if (picture.model >= 0 && std::size_t(picture.model) < given.resources->meshes().size())
            drawPicture(frame, pass, picture);
        SDL_EndGPURenderPass(pass);

        SDL_GPUColorTargetInfo atlas{};
        atlas.texture = given.targets->objectShadowAtlas;
        // The first picture clears the whole atlas of the former layout; later ones must load it,
        // or they would wipe the cells already drawn.
        atlas.load_op = i == 0 ? SDL_GPU_LOADOP_CLEAR : SDL_GPU_LOADOP_LOAD;
        atlas.store_op = SDL_GPU_STOREOP_STORE;
        pass = SDL_BeginGPURenderPass(frame.commands, &atlas, 1, nullptr);
        if (!pass) return;
        const auto side = float(pictureSide(picture.size));
        const BlurValues values{
            kernel, {float(i % kAtlasCells * kPictureSide), float(i / kAtlasCells * kPictureSide), side, 0}};
        // The viewport keeps the full-screen triangle within this picture's cell. Picture 37
        // starts at 640, 256. A picture smaller than 128 fills only the top-left part of its cell.
        const SDL_GPUViewport cell{values.cell[0], values.cell[1], side, side, 0, 1};
        SDL_SetGPUViewport(pass, &cell);
        SDL_BindGPUGraphicsPipeline(pass, given.pipelines->objectShadowBlur);
        SDL_PushGPUFragmentUniformData(frame.commands, 0, &values, sizeof(values));
        const SDL_GPUTextureSamplerBinding source{given.targets->objectShadowSmall, given.samplers->shadowPicture};
        SDL_BindGPUFragmentSamplers(pass, 0, &source, 1);
        SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
        SDL_EndGPURenderPass(pass);
    }
    if (layout.pictures.size() > kMostPictures) WRN_WARN_ONCE("object shadows: pictures past 256 are not drawn");
}

// The caller has to check that picture.model is a valid mesh index, as it is used here unchecked.
void LightingUploads::drawPicture(const GpuFrame& frame, SDL_GPURenderPass* pass,
                                  const scene::objectshadow::Picture& picture) const {
    const SDL_GPUViewport whole{0, 0, float(kPictureSide), float(kPictureSide), 0, 1};
    SDL_SetGPUViewport(pass, &whole);
    SDL_BindGPUGraphicsPipeline(pass, given.pipelines->objectShadowCaster);
    DrawUniforms u{};
    u.viewProj = picture.camera;
    // Turns are eighths of a circle about the third axis: a turn of 2 is 90 degrees, with c near 0
    // and s at 1.
    const double angle = double(picture.turn) * std::numbers::pi / 4;
    const auto c = float(std::cos(angle)), s = float(std::sin(angle));
    u.model = {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    SDL_PushGPUVertexUniformData(frame.commands, 0, &u, DrawUniforms::kRigidVertexBytes);
    for (const GpuPrimitive& primitive : given.resources->meshes()[std::size_t(picture.model)].primitives) {
        // Skinned primitives are left out because only the rigid part of the uniforms is pushed
        // and no joints are bound. Those in a shadow group are left out too.
        const MeshBuffers* slot =
            primitive.skinned || primitive.shadowGroup ? nullptr : given.drawing->shownSlot(primitive);
        if (!slot || !slot->vertices || !slot->indices) continue;
        const SDL_GPUBufferBinding indices{slot->indices, 0};
        SDL_BindGPUIndexBuffer(pass, &indices, SDL_GPU_INDEXELEMENTSIZE_32BIT);
        const SDL_GPUBufferBinding vertices{slot->vertices, 0};
        SDL_BindGPUVertexBuffers(pass, 0, &vertices, 1);
        SDL_DrawGPUIndexedPrimitives(pass, primitive.indexCount, 1, primitive.firstIndex,
                                     static_cast<Sint32>(primitive.firstVertex), 0);
    }
}

void LightingUploads::updateLitGround(const GpuFrame& frame) {
    if (given.state->shadows.litGround != ground) {
        litGround = {};
        // Stored before the upload, unlike the layout, so a ground that doesn't fit or fails to
        // upload is not tried again until another one is handed over.
        ground = given.state->shadows.litGround;
        render_detail::releaseInto(given.gpu, litGroundBuffer);
        const LitGround* lit = ground.get();
        if (lit && groundFits(*lit)) {
            std::vector<std::array<float, 4>> cells;
            cells.reserve(lit->direct.size() * 3 + lit->walls.size());
            // The order fixes where each part starts, since the buffer carries no offsets. With 48
            // cells, direct starts at 0, indirect at 48, average at 96 and walls at 144.
            for (const auto* grid : {&lit->direct, &lit->indirect, &lit->average, &lit->walls})
                cells.insert(cells.end(), grid->begin(), grid->end());
            if (fitsStorage(cells) && uploadStorage(given.gpu, frame.commands, litGroundBuffer, cells.data(),
                                                    unsigned(cells.size() * sizeof(cells[0])))) {
                std::array<float, 20>& values = litGround;
                std::copy(lit->transform.m.begin(), lit->transform.m.end(), values.begin());
                values[12] = float(lit->columns);
                values[13] = float(lit->rows);
                // At least 1 for a ground that fits, so this value also marks the ground as
                // present; the grid below is taken only when it is above zero.
                values[14] = float(lit->levels);
                values[15] = lit->rendererFactor;
                values[16] = float(given.state->shadows.lowestStorey);
                values[17] = lit->walls.empty() ? 0.0f : 1.0f;
            }
        }
    }
    // A grid is used only along with a ground that was uploaded. A new ground that carries the
    // same grid object keeps the buffer already there.
    const std::shared_ptr<const LitGround::Grid> grid = litGround[14] > 0 ? ground->objects : nullptr;
    if (grid == filledGrid) return;
    filledLight = {};
    filledGrid = grid;
    render_detail::releaseInto(given.gpu, filledLightBuffer);
    if (!grid || !gridFits(*grid) || !fitsStorage(grid->values) ||
        !uploadStorage(given.gpu, frame.commands, filledLightBuffer, grid->values.data(),
                       unsigned(grid->values.size() * sizeof(grid->values[0]))))
        return;
    // Fills the first three values; the cell size takes the fourth. The level count in the last is
    // what the bounce pass tests before it reads the buffer.
    std::copy(grid->origin.begin(), grid->origin.end(), filledLight.begin());
    filledLight[3] = grid->cellSize;
    filledLight[4] = float(grid->sizeX);
    filledLight[5] = float(grid->sizeY);
    filledLight[6] = float(grid->sizeZ);
    filledLight[7] = float(grid->mipLevels);
}

void LightingUploads::updateZoraBalls(const GpuFrame& frame) {
    // Compared by content, not by pointer, so the same balls handed over again cost no upload.
    if (given.state->shadows.zoraBalls == balls) return;
    balls = given.state->shadows.zoraBalls;
    // Zero until the upload is recorded, so any early return below leaves no balls rather than
    // stale ones.
    ballCount = 0;
    const std::size_t zora = balls.size() / 3;
    if (zora == 0) return;
    // An incomplete group at the end is dropped: 7 balls give 2 groups, so 6 are copied.
    const std::size_t count = std::min(zora * 3, kMostBalls);
    // Made once at full size, 1536 * 16 = 24576 bytes, so a changing number of balls never needs a
    // new buffer.
    if (!ballBuffer) {
        const SDL_GPUBufferCreateInfo info{SDL_GPU_BUFFERUSAGE_GRAPHICS_STORAGE_READ, Uint32(kMostBalls * kBallBytes),
                                           0};
        ballBuffer = SDL_CreateGPUBuffer(given.gpu, &info);
        if (!ballBuffer) return;
    }
    const auto bytes = static_cast<std::uint32_t>(count * kBallBytes);
    void* out = render_detail::mapStream(given.gpu, ballUpload, bytes);
    if (!out) return;
    std::memcpy(out, balls.data(), bytes);
    SDL_UnmapGPUTransferBuffer(given.gpu, ballUpload.buffer);
    SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(frame.commands);
    if (!copy) return;
    const SDL_GPUTransferBufferLocation from{ballUpload.buffer, 0};
    const SDL_GPUBufferRegion to{ballBuffer, 0, bytes};
    // Cycling is on because the buffer is reused: frames still in flight may be reading the old
    // content, and SDL then writes to fresh memory instead.
    SDL_UploadToGPUBuffer(copy, &from, &to, true);
    SDL_EndGPUCopyPass(copy);
    // Counts groups of three, not single balls: 6 uploaded balls give 2.
    ballCount = static_cast<std::uint32_t>(count / 3);
}

// The ball count is not among these; the bounce pass reads it from here directly.
void LightingUploads::copyValues(ShadowUniforms& shared) const {
    shared.objectShadows = objectShadows;
    shared.litGround = litGround;
    shared.filledLight = filledLight;
}

// The handles must be released before the reset at the end, which overwrites them all and keeps
// only `given`.
void LightingUploads::release() {
    for (SDL_GPUBuffer** buffer : {&litGroundBuffer, &filledLightBuffer, &ballBuffer})
        render_detail::releaseInto(given.gpu, *buffer);
    render_detail::releaseStream(given.gpu, ballUpload);
    *this = LightingUploads{given};
}

} // namespace wrn::render
