#include "render/sdlgpu/scene_target.h"

#include <string>

namespace wrn::render {
namespace {

using test::SceneTarget;

// Whole-target triangles: one wholly beyond the far plane (depth below 0), and one whose depth runs from -0.5 at
// the left edge to 0.5 at the right, so its left half lies beyond the far plane.
constexpr SceneTarget::Triangle kBeyond{{{-1, -1, -0.5f}, {3, -1, -0.5f}, {-1, 3, -0.5f}}};
constexpr SceneTarget::Triangle kAcross{{{-1, -1, -0.5f}, {3, -1, 1.5f}, {-1, 3, -0.5f}}};

constexpr SceneTarget::Colour kBlack{0, 0, 0, 0};
constexpr SceneTarget::Colour kWhite{1, 1, 1, 1};
constexpr SceneTarget::Texel kUntouched{0, 0, 0, 0};
constexpr SceneTarget::Texel kDrawn{255, 255, 255, 255};
constexpr int kLeft = 8, kRight = 56, kMiddle = 32;

class DepthClipping : public SceneTarget {
protected:
    void SetUp() override {
        SceneTarget::SetUp();
        setTriangles({kBeyond, kAcross});
    }
};

TEST_F(DepthClipping, theMirrorFrameCopyCutsWhatLiesBeyondTheFarPlaneAndTheWindowSetClampsItToZero) {
    for (int skinned = 0; skinned < 2; ++skinned) {
        for (int twoSided = 0; twoSided < 2; ++twoSided) {
            SCOPED_TRACE(std::string(skinned ? "skinned" : "static") + (twoSided ? ", two-sided" : ", culled"));
            const auto index = static_cast<std::size_t>(11 * twoSided + 22 * skinned); // mode 0
            SDL_GPUGraphicsPipeline* clipped = renderer->mirrorFrameScene()[index];
            SDL_GPUGraphicsPipeline* clamped = renderer->windowSet().scene[index];

            const Picture cut = drawn(kBlack, 0, {{clipped, 0, kWhite, skinned == 1}});
            EXPECT_EQ(cut.at(kMiddle, kMiddle), kUntouched);
            EXPECT_EQ(cut.depthAt(kMiddle, kMiddle), 0.0f);
            const Picture kept = drawn(kBlack, 0, {{clamped, 0, kWhite, skinned == 1}});
            EXPECT_EQ(kept.at(kMiddle, kMiddle), kDrawn);
            EXPECT_EQ(kept.depthAt(kMiddle, kMiddle), 0.0f);

            // Across the far plane: the clipped copy keeps only the near half, at its own depth.
            const Picture halfCut = drawn(kBlack, 0, {{clipped, 1, kWhite, skinned == 1}});
            EXPECT_EQ(halfCut.at(kLeft, kMiddle), kUntouched);
            EXPECT_EQ(halfCut.at(kRight, kMiddle), kDrawn);
            EXPECT_NEAR(halfCut.depthAt(kRight, kMiddle), 0.5f * (kRight + 0.5f) / 32.0f - 0.5f, 1e-3f);
            const Picture whole = drawn(kBlack, 0, {{clamped, 1, kWhite, skinned == 1}});
            EXPECT_EQ(whole.at(kLeft, kMiddle), kDrawn);
            EXPECT_EQ(whole.depthAt(kLeft, kMiddle), 0.0f);
            EXPECT_EQ(whole.at(kRight, kMiddle), kDrawn);
        }
    }
}

} // namespace
} // namespace wrn::render
