#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace app {

// Reads line `line` of string table `table`; which resource and language is the caller's.
using PlacementTextLookup = std::function<std::string(unsigned table, unsigned line)>;

// The line of the refusal sentences' table that a placement refusal code names: 0 for no text, 91 for the
// sentence composed from the object's placement flags; 1 for a code the table doesn't list.
int placementErrorLine(int code);

// The sentence that says why a placement was refused, read through the lookup; `low` and `high` are the object's
// two placement flag words. Empty for a code without a text and for a composed sentence with nothing to list.
std::string placementErrorText(const PlacementTextLookup& lookup, int code, std::uint16_t low, std::uint16_t high);

} // namespace app
