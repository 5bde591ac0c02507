#pragma once

#include "support/stub_renderer.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <latch>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace wrn::test {

// A renderer double for baking imposters: it prepares scenes off the drawing thread while `offered` says so,
// answers the prepared scene's mip levels after a number of calls, refuses view starts as scripted, and hands each
// started view's picture back after a number of polls. The preparers run on the baker's task threads, so what they
// note is atomic; everything else runs on the test's thread.
class BakingRenderer : public StubRenderer {
public:
    class Pictures : public PicturesBase {
    public:
        Pictures(std::uint32_t width, std::uint32_t height, int polls) : width(width), height(height), polls(polls) {}
        std::uint32_t width;
        std::uint32_t height;
        int polls; // answers of "not yet" before the picture comes
    };
    class Textures : public ImposterTexturesBase {
    public:
        explicit Textures(std::size_t count) : count(count) {}
        std::size_t count; // the shared pictures they were made of
    };

    BakingRenderer() { offered.preparesOffThread = true; }

    // Scripts.
    int unreadyLevelCalls = 0;       // makePreparedLevels answers false this many times first
    std::deque<bool> startAnswers{}; // per view start, oldest first: false refuses it; empty: every start is taken
    int pollsPerPicture = 0;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> pictureSize{}; // what is handed back; none: as asked
    std::array<std::uint8_t, 4> colour{200, 120, 40, 255};
    // The next this many calls of prepare, and of prepareImposterTextures, throw with the failure's text.
    mutable std::atomic<int> failingPrepares = 0;
    mutable std::atomic<int> failingTextures = 0;
    std::string failure = "no memory left";
    std::latch* holdPrepare = nullptr;  // prepare waits for it
    std::latch* holdTextures = nullptr; // prepareImposterTextures waits for it

    // What was asked.
    std::vector<PreparedShot> started{};              // every view started, in order
    std::vector<std::size_t> levelCounts{};           // each makePreparedLevels call's count
    std::size_t refused = 0;                          // view starts refused
    std::size_t taken = 0;                            // pictures handed back
    std::vector<std::optional<std::size_t>> added{};  // per addImposters: the textures' picture count, none without
    mutable std::atomic<int> prepares = 0;            // scenes prepared
    mutable std::atomic<int> texturePreparations = 0; // imposter textures prepared
    mutable std::vector<scene::Material> preparedMaterials{}; // the last prepared scene's

    Prepared prepare(const scene::Scene& scene) const override {
        if (holdPrepare) holdPrepare->wait();
        if (failingPrepares.fetch_sub(1) > 0) throw std::runtime_error(failure);
        preparedMaterials = scene.materials;
        ++prepares;
        return std::make_unique<StubPrepared>();
    }
    bool makePreparedLevels(Prepared&, std::size_t count) override {
        calls.push_back("makePreparedLevels");
        levelCounts.push_back(count);
        if (unreadyLevelCalls <= 0) return true;
        --unreadyLevelCalls;
        return false;
    }
    std::unique_ptr<PicturesBase> startPreparedImages(Prepared&, const std::vector<PreparedShot>& shots) override {
        calls.push_back("startPreparedImages");
        bool take = true;
        if (!startAnswers.empty()) {
            take = startAnswers.front();
            startAnswers.pop_front();
        }
        if (!take || shots.size() != 1) {
            ++refused;
            return nullptr;
        }
        started.push_back(shots.front());
        const auto [width, height] = pictureSize.value_or(std::pair{shots.front().width, shots.front().height});
        return std::make_unique<Pictures>(width, height, pollsPerPicture);
    }
    std::optional<std::vector<scene::Image>> takePreparedImages(PicturesBase& asked) override {
        calls.push_back("takePreparedImages");
        auto& pictures = static_cast<Pictures&>(asked);
        if (pictures.polls > 0) {
            --pictures.polls;
            return std::nullopt;
        }
        ++taken;
        scene::Image picture{.width = pictures.width, .height = pictures.height};
        picture.pixels.resize(std::size_t(pictures.width) * pictures.height * 4);
        for (std::size_t i = 0; i < picture.pixels.size(); ++i)
            picture.pixels[i] = colour[i % 4];
        return std::vector<scene::Image>{std::move(picture)};
    }
    void releasePictureTargets() override { calls.push_back("releasePictureTargets"); }
    std::unique_ptr<ImposterTexturesBase> prepareImposterTextures(const scene::SharedImages& images) const override {
        if (holdTextures) holdTextures->wait();
        if (failingTextures.fetch_sub(1) > 0) throw std::runtime_error(failure);
        ++texturePreparations;
        return std::make_unique<Textures>(images.size());
    }
    void addImposters(const scene::Scene&, std::unique_ptr<ImposterTexturesBase> textures) override {
        calls.push_back("addImposters");
        const auto* made = dynamic_cast<const Textures*>(textures.get());
        added.push_back(made ? std::optional<std::size_t>(made->count) : std::nullopt);
    }
};

} // namespace wrn::test
