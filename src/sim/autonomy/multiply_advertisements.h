#pragma once

#include "formats/code/ttab.h"

namespace wrn::sim {

struct SimObject;

// Scales in place what the interaction advertises to this Zora: the base values of its person row (row 0 for a
// Zora without person data), or the picked values of the first five items of its pet row. A motive outside 0 to
// 15 scales every motive but 2, 4, 10, 11 and 12. Each value becomes factor × value truncated toward zero and
// stored as 16 bits, 0 when the product is not a number or its magnitude reaches 9e18. A factor of exactly 1
// changes nothing. Missing rows and entries are skipped.
void multiplyAdvertisements(ttab::Interaction& interaction, const SimObject& zora, float factor, int motive);

} // namespace wrn::sim
