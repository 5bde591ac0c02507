#pragma once

#include "render/plan/draw.h"
#include "render/plan/views.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

// Screen areas are (x0, x1, y0, y1) in normalised device coordinates, the whole screen (-1, 1, -1, 1). A plane
// is (nx, ny, nz, d) with a unit normal, n . p + d = 0, its front side where n . p + d > 0.
namespace wrn::render {

// One mirror primitive as seen in a view.
struct MirrorGlass {
    std::array<float, 4> plane{}; // world space, front towards the viewer
    std::array<float, 4> area{};  // the screen area it may cover
};

// The glasses of one plane, merged, and the mirror-image slot they are drawn into.
struct MirrorImage {
    std::array<float, 4> plane{};
    std::array<float, 4> area{}; // the union of its glasses' areas
    int slot = -1;               // -1 none
};

// What the sky shader builds a view ray from: forward + x * right + y * up at device coordinates (x, y).
struct SkyCamera {
    std::array<float, 4> right{}; // scaled by tan(fovY / 2) * aspect; 0 for an orthographic view
    std::array<float, 4> up{};    // scaled by tan(fovY / 2)
    std::array<float, 3> forward{};
    float flip = 1;
};

// A scissor rectangle in pixels, y down from the top.
struct Scissor {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The glass a mirror-material draw shows and where on a width x height screen it may be; none when it is not a
// flat mirror facing the viewer or lies wholly off the screen.
std::optional<MirrorGlass> mirrorGlass(const FrameView& view, const Draw& draw, unsigned width, unsigned height);
// The screen area the pool surfaces among the blended draws may reflect into, widened for their waves; the whole
// screen when it can't tell.
std::array<float, 4> poolMirrorArea(const FrameView& view, std::span<const Draw> blended, unsigned width,
                                    unsigned height);
// The pixels of a screen area on a width x height target; an area that is not finite covers the whole target.
Scissor mirrorScissor(const std::array<float, 4>& area, unsigned width, unsigned height);
// Merges glasses of one plane into `images` and shares `slots` targets among images whose areas don't overlap;
// `glassImage` gets each glass's image, or -1 when that image has no slot. Both lists are the caller's, kept
// between frames: refilled, they keep their capacity.
void planMirrors(std::span<const MirrorGlass> glasses, int slots, std::vector<MirrorImage>& images,
                 std::vector<int>& glassImage);
// The view through a plane mirror, clipping what lies more than `margin` behind it; triangles keep their winding.
Mat4 planeMirror(const Mat4& viewProj, const std::array<float, 4>& plane, float margin);
// The same for the pool surface z = height.
Mat4 poolMirror(const Mat4& viewProj, float height, float margin);
// The clip matrix that fills the whole target with `area`; a degenerate side is left as it was.
Mat4 narrowedTo(const Mat4& clip, const std::array<float, 4>& area);
SkyCamera skyCamera(const FrameView& view, float flip);
// The sky shader's 48 bytes: right, up (each padded), forward and flip.
std::array<float, 12> skyValues(const SkyCamera& sky);
// The sky seen in a plane mirror.
SkyCamera mirroredSkyCamera(const FrameView& view, const std::array<float, 4>& plane);
// The sky seen in the pool's reflection.
SkyCamera mirroredSkyCamera(const FrameView& view);

} // namespace wrn::render
