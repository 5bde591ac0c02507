#pragma once

#include "formats/scenegraph/scenegraph_shape.h"

#include <array>
#include <string>
#include <vector>

// How the builder reads the text properties of a material definition. Shared by the material units only; numbers
// are read under the "C" rules whatever the process locale.
namespace wrn::scene::materialprops {

// Empty when absent: an absent property and an empty one are alike.
std::string property(const scenegraph::Material& definition, const char* name);
// The value is exactly "true" or exactly "1".
bool isOn(const scenegraph::Material& definition, const char* name);
// One value for every piece before a ',' and for a last piece after one; a piece that is no number, or lies past
// float's range, reads as 1. "1,2," gives 1 and 2, "," one 1, "" nothing.
std::vector<float> parseFloats(const std::string& text);
// A '-' and digits from the first character, 0 when none start there or they don't fit an int, then clamped to
// -1000..1000.
int parseInt(const std::string& text);
int intProperty(const scenegraph::Material& definition, const char* name);
// The first three values of "stdMatDiffCoef", padded with 1, and an alpha of 1.
std::array<float, 4> diffuse(const scenegraph::Material& definition);
// Six decimals with a '.', whatever the process locale.
std::string sixDecimals(float value);

} // namespace wrn::scene::materialprops
