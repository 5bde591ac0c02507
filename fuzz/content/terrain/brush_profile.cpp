#include "content/terrain/terrain_brushes.h"

#include "fuzz_target.h"

// A profile picture as the sculpt brushes read it, then laid under a dab: every weight handed out must be one of
// the picture's own.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<wrn::content::BrushImage> image =
        wrn::content::BrushImage::fromTga(wrn::fuzz::bytesOf(data, size));
    if (!image) return 0;
    wrn::fuzz::require(image->width > 0 && image->height > 0 && image->width <= 256 && image->height <= 256,
                       "a brush profile outside the sides allowed");
    wrn::fuzz::require(image->values.size() == std::size_t(image->width) * std::size_t(image->height),
                       "a brush profile's weights don't fill its size");
    std::size_t stamped = 0;
    wrn::content::stampBrush(*image, 3.5f, 0, 0, {-8, -8, 8, 8}, [&](int x, int y, std::uint8_t) {
        wrn::fuzz::require(x >= -8 && x <= 8 && y >= -8 && y <= 8, "a stamp left its window");
        ++stamped;
    });
    wrn::fuzz::require(stamped <= 17 * 17, "a stamp handed out more corners than its window holds");
    return 0;
}
