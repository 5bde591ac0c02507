#pragma once

#include "formats/picture/pixels.h"
#include "render/interface/records.h"
#include "ui/screen/quad.h"

#include <cstddef>
#include <set>
#include <span>
#include <vector>

namespace app {

// The screen's quads as window-pixel sprites at UI scale `scale`, written over `sprites` (its memory kept). Above
// a scale of 1 every edge is snapped to a whole pixel, rounded on a seam (the quad's edge flags) and widened
// outwards otherwise, with the texture coordinates moved in proportion.
void spritesFromQuads(std::span<const wrn::ui::Quad> quads, float scale, std::vector<wrn::render::Sprite>& sprites);

// At most this many pending textures that no sprite uses are uploaded in a frame.
inline constexpr std::size_t kSpareUploads = 16;

// The textures to upload this frame, taken out of `pending` into `uploads`: those the sprites use, in sprite order,
// then up to kSpareUploads more in ascending number. A texture without pixels is dropped.
void takeUploads(std::set<int>& pending, std::span<const wrn::render::Sprite> sprites,
                 const std::vector<wrn::tga::Pixels>& textures, std::vector<int>& uploads);

} // namespace app
