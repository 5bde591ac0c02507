#pragma once

// A panel screen drawn by the SDL GPU back-end as the game draws its UI (quads as sprites at scale 1), read back,
// and written as a PNG under the temporary folder's "panels". Opened and closed around a test as the renderer's own
// tests open their hidden window; needs the X server.

#include "support/renderer_harness.h"
#include "support/stb_pictures.h"
#include "support/ui_sprites.h"
#include "ui/screen/screen.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>

namespace wrn::test {

class PanelPixels : public RendererHarness {
public:
    using Rgba = std::array<std::uint8_t, 4>;

    void TestBody() override {}
    void open() {
        SetUp();
        if (!testing::Test::HasFatalFailure()) renderer = make();
    }
    void close() {
        renderer.reset();
        TearDown();
    }

    // The screen's quads over no world, drawn off screen at the size (each side 64 to 1024), on the clear colour.
    scene::Image draw(ui::Screen& screen, unsigned width, unsigned height) {
        std::vector<ui::Quad> quads;
        screen.quads(0, quads);
        std::vector<render::Sprite> sprites = uiSprites(quads);
        const UiPictures pictures = changedUiPictures(screen);
        renderer->setSprites(pictures.slots);
        renderer->setSpriteScale(1);
        renderer->setClearColor(clear[0], clear[1], clear[2]);
        renderer->showSprites(sprites, false);
        scene::Image picture;
        EXPECT_TRUE(renderer->drawOffscreen(render::Camera{}, std::clamp(width, 64u, 1024u),
                                            std::clamp(height, 64u, 1024u), picture));
        return picture;
    }

    static Rgba pixel(const scene::Image& picture, std::uint32_t x, std::uint32_t y) {
        const std::size_t i = (std::size_t{y} * picture.width + x) * 4;
        return {picture.pixels.at(i), picture.pixels.at(i + 1), picture.pixels.at(i + 2), picture.pixels.at(i + 3)};
    }

    // Whether every channel lies within `tolerance` of the wanted one.
    static bool near(const Rgba& got, const Rgba& want, int tolerance = 1) {
        for (std::size_t k = 0; k < 4; ++k) {
            if (std::abs(int{got[k]} - int{want[k]}) > tolerance) return false;
        }
        return true;
    }

    // Written as temp/panels/<name>; the path.
    static std::filesystem::path save(const scene::Image& picture, const std::string& name) {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "panels";
        std::filesystem::create_directories(folder);
        const std::vector<std::uint8_t> png = stbPng(tga::Pixels{picture.width, picture.height, picture.pixels});
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        return folder / name;
    }

    std::unique_ptr<render::SdlGpuRenderer> renderer;
    std::array<float, 3> clear{0, 0, 0};
};

// A picture test's fixture over `Fixture`: its SetUp opens `gpu` once the screen is made; `gpu` closes before the
// fixture's own TearDown.
template <typename Fixture> class DrawnFixture : public Fixture {
protected:
    void TearDown() override {
        gpu.close();
        Fixture::TearDown();
    }

    PanelPixels gpu;
};

} // namespace wrn::test
