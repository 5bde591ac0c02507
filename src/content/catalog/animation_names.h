#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The game's conventions for naming animations: the animation lists by a Zora's age, social prefixes such as
// "a2c-", and the category word in parentheses at the end of many names.
namespace wrn::content {

// A representative age number for a life-stage flag (1 toddler, 2 child, 4 teen, 16 elder, 32 baby; any other
// flag is an adult).
std::int16_t ageValue(std::uint32_t flag);

// List 129, the adults' list, becomes the list of the age; every other list stays.
std::uint8_t ageAnimationList(std::uint8_t list, std::int16_t age);

// The list of an object animation kind (0 to 3) for the age; 134 for any other kind.
std::uint16_t objectAnimationList(std::int16_t kind, std::int16_t age);

// 'b', 'p', 'c', 't', 'a' or 'e'.
char socialAgeLetter(std::int16_t age);

// The two Zoras' age letters around "2", then "-": an adult with a child gives "a2c-".
std::string socialPrefix(std::int16_t first, std::int16_t second);

// 1 without a final parenthesised word, 0 for a word that is not a category, else the category's number
// (2 animation, 3 carry, 4 idle, 5 gesture, 6 reaction, 7 facial, 8 facial idle, 9 receptivity).
std::int32_t animationCategory(std::string_view text);

// The name without its final parenthesised word and without spaces at either end.
std::string animationName(std::string_view text);

} // namespace wrn::content
