#pragma once

#include "scene/bounce/lit_ground.h"

#include <cstdint>
#include <utility>

// Lot scenes whose light maps are set texel by texel, and inputs that answer from small tables.
namespace wrn::scene::litground::fixture {

inline Image image(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 4> texel) {
    Image out;
    out.width = width;
    out.height = height;
    for (std::uint32_t i = 0; i < width * height; ++i)
        out.pixels.insert(out.pixels.end(), texel.begin(), texel.end());
    return out;
}

inline void setTexel(Image& image, std::uint32_t x, std::uint32_t y, std::array<std::uint8_t, 4> texel) {
    std::copy(texel.begin(), texel.end(), image.pixels.begin() + std::ptrdiff_t((y * image.width + x) * 4));
}

// A scene whose floor light maps are `images`, level 0 first.
inline Scene sceneOf(std::vector<Image> images, int firstLevel = 0) {
    Scene scene;
    scene.lightMaps.emplace();
    scene.lightMaps->firstLevel = firstLevel;
    for (Image& picture : images) {
        scene.lightMaps->floorImages.push_back(int(scene.images.size()));
        scene.images.push_back(std::move(picture));
    }
    return scene;
}

// Grey floor everywhere, flat at height 3 per level, all indoors in room 1.
inline Inputs flatInputs() {
    Inputs inputs;
    inputs.floorColour = [](int, int, int, int) { return std::optional<Colour>(Colour{0.5f, 0.5f, 0.5f}); };
    inputs.cornerHeight = [](int level, int, int) { return 3.0f * float(level); };
    inputs.roomAt = [](int, int, int, int) { return 1; };
    return inputs;
}

} // namespace wrn::scene::litground::fixture
