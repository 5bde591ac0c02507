#pragma once

// The UI screen handed to the renderer the way the game does each frame, at a UI scale of 1: its quads as sprites
// and its changed pictures as sprite textures.

#include "render/interface/records.h"
#include "scene/model/image.h"
#include "ui/screen/quad.h"
#include "ui/screen/screen.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace wrn::test {

inline render::Sprite uiSprite(const ui::Quad& quad) {
    render::Sprite sprite;
    sprite.x0 = quad.left;
    sprite.y0 = quad.top;
    sprite.x1 = quad.right;
    sprite.y1 = quad.bottom;
    sprite.u0 = quad.texLeft;
    sprite.v0 = quad.texTop;
    sprite.u1 = quad.texRight;
    sprite.v1 = quad.texBottom;
    sprite.texture = quad.texture;
    sprite.red = quad.color[0];
    sprite.green = quad.color[1];
    sprite.blue = quad.color[2];
    sprite.alpha = quad.color[3];
    return sprite;
}

inline std::vector<render::Sprite> uiSprites(const std::vector<ui::Quad>& quads) {
    std::vector<render::Sprite> sprites;
    sprites.reserve(quads.size());
    for (const ui::Quad& quad : quads)
        sprites.push_back(uiSprite(quad));
    return sprites;
}

// The pictures of the slots the screen changed since it was last asked, for `setSprites`; slots without pixels
// are left out. `slots` points into `images`, so the two stay together.
struct UiPictures {
    UiPictures() = default;
    UiPictures(UiPictures&&) = default;
    UiPictures(const UiPictures&) = delete;

    std::vector<scene::Image> images;
    std::vector<std::pair<int, const scene::Image*>> slots;
};

inline UiPictures changedUiPictures(ui::Screen& screen) {
    UiPictures pictures;
    std::vector<int> kept;
    for (const int slot : screen.takeChangedTextures()) {
        if (slot < 0 || static_cast<std::size_t>(slot) >= screen.textures.size()) continue;
        const tga::Pixels& pixels = screen.textures[static_cast<std::size_t>(slot)];
        if (pixels.width == 0) continue;
        scene::Image image;
        image.width = pixels.width;
        image.height = pixels.height;
        image.pixels = pixels.rgba;
        pictures.images.push_back(std::move(image));
        kept.push_back(slot);
    }
    for (std::size_t i = 0; i < kept.size(); ++i)
        pictures.slots.emplace_back(kept[i], &pictures.images[i]);
    return pictures;
}

} // namespace wrn::test
