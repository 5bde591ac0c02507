#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace wrn::detail {

// The number a game text starts with, read under the "C" rules whatever the process locale: an optional "-",
// then "infinity", "inf" or "nan" (any case), or decimal digits with an optional point and exponent. `used`
// receives the characters taken, the sign included; nothing when there is no number or it does not fit.
template <typename T> std::optional<T> parseLeading(std::string_view text, std::size_t* used = nullptr);

template <> std::optional<float> parseLeading<float>(std::string_view text, std::size_t* used);
template <> std::optional<double> parseLeading<double>(std::string_view text, std::size_t* used);

} // namespace wrn::detail

// The C library's readings of game texts, always under the "C" locale: `strtof` (leading blanks, sign, decimal
// or hexadecimal forms, "inf" and "nan"; 0 when nothing is a number), `strtoul` in base 0 and `atoi` (which
// saturates at the 32-bit limits instead of overflowing). `used` receives the characters `strtof` took, 0 when
// nothing was a number.
namespace wrn::detail {
float strtofC(std::string_view text, std::size_t* used = nullptr);
// `std::stof` under the "C" locale: `strtof`'s reading, nothing where `stof` would throw (no number, or a value
// past float's range either way, which `strtof` reports as ERANGE).
std::optional<float> stofC(std::string_view text);
unsigned long strtoulC(std::string_view text);
std::int32_t atoiC(std::string_view text);
} // namespace wrn::detail
