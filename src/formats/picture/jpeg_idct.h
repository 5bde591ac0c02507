#pragma once

#include <cstddef>
#include <cstdint>

// The fixed-point inverse DCT of the JPEG decoder (16-bit saturating arithmetic), from dequantised
// coefficients in natural order to 8 × 8 samples.
namespace wrn::jpeg {

// `rows` has bit r set when row r of the coefficients may be non-zero; the other rows must be zero.
// Uses the vector unit where there is one and gives exactly what inverseDctScalar gives.
void inverseDct(const std::int16_t* coefficients, unsigned rows, std::uint8_t* out, std::size_t stride);
void inverseDctScalar(const std::int16_t* coefficients, unsigned rows, std::uint8_t* out, std::size_t stride);
// Two blocks at once where the vector unit is wide enough (AVX2), each exactly as inverseDct gives it.
void inverseDctPair(const std::int16_t* first, unsigned firstRows, std::uint8_t* firstOut, std::size_t firstStride,
                    const std::int16_t* second, unsigned secondRows, std::uint8_t* secondOut, std::size_t secondStride);

} // namespace wrn::jpeg
