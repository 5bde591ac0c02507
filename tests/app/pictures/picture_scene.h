/*
 * Gives the picture tests a sample household whose surroundings log what is asked of them. A
 * picture function poses actors through the animation library, which notes the name and finds
 * nothing, and then drives the renderer, which notes the call, keeps its arguments and passes the
 * state calls on to the stub it is built on. A draw returns an image of one colour, so tests can
 * work out the expected pixels by hand. The logs start empty once the household is built.
 */
#pragma once

#include "render/interface/camera.h"
#include "scene/actors/animation_library.h"
#include "scene/assets/assets.h"
#include "scene/model/scene.h"

#include "support/sample_lot_scene.h"
#include "support/sample_zora.h"
#include "support/stub_renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The sample lot's scene with its household's actors, an animation library that keeps the names it is asked for,
// and a renderer that keeps what a picture tells it.
namespace app::test {

// The log of call names is inherited, and the names added here go into that same list, so the
// order between different kinds of calls can be checked. The lists below keep the arguments, one
// entry a call.
class PictureRenderer : public wrn::test::StubRenderer {
public:
    struct Drawn {
        wrn::render::Camera camera;
        unsigned width = 0, height = 0;
        std::optional<wrn::scene::ObjectLighting> lighting;
    };
    std::vector<std::vector<unsigned char>> shows;
    std::vector<std::size_t> posed; // instances given joints, in order
    std::vector<std::size_t> instancesSet;
    std::vector<Drawn> drawn;
    // Every pixel of what a draw gives, premultiplied; no picture when unset.
    std::optional<std::array<std::uint8_t, 4>> colour;
    bool withoutPixels = false; // a picture of the size asked for that holds no pixels

    void show(std::vector<unsigned char> shown) override {
        calls.push_back("show");
        // Copied before the move below, which may leave the argument empty.
        shows.push_back(shown);
        StubRenderer::show(std::move(shown));
    }
    void setJoints(std::size_t instance, const std::vector<wrn::scene::Transform>& joints) override {
        calls.push_back("setJoints");
        posed.push_back(instance);
        StubRenderer::setJoints(instance, joints);
    }
    void setMorphWeights(std::size_t instance, const std::vector<float>& weights) override {
        calls.push_back("setMorphWeights");
        StubRenderer::setMorphWeights(instance, weights);
    }
    void setEyes(std::size_t instance, const std::array<float, 4>& eyes) override {
        calls.push_back("setEyes");
        StubRenderer::setEyes(instance, eyes);
    }
    void setInstance(const wrn::scene::Scene& scene, std::size_t instance) override {
        calls.push_back("setInstance");
        instancesSet.push_back(instance);
        StubRenderer::setInstance(scene, instance);
    }
    std::optional<wrn::scene::Image> drawInstancesToImage(const wrn::render::Camera& camera, unsigned width,
                                                          unsigned height,
                                                          std::optional<wrn::scene::ObjectLighting> lighting) override {
        // Logged before the colour is looked at, so a draw that fails still shows up in calls and
        // drawn.
        calls.push_back("drawInstancesToImage");
        drawn.push_back({camera, width, height, std::move(lighting)});
        if (!colour) return std::nullopt;
        wrn::scene::Image made{width, height, {}};
        // Widened before multiplying, so a large size can't overflow 32 bits. Each pass adds one
        // pixel of four bytes.
        for (std::size_t i = 0; i < std::size_t{width} * height; ++i)
            made.pixels.insert(made.pixels.end(), colour->begin(), colour->end());
        // Width and height stay set, so the caller gets an image that looks drawn but can't be
        // encoded.
        if (withoutPixels) made.pixels.clear();
        return made;
    }
};

struct SampleHousehold {
    // The loader captures this, so a copied or moved household would have a library still writing
    // to the old one's list.
    SampleHousehold()
        : scene(wrn::test::sampleLotScene(drawn.sample)), assets(drawn.sample.install()),
          library(assets, [this](const std::string& name) -> std::optional<wrn::anim::Animation> {
              asked.push_back(name);
              return std::nullopt;
          }) {
        // Opaque by default, which makes premultiplied and divided colours the same; tests about
        // alpha set their own.
        renderer.colour = std::array<std::uint8_t, 4>{100, 50, 25, 255};
        wrn::test::fillInstances(renderer, scene.instances.size());
        // Filling the instances is setup, and must not count as something a picture told the
        // renderer.
        renderer.calls.clear();
        renderer.instancesSet.clear();
    }
    // The instances of an actor's parts.
    std::vector<std::size_t> partsOf(const wrn::scene::Actor& actor) const {
        // In the order of the actor's skinned parts, not sorted.
        std::vector<std::size_t> parts;
        for (const wrn::scene::ActorSkinned& skinned : actor.skinned)
            parts.push_back(skinned.instance);
        return parts;
    }
    // Where the shown flags are set.
    static std::vector<std::size_t> shownOf(const std::vector<unsigned char>& flags) {
        std::vector<std::size_t> shown;
        // Indices come out rising, so a list joined from several actors must be sorted before it
        // is compared with this one.
        for (std::size_t i = 0; i < flags.size(); ++i)
            if (flags[i]) shown.push_back(i);
        return shown;
    }

    // Members are built in this order: the scene and assets come from the drawn sample, and the
    // library needs the assets and a list its loader can write to.
    wrn::test::DrawnSample drawn;
    wrn::scene::Scene scene;
    wrn::scene::Assets assets;
    std::vector<std::string> asked;
    wrn::scene::AnimationLibrary library;
    PictureRenderer renderer;
};

} // namespace app::test
