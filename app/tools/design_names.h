#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// How the Design tool and recolours name models: the model name table, and names compared bare.
namespace app {

inline constexpr std::size_t kModelIndexWord = 72; // and 73: the object's entry in its model names table
inline constexpr std::uint16_t kModelNamesTable = 133;

// Lower-cased, with one trailing "_cres" dropped from a name of five characters or more.
std::string bareName(std::string_view name);

// Equal ignoring ASCII case.
bool sameIgnoringCase(std::string_view a, std::string_view b);

} // namespace app
