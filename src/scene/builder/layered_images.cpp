/*
 * Flattens stacks of textures into single images and makes materials that wear them. The callers
 * turn their input into a list of layers for the layeredImage that takes masks, which draws them
 * in order and hands the result to addImage. Both material makers go through stackedMaterial,
 * which copies a base material and swaps its texture. Names and stacks are looked up in
 * materialIndex and imageIndex before any work is done.
 */
#include "scene/builder/material_properties.h"
#include "scene/builder/scene_builder.h"
#include "scene/zora/texture_blend.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace wrn::scene {
namespace {

// The amount enters the key only beside a mask, because an unmasked layer ignores it. Skin layers
// change the composite's alpha, so they count too: "Face", then "Brow" through "M" at 128, with
// one skin layer gives "layers|face|brow~m@128#skin1".
std::string layersKey(const std::vector<SceneBuilder::ImageLayer>& layers, int skinLayers) {
    std::string key = "layers";
    for (const SceneBuilder::ImageLayer& layer : layers) {
        key += "|" + lower(layer.texture);
        if (!layer.mask.empty()) key += "~" + lower(layer.mask) + "@" + std::to_string(layer.amount);
    }
    if (skinLayers != 0) key += "#skin" + std::to_string(skinLayers);
    return key;
}

// The smallest known width and, apart, the smallest known height of the layers' textures.
std::optional<std::pair<unsigned, unsigned>> stackSize(Assets& assets,
                                                       const std::vector<SceneBuilder::ImageLayer>& layers) {
    // Width and height shrink separately: 512x256 with 256x1024 gives 256x256. It stays empty when
    // no size is known.
    std::optional<std::pair<unsigned, unsigned>> size;
    for (const SceneBuilder::ImageLayer& layer : layers) {
        const std::optional<std::pair<unsigned, unsigned>> own = assets.textureSize(layer.texture);
        if (!own) continue;
        size = size ? std::pair{std::min(size->first, own->first), std::min(size->second, own->second)} : *own;
    }
    return size;
}

void setAlpha(Image& image, std::uint8_t alpha) {
    for (std::size_t at = 3; at < image.pixels.size(); at += 4)
        image.pixels[at] = alpha;
}

std::vector<SceneBuilder::ImageLayer> plainLayers(const std::vector<std::string>& textures) {
    std::vector<SceneBuilder::ImageLayer> layers;
    for (const std::string& texture : textures)
        layers.push_back({.texture = texture});
    return layers;
}

// What a stacked material composites: the textures, and how many of them may be skin.
struct Stack {
    std::optional<std::vector<std::string>> textures{}; // none: the copy keeps its texture
    std::size_t skinCandidates = 0;
};

int stackedMaterial(SceneBuilder& builder, const std::string& name, const std::string& baseMaterial,
                    const std::function<Stack()>& stackOf, int skinLayers) {
    // An existing material of this name wins, whatever base or stack comes with the call. A failed
    // base gives -1 and leaves the name unrecorded.
    const std::string key = lower(name);
    if (const auto found = builder.materialIndex.find(key); found != builder.materialIndex.end()) return found->second;
    const int base = builder.material(baseMaterial, false);
    if (base < 0) return -1;
    Material copy = builder.scene.materials[static_cast<std::size_t>(base)];
    copy.name = name;
    // Asked for only now, because layeredMaterial's stack reads baseTextures, which building the
    // base above fills.
    const Stack stack = stackOf();
    // A blended or alpha-tested material needs its alpha for itself, so only an opaque one can
    // carry skin marks there. A skinLight of 1, which readMaps sets for an eye gizmo, rules it out
    // too.
    const bool skin = copy.alphaMode == AlphaMode::kOpaque && skinLayers > 0 && copy.skinLight != 1;
    const int skinCount = skin ? static_cast<int>(std::min<std::size_t>(skinLayers, stack.skinCandidates)) : 0;
    if (stack.textures)
        if (const int composite = builder.layeredImage(plainLayers(*stack.textures), skinCount); composite >= 0) {
            copy.texture = composite;
            if (skin) copy.skinLight = 2;
        }
    return builder.addMaterial(key, std::move(copy));
}

} // namespace

int SceneBuilder::layeredImage(const std::vector<ImageLayer>& layers, int skinLayers) {
    const std::string key = layersKey(layers, skinLayers);
    // A remembered -1 comes back as well, so a stack that failed isn't tried again.
    if (const auto found = imageIndex.find(key); found != imageIndex.end()) return found->second;
    std::optional<Image> composite;
    if (const std::optional<std::pair<unsigned, unsigned>> size = stackSize(assets, layers)) {
        const auto [width, height] = *size;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const ImageLayer& layer = layers[i];
            std::optional<Image> picture = assets.texture(layer.texture, width, height);
            if (!picture) continue;
            // The position in the list decides, not how many pictures loaded. With one skin layer
            // and the first texture missing, the second becomes the ground but still counts as
            // covering and starts at alpha 0.
            const bool covering = skinLayers != 0 && i >= static_cast<std::size_t>(std::max(skinLayers, 0));
            // The first picture that loads is the ground, and its own mask isn't read. Its mips
            // and stored data go because they would still show it without the layers drawn later.
            if (!composite) {
                composite = std::move(*picture);
                composite->mips.clear();
                composite->stored.clear();
                setAlpha(*composite, covering ? 0 : 255);
                continue;
            }
            if (layer.mask.empty()) {
                textureblend::drawOver(*composite, *picture);
                if (covering) textureblend::coverAlpha(*composite, *picture, nullptr, 255);
                continue;
            }
            const std::optional<Image> mask = assets.texture(layer.mask, width, height);
            // Without its mask the layer is left out rather than drawn whole.
            if (!mask) continue;
            textureblend::drawThroughMask(*composite, *picture, *mask, layer.amount);
            if (covering) textureblend::coverAlpha(*composite, *picture, &*mask, layer.amount);
        }
    }
    const int index = composite ? addImage(std::move(*composite)) : -1;
    imageIndex[key] = index;
    return index;
}

int SceneBuilder::layeredImage(const std::vector<std::string>& textureNames) {
    return layeredImage(plainLayers(textureNames), 0);
}

int SceneBuilder::composedFace(const scenegraph::Material& definition) {
    using materialprops::property;
    // The number of properties bounds the loop: 900 claimed in a definition of 12 properties looks
    // at indices 0 to 11. A missing or unreadable count is 0 and gives -1, on which
    // standardMaterial keeps the plain base texture.
    const int count = std::clamp(materialprops::parseInt(property(definition, "numTexturesToComposite")), 0,
                                 static_cast<int>(std::min<std::size_t>(definition.properties.size(), 1000)));
    if (count == 0) return -1;
    std::vector<ImageLayer> stack;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        const std::string texture = property(definition, ("baseTexture" + n).c_str());
        if (texture.empty()) continue;
        const std::string amount = property(definition, ("baseMaskAmount" + n).c_str());
        // An absent amount means full strength; "300" is held to 255, and text that is no number
        // gives 0.
        stack.push_back({.texture = texture,
                         .mask = property(definition, ("baseMask" + n).c_str()),
                         .amount = static_cast<std::uint8_t>(
                             amount.empty() ? 255 : std::clamp(materialprops::parseInt(amount), 0, 255))});
    }
    return layeredImage(stack, 0);
}

int SceneBuilder::compositeMaterial(const std::string& name, const std::string& baseMaterial,
                                    const std::vector<std::string>& textures, int skinLayers) {
    return stackedMaterial(
        *this, name, baseMaterial,
        [&] {
            return Stack{textures, textures.size()};
        },
        skinLayers);
}

int SceneBuilder::layeredMaterial(const std::string& name, const std::string& baseMaterial,
                                  const std::vector<std::string>& before, const std::vector<std::string>& after,
                                  int skinLayers) {
    // Lays the base's texture between the two lists. Only the textures before it may be skin: with
    // one before and skinLayers 2 the skin count is 1, so the base texture and all after it cover.
    const auto stackOf = [&] {
        const auto recorded = baseTextures.find(lower(baseMaterial));
        // The copy is still made in this case and keeps whatever texture the base has.
        if (recorded == baseTextures.end()) return Stack{};
        std::vector<std::string> textures = before;
        textures.push_back(recorded->second);
        textures.insert(textures.end(), after.begin(), after.end());
        return Stack{std::move(textures), before.size()};
    };
    return stackedMaterial(*this, name, baseMaterial, stackOf, skinLayers);
}

} // namespace wrn::scene
