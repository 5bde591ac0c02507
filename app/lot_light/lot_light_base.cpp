/*
 * Collects what the relights of a lot share, whatever the hour: its rooms, surface colours, shadow
 * inputs, ground normals and a small scene with its own light map pictures. makeLotLightBase does
 * this on the calling thread, and after a change of shape it takes over from the old base what is
 * slow to read again. The colour helpers reduce a texture to its mean, scale it by the material's
 * diffuse coefficient, and blend the terrain's paints tile by tile. The two lot-light switches are
 * kept apart from the bases and apply to every lot.
 */
#include "app/lot_light/lot_light_base.h"

#include "content/lot/storey_levels.h"
#include "content/nhood/neighborhood_folders.h"
#include "diag/log.h"
#include "formats/package/dbpf_package.h"
#include "formats/scenegraph/scenegraph_shape.h"
#include "scene/bounce/lit_ground.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>
#include <utility>

namespace app {

namespace {

constexpr std::uint32_t kLayerGraph = 7;
constexpr std::uint32_t kLotDescriptionType = 0x0BF999E7;
constexpr std::uint32_t kMaterialType = 0x49596978;
constexpr std::uint32_t kFloorGrid = 0;
// Paint n has its mask in flat grid 23740 + n, so the third paint (n = 2) uses 23742.
constexpr std::uint32_t kFirstPaintMask = 23740;
constexpr std::uint32_t kDarkWallStyle = 29; // never lets light through, whatever its flags say
constexpr int kMaskBytesPerTile = 5;         // a paint mask's 4 x 4 texels a tile and the next tile's first row
// The sum of a tile's 25 mask bytes when all are 255, which is 6375.
constexpr float kFullMask = 25 * 255.0f;
constexpr int kMaxOpenGroundSide = 256;

// Atomic, so one thread can read a switch while another sets it.
std::atomic<bool> heightMapShadowsOn{true};
std::atomic<bool> portalLightingOn{true};

// Gives an empty description when the path holds no lot number, the package has no entry for it or
// reading fails; only a failed read is logged. The lot is lit all the same.
wrn::nhood::LotDescription readDescription(const std::filesystem::path& lotPath) {
    const std::optional<std::uint32_t> number = wrn::content::lotNumber(lotPath);
    if (!number) return {};
    try {
        wrn::dbpf::Package package(wrn::content::neighborhoodPackage(wrn::content::neighborhoodOfLot(lotPath)));
        for (const wrn::dbpf::IndexEntry& entry : package.entries)
            if (entry.key.type == kLotDescriptionType && entry.key.instance == *number)
                return wrn::nhood::parseLotDescription(package.read(entry));
    } catch (const std::exception& error) {
        wrn::diag::write(wrn::diag::Level::warning,
                         std::string("lot light: the lot's description can't be read, every room is lit fully: ") +
                             error.what());
    }
    return {};
}

std::set<std::uint32_t> lightPassingStyles(const wrn::content::BuildScripts& scripts) {
    std::set<std::uint32_t> styles;
    for (const auto& [id, style] : scripts.wallStyles)
        if (!style.blocksLight && id != kDarkWallStyle) styles.insert(id);
    return styles;
}

std::shared_ptr<wrn::content::CoveringColors> coveringCache(const std::filesystem::path& lotPath,
                                                            const LotLightBase* old) {
    // The old cache is shared only while its package is unchanged on disk; otherwise a new one is
    // opened.
    if (old && old->coveringColors && !old->coveringColors->changedOnDisk()) return old->coveringColors;
    // The lot package lies in save folder / "Neighborhoods" / neighborhood / "Lots".
    std::filesystem::path save = lotPath;
    // Four steps up drop the lot's file name, "Lots", the neighborhood and "Neighborhoods", which
    // leaves the save folder.
    for (int up = 0; up < 4; ++up)
        save = save.parent_path();
    return std::make_shared<wrn::content::CoveringColors>(save / "Thumbnails" / "BuildModeThumbnails.package");
}

// Asked here, on the thread that makes the base, so that no relight fills the cache while another reads it.
std::map<std::pair<bool, std::string>, Colour> coveringColours(wrn::content::CoveringColors& cache,
                                                               const wrn::content::Lot& lot) {
    // The flag is part of the key, so a floor and a wall covering of the same name keep separate
    // colours.
    std::map<std::pair<bool, std::string>, Colour> colours;
    const auto add = [&](bool floor, const std::string& name) {
        if (name.empty() || colours.contains({floor, name})) return;
        const auto kind = floor ? wrn::content::CoveringKind::floor : wrn::content::CoveringKind::wall;
        if (const std::optional<wrn::content::Color> colour = cache.color(kind, name))
            colours[{floor, name}] = {colour->red, colour->green, colour->blue};
    };
    for (const auto& [id, entry] : lot.floorPatterns)
        add(true, entry.name);
    for (const auto* patterns : {&lot.wallPatterns, &lot.stagePatterns})
        for (const auto& [id, entry] : *patterns)
            add(false, entry.name);
    return colours;
}

// Floors are stored under the pattern's name but walls under their material's name, so a lookup
// has to use the matching key. Patterns without a readable colour get no entry.
void addSurfaceColours(LotLightBase& base, wrn::scene::Assets& assets) {
    for (const auto& [id, entry] : base.lot.floorPatterns) {
        if (entry.name.empty() || base.floorColours.contains(entry.name)) continue;
        if (const auto colour = materialColour(assets, assets.patternMaterial(entry.name, false)))
            base.floorColours[entry.name] = *colour;
    }
    for (const auto* patterns : {&base.lot.wallPatterns, &base.lot.stagePatterns})
        for (const auto& [id, entry] : *patterns) {
            if (entry.name.empty()) continue;
            const std::string material = assets.patternMaterial(entry.name, true);
            if (material.empty() || base.wallColours.contains(material)) continue;
            if (const auto colour = materialColour(assets, material)) base.wallColours[material] = *colour;
        }
}

// How much of a tile a paint covers: its mask has 4 x 4 texels a tile, and the tile's 5 x 5 from its corner count.
float maskShare(const wrn::terrain::Array2D& mask, int x, int y) {
    int sum = 0;
    for (int dy = 0; dy < kMaskBytesPerTile; ++dy)
        for (int dx = 0; dx < kMaskBytesPerTile; ++dx)
            sum += mask.byte(4 * x + dx, 4 * y + dy);
    return static_cast<float>(sum) / kFullMask;
}

// Every tile starts with the base texture's mean, and the paints are then laid over it in order.
// Without a floor grid, which supplies the size in tiles, only the single terrain colour is set.
void addTerrainColours(LotLightBase& base, wrn::scene::Assets& assets) {
    const std::optional<wrn::terrain::LotTexture>& texture = base.lot.terrainTextures;
    if (!texture || texture->firstName.empty()) return;
    base.terrainColour = textureAverage(assets, texture->firstName);
    const auto floors = base.lot.grids.find(kFloorGrid);
    if (floors == base.lot.grids.end() || !base.terrainColour) return;
    const int width = static_cast<int>(floors->second.sizeX);
    const int height = static_cast<int>(floors->second.sizeY);
    base.terrainColoursWidth = width;
    base.terrainColours.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), *base.terrainColour);
    for (std::size_t paint = 0; paint < texture->paints.size(); ++paint) {
        const auto mask = base.lot.flatGrids.find(kFirstPaintMask + static_cast<std::uint32_t>(paint));
        const std::optional<Colour> colour = textureAverage(assets, texture->paints[paint]);
        // A paint without a mask or a readable texture is passed over; the number in its mask's id
        // still counts it.
        if (mask == base.lot.flatGrids.end() || !colour) continue;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const float share = maskShare(mask->second, x, y);
                Colour& tile = base.terrainColours[static_cast<std::size_t>(y) * width + x];
                // Moves the tile towards the paint by its share: 0.2 with a paint of 0.6 at share
                // 0.5 becomes 0.4. Later paints work on this result, so their order matters.
                for (std::size_t c = 0; c < 3; ++c)
                    tile[c] += ((*colour)[c] - tile[c]) * share;
            }
    }
}

wrn::scene::lotshadow::Inputs shadowInputs(wrn::scene::Assets& assets, const wrn::scene::Scene& scene,
                                           const wrn::content::Lot& lot) {
    std::map<unsigned, std::optional<float>> tops;
    // Remembers each fence's top by id, an empty answer included, so a fence that can't be
    // measured is looked up only once.
    const auto fenceHeight = [&](unsigned id) -> std::optional<float> {
        const auto known = tops.find(id);
        if (known != tops.end()) return known->second;
        std::optional<float> top;
        if (const wrn::scene::Assets::Fence* fence = assets.fence(id))
            top = wrn::scene::lotshadow::fenceTop(scene, fence->rail, fence->post);
        tops.emplace(id, top);
        return top;
    };
    wrn::scene::lotshadow::Inputs inputs = wrn::scene::lotshadow::fromLot(lot, fenceHeight, assets.pagodaTuning);
    if (!scene.drawnGround.heights.empty()) {
        // The ground is copied because the base keeps this function and can outlive the scene it
        // was made from. Without drawn heights, groundHeight stays as fromLot left it.
        auto ground = std::make_shared<const wrn::scene::Scene::DrawnGround>(scene.drawnGround);
        inputs.groundHeight = [ground](float x, float y) {
            return wrn::scene::lotlightmaps::drawnHeight(*ground, x, y);
        };
    }
    return inputs;
}

// Whether any quarter of a ground-storey tile has a floor.
bool floored(const wrn::array3d::Array3D& floors, int storey, int x, int y) {
    if (!floors.contains(storey, x, y)) return false;
    for (std::size_t quarter = 0; quarter < 4; ++quarter)
        if (floors.i16(storey, x, y, quarter) != 0) return true;
    return false;
}

// One byte a tile, row by row: 1 is open and 0 has a floor in at least one quarter. A side outside
// 1 to 256 gives an empty list, and a lot without a floor grid is open everywhere.
std::vector<std::uint8_t> openGround(const wrn::content::Lot& lot, int width, int height) {
    if (width < 1 || width > kMaxOpenGroundSide || height < 1 || height > kMaxOpenGroundSide) return {};
    const auto floors = lot.grids.find(kFloorGrid);
    const int storey = wrn::content::groundGridLevel(lot);
    std::vector<std::uint8_t> open(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 1);
    if (floors == lot.grids.end()) return open;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (floored(floors->second, storey, x, y)) open[static_cast<std::size_t>(y) * width + x] = 0;
    return open;
}

// The one place that fixes the order of the light map pictures. lightMapImages relies on it, so
// the lists made from the scene's maps and from the base's copy match entry by entry. For maps
// that aren't const the visitor gets a reference and can renumber.
template <typename Maps, typename Visit> void forEachLightMapImage(Maps& maps, Visit visit) {
    for (auto& index : maps.floorImages)
        visit(index);
    for (auto& index : maps.incidenceImages)
        visit(index);
    visit(maps.wallImage);
    visit(maps.wallIncidenceImage);
    visit(maps.groundImage);
}

// Packs the light map pictures into a scene of their own and renumbers the maps to suit: indices
// 12, -1, 15 become 0, -1, 1. Needs scene.lightMaps, which makeLotLightBase checks first.
wrn::scene::Scene lightMapScene(const wrn::scene::Scene& scene, const LotLightBase* old) {
    wrn::scene::Scene maps;
    maps.lightMaps = *scene.lightMaps;
    maps.lotWalls = scene.lotWalls;
    const std::vector<wrn::scene::Image>* kept = old ? &old->lightMapScene.images : nullptr;
    forEachLightMapImage(*maps.lightMaps, [&](int& index) {
        if (index < 0 || static_cast<std::size_t>(index) >= scene.images.size()) {
            index = -1;
            return;
        }
        const wrn::scene::Image& shown = scene.images[static_cast<std::size_t>(index)];
        const std::size_t n = maps.images.size();
        // The old base's own picture is preferred where the size still fits, because the shown one
        // may already have light put into it.
        const bool reuse =
            kept && n < kept->size() && (*kept)[n].width == shown.width && (*kept)[n].height == shown.height;
        maps.images.push_back(reuse ? (*kept)[n] : shown);
        index = static_cast<int>(n);
    });
    return maps;
}

// Numbers in a text, each followed by at most one comma; fewer than three when the text holds fewer.
std::vector<float> leadingNumbers(const std::string& text, std::size_t most) {
    std::vector<float> numbers;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    while (numbers.size() < most) {
        // std::from_chars doesn't skip leading white space itself. At the end of the text it
        // reports an error, which ends the loop.
        while (at < end && std::isspace(static_cast<unsigned char>(*at)))
            ++at;
        float value = 0;
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc{}) break;
        numbers.push_back(value);
        at = next;
        while (at < end && std::isspace(static_cast<unsigned char>(*at)))
            ++at;
        if (at < end && *at == ',') ++at;
    }
    return numbers;
}

} // namespace

void setLotLightOptions(const LotLightOptions& options) {
    heightMapShadowsOn.store(options.heightMapShadows, std::memory_order_release);
    portalLightingOn.store(options.portalLighting, std::memory_order_release);
}

LotLightOptions lotLightOptions() {
    return {.heightMapShadows = heightMapShadowsOn.load(std::memory_order_acquire),
            .portalLighting = portalLightingOn.load(std::memory_order_acquire)};
}

std::shared_ptr<LotLightBase> makeLotLightBase(wrn::scene::Assets& assets, const wrn::scene::Scene& scene,
                                               const wrn::content::Lot& lot, const std::filesystem::path& lotPath,
                                               const LotLightBase* old) {
    const auto layerGraph = lot.wallGraphs.find(kLayerGraph);
    // Without the layer graph, the scene's light maps or the wall graph there is nothing to light,
    // and the caller gets null.
    if (layerGraph == lot.wallGraphs.end() || !scene.lightMaps || !lot.wallGraph) return nullptr;
    auto base = std::make_shared<LotLightBase>();
    base->lot = lot;
    base->groundLot = wrn::content::fromGroundStorey(lot);
    base->lotPath = lotPath;
    base->description = old ? old->description : readDescription(lotPath);
    base->lightPassingStyles = lightPassingStyles(assets.buildScripts);
    auto rooms = std::make_shared<const wrn::sim::RoomMap>(layerGraph->second);
    // The function owns a share of the room map, so it keeps working for a scene that holds it
    // after the base is gone.
    base->roomAt = [rooms](int level, float x, float y) -> short {
        // Room numbers that turn negative in 16 bits, such as 0xFFFF, are answered as room 0,
        // which callers treat as outdoors.
        const auto room = static_cast<std::int16_t>(rooms->roomAt(level, x, y));
        return room < 0 ? short(0) : room;
    };
    base->roomMap = std::move(rooms);
    base->coveringColors = coveringCache(lotPath, old);
    base->coveringColours = coveringColours(*base->coveringColors, lot);
    // Colours are taken over from the old base, which spares averaging the textures again. A first
    // base reads them only when bounce light is on.
    if (old) {
        base->floorColours = old->floorColours;
        base->wallColours = old->wallColours;
        base->terrainColour = old->terrainColour;
        base->terrainColours = old->terrainColours;
        base->terrainColoursWidth = old->terrainColoursWidth;
    } else if (wrn::scene::litground::on()) {
        addSurfaceColours(*base, assets);
        addTerrainColours(*base, assets);
    }
    base->shadowInputs = shadowInputs(assets, scene, lot);
    // Has to follow shadowInputs, whose width and height give the size of the open ground.
    base->openGround = openGround(lot, base->shadowInputs.width, base->shadowInputs.height);
    base->groundNormals = wrn::scene::lotlightmaps::groundNormals(base->shadowInputs);
    wrn::scene::lotlightmaps::GroundNormals drawn = wrn::scene::lotlightmaps::groundNormals(scene.drawnGround);
    // Normals of the ground as drawn are preferred, but only when their size matches the shadow
    // inputs; otherwise those made from the inputs stay.
    if (drawn.width == base->shadowInputs.width && drawn.height == base->shadowInputs.height)
        base->groundNormals = std::move(drawn);
    base->lightMapScene = lightMapScene(scene, old);
    return base;
}

std::shared_ptr<LotLightBase> lotLightChanged(wrn::scene::Assets& assets, const LotLightBase& old,
                                              const wrn::scene::Scene& scene, const wrn::content::Lot& lot) {
    return makeLotLightBase(assets, scene, lot, old.lotPath, &old);
}

// Entries can be negative where a map has no picture, so check an index before using it.
std::vector<int> lightMapImages(const wrn::scene::LightMaps& maps) {
    std::vector<int> images;
    forEachLightMapImage(maps, [&images](int index) { images.push_back(index); });
    return images;
}

std::optional<Colour> textureAverage(wrn::scene::Assets& assets, const std::string& name) {
    const std::optional<std::pair<unsigned, unsigned>> size = assets.textureSize(name);
    if (!size) return std::nullopt;
    auto [width, height] = *size;
    // A small level is enough for a mean: about 8 texels a side.
    if (width >= 9 && height >= 9) {
        while (width >= 18 && height >= 18) {
            width /= 2;
            height /= 2;
        }
        width /= 2;
        height /= 2;
    }
    const std::optional<wrn::scene::Image> image = assets.texture(name, width, height);
    if (!image || image->pixels.size() < 4) return std::nullopt;
    Colour sum{};
    // Four bytes a texel, of which the first three are summed. Dividing by 255 times the count
    // gives 0 to 1: two texels with 255 and 0 average to 0.5.
    const std::size_t count = image->pixels.size() / 4;
    for (std::size_t at = 0; at < count * 4; at += 4)
        for (std::size_t c = 0; c < 3; ++c)
            sum[c] += image->pixels[at + c];
    for (float& channel : sum)
        channel /= 255.0f * static_cast<float>(count);
    return sum;
}

// Empty when the material or its base texture can't be read. A missing or incomplete diffuse
// coefficient isn't a failure: the texture's plain mean is returned.
std::optional<Colour> materialColour(wrn::scene::Assets& assets, const std::string& name) {
    const std::optional<wrn::scene::Assets::Bytes> bytes = assets.byName(kMaterialType, name + "_txmt");
    if (!bytes) return std::nullopt;
    wrn::scenegraph::Material material;
    try {
        material = wrn::scenegraph::parseMaterial(*bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const auto texture = material.properties.find("stdMatBaseTextureName");
    if (texture == material.properties.end()) return std::nullopt;
    std::optional<Colour> colour = textureAverage(assets, texture->second);
    if (!colour) return std::nullopt;
    const auto diffuse = material.properties.find("stdMatDiffCoef");
    if (diffuse == material.properties.end()) return colour;
    const std::vector<float> numbers = leadingNumbers(diffuse->second, 3);
    if (numbers.size() < 3) return colour;
    // Coefficients are held to 0 to 1 before scaling: a mean of 0.5 with 0.8 gives 0.4, while 1.5
    // counts as 1 and leaves 0.5.
    for (std::size_t c = 0; c < 3; ++c)
        (*colour)[c] *= std::fmax(0.0f, std::fmin(numbers[c], 1.0f)); // a NaN leaves the channel
    return colour;
}

} // namespace app
