#pragma once

#include "formats/picture/pixels.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Turning the decoder's sample planes into the picture: nearest-sample upsampling and YCbCr to RGBA.
namespace wrn::jpeg {

// One component's samples and how they spread over the picture.
struct SamplePlane {
    const std::uint8_t* samples = nullptr;
    std::size_t stride = 0; // samples per row, enough for the picture's width
    std::size_t rows = 0;
    int columnShift = 0;         // 1 when each sample covers two columns
    std::uint32_t rowRepeat = 1; // picture rows per sample row
};

// One plane gives grey, three give Y, Cb, Cr; alpha is 255. `pixels` is already sized.
void toRgba(std::span<const SamplePlane> planes, tga::Pixels& pixels);
// The same for `rowCount` rows of `width` pixels written to `out`, whose samples the planes hold from their first row.
void toRgba(std::span<const SamplePlane> planes, std::uint32_t width, std::uint32_t rowCount, std::uint8_t* out);

} // namespace wrn::jpeg
